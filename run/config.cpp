/*
 * Reads zelk.cfg under the install path into the colour table, the line and point sizes, the
 * browser and the postprocessor programs of the global state. read_config_file counts the file's
 * lines and skips '#' lines. It hands every other line to apply_line, which matches keys as
 * case-sensitive prefixes with no separator required and passes the rest of the line to one
 * setter. Lines that name a colour look it up among the colour lines read before them, so
 * definitions must come first. After the file, check_colors ends the run when a colour is missing,
 * and the BROWSER environment variable is read only when no line set a browser.
 */
#include "run/config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "run/control_lines.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/text.h"

namespace {

// Colour names longer than this are dropped: add_color ignores such a line without a warning, and
// named_color does not warn when it finds no colour of that name.
constexpr std::size_t kMaxColorName = 255;

// Where a line of zelk.cfg stands, for the warnings about values it does not
// take as they are written.
struct ConfigLine {
  const std::string* path = nullptr;
  int number = 0;

  void warn(const std::string& text) const {
    print_message(strprintf("Warning: File %s, line %d: %s\n", path->c_str(), number, text.c_str()));
  }
};

// The first word of a value, as scanf's "%s" reads it; empty when there is none.
std::string_view first_word(std::string_view value, std::string_view* rest = nullptr) {
  // Skips leading white space, then takes characters up to the next white space; `rest` gets
  // everything after the word, its white space included: "  red 1 0" gives "red" and " 1 0".
  std::size_t begin = 0;
  while (begin < value.size() && is_white_space(value[begin])) ++begin;
  std::size_t end = begin;
  while (end < value.size() && !is_white_space(value[end])) ++end;
  if (rest != nullptr) *rest = value.substr(end);
  return value.substr(begin, end - begin);
}

// Index of the first colour of that name, -1 when there is none.
int find_color(const ColorConfig& colors, std::string_view name) {
  // An empty name matches no entry, not even one whose name is empty, such as the entry a
  // CURVE_COLORS word "fg=" makes.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < colors.entries.size(); ++i) {
    // The first match wins, so a name defined twice keeps naming its first entry.
    if (colors.entries[i].name && *colors.entries[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// find_color for the colour a line of `key` names; a line without effect
// because no colour of that name is defined before it is told.
int named_color(const ColorConfig& colors, std::string_view value, const char* key, const ConfigLine& where) {
  const std::string_view name = first_word(value);
  const int index = find_color(colors, name);
  // A name longer than kMaxColorName returns -1 without a warning; on -1 the callers change
  // nothing.
  if (index < 0 && name.size() <= kMaxColorName) {
    where.warn(name.empty() ? strprintf("%s names no colour and is ignored", key)
                            : strprintf("%s \"%s\" names no colour defined before it and is ignored", key,
                                        std::string(name).c_str()));
  }
  return index;
}

float clamp_component(float value) {
  if (!(value > 0.0f)) return 0.0f;  // also a component that is not a number
  if (value >= 1.0f) return 1.0f;
  return value;
}

// "color <name> <red> <green> <blue> <alpha>"; a line with fewer values is ignored.
void add_color(ColorConfig& colors, std::string_view value, const ConfigLine& where) {
  std::string_view rest;
  const std::string_view name = first_word(value, &rest);
  // An empty or too long name drops the line without a warning.
  if (name.empty() || name.size() > kMaxColorName) return;
  float rgba[4];
  const std::string numbers(rest);
  // All four numbers must be read, and words after the fourth are ignored. A line with fewer
  // leaves the colour undefined, so later lines naming it are ignored with their own warning.
  if (std::sscanf(numbers.c_str(), "%f %f %f %f", &rgba[0], &rgba[1], &rgba[2], &rgba[3]) != 4) {
    where.warn(
        strprintf("color %s needs four numbers (red, green, blue, alpha) and is ignored", std::string(name).c_str()));
    return;
  }
  // The words are walked again only for the warnings. A component "1.5" is reported as read as 1,
  // and a last component "0.5x" as only partly a number. The stored values come from sscanf,
  // clamped.
  std::string_view tokens = rest;
  for (int component = 0; component < 4; ++component) {
    const std::string token(first_word(tokens, &tokens));
    if (is_cut_number(token)) {
      where.warn(strprintf("\"%s\" of color %s is only partly a number and is read as %g", shown_token(token).c_str(),
                           std::string(name).c_str(), static_cast<double>(rgba[component])));
    } else if (!(rgba[component] >= 0.0f && rgba[component] <= 1.0f)) {
      where.warn(strprintf("\"%s\" of color %s lies outside 0 to 1 and is read as %g", shown_token(token).c_str(),
                           std::string(name).c_str(), static_cast<double>(clamp_component(rgba[component]))));
    }
  }
  ColorEntry entry;
  entry.name = std::string(name);
  entry.r = clamp_component(rgba[0]);
  entry.g = clamp_component(rgba[1]);
  entry.b = clamp_component(rgba[2]);
  entry.a = clamp_component(rgba[3]);
  // A name already defined is appended again, but find_color keeps returning its earlier entry.
  colors.entries.push_back(std::move(entry));
}

// A size in pixels ("linewidth_small 1"), as "%d" reads it: a value that is
// no number leaves the size as it is.
void set_int(int& field, std::string_view value, const char* key, const ConfigLine& where) {
  const std::string text(value);
  int number = 0;
  const std::string token(first_word(value));
  // "%d" skips leading white space and stops at the first character that cannot continue an
  // integer; when it reads nothing, the field keeps its value.
  if (std::sscanf(text.c_str(), "%d", &number) != 1) {
    where.warn(token.empty()
                   ? strprintf("%s holds no number and keeps %d", key, field)
                   : strprintf("\"%s\" of %s is no number; it keeps %d", shown_token(token).c_str(), key, field));
    return;
  }
  // The field takes the number before the checks below, which only warn.
  field = number;
  char* end = nullptr;
  // Cleared so that ERANGE can come only from this strtol.
  errno = 0;
  const long read = std::strtol(token.c_str(), &end, 10);
  // strtol on the first word alone decides the warnings. "2.5" stops at the '.', so it is reported
  // as read as 2. A word that strtol reads as another value than "%d" gave, or as beyond long, is
  // reported as not fitting.
  if (*end != '\0') {
    where.warn(
        strprintf("\"%s\" of %s is only partly a number and is read as %d", shown_token(token).c_str(), key, number));
  } else if (errno == ERANGE || read != number) {
    where.warn(
        strprintf("\"%s\" of %s does not fit an integer and is read as %d", shown_token(token).c_str(), key, number));
  }
}

// "CURVE_COLORS <pp colour>=<name> ...": replaces the colour table; the last
// word becomes entry 0, and the curve colours follow the words' order.
void replace_colors_by_curve_colors(ColorConfig& colors, std::string_view value) {
  log_progress("Extracting CURVE_COLORS\n");
  std::vector<std::string_view> words;
  // Words are split at spaces only, with runs of spaces skipped; a tab stays inside a word.
  const std::string_view text = trimmed_view(value);
  std::size_t begin = 0;
  while (begin < text.size()) {
    while (begin < text.size() && text[begin] == ' ') ++begin;
    std::size_t end = text.find(' ', begin);
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) words.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  if (words.empty()) fatal_error("Error: Wrong format of environement variable CURVE_COLORS");

  const int count = static_cast<int>(words.size());
  std::vector<ColorEntry> entries(words.size());
  std::vector<int> curve_colors(words.size());
  // Entries are filled from the last word backwards. For "a=x b=y c=z", entry 0 is c=z and entry 2
  // is a=x, and curve_colors becomes {2, 1, 0}, so the curves take x, y, z in the words' order.
  for (int entry = 0; entry < count; ++entry) {
    const std::string_view word = words[count - 1 - entry];
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      fatal_error(strprintf("Error: Wrong color definition in the environement variable CURVE_COLORS. Color %d = %s\n",
                            entry + 1, std::string(word).c_str()));
    }
    // Split at the first '=': the part before it is the postprocessor colour, the rest is the
    // name.
    entries[entry].pp_color = std::string(word.substr(0, equals));
    entries[entry].name = std::string(word.substr(equals + 1));
    curve_colors[count - 1 - entry] = entry;
  }
  // Colour and curvecolor lines read earlier are discarded.
  colors.entries = std::move(entries);
  colors.curve_colors = std::move(curve_colors);
  // Role colours keep their indexes; one beyond the new table is no colour.
  for (int* role : {&colors.background, &colors.foreground, &colors.experiment, &colors.simulation, &colors.inner,
                    &colors.outer, &colors.interval, &colors.reference}) {
    if (*role >= count) *role = -1;
  }
  // The flag spares check_colors its role-colour checks.
  global_state->postprocessor_configured = true;
}

void set_program(Text& program, std::string_view value) {
  const std::string_view text = trimmed_view(value);
  // An empty value leaves both the program and the flag unchanged.
  if (text.empty()) return;
  program = std::string(text);
  global_state->postprocessor_configured = true;
}

struct RoleKey {
  const char* key;
  int ColorConfig::*field;
};

constexpr RoleKey kRoleKeys[] = {
    {"backgroundcolor", &ColorConfig::background}, {"foregroundcolor", &ColorConfig::foreground},
    {"innercolor", &ColorConfig::inner},           {"outercolor", &ColorConfig::outer},
    {"experimentcolor", &ColorConfig::experiment}, {"referencecolor", &ColorConfig::reference},
    {"simulationcolor", &ColorConfig::simulation}, {"intervalcolor", &ColorConfig::interval},
};

struct SizeKey {
  const char* key;
  int ColorConfig::*field;
};

constexpr SizeKey kSizeKeys[] = {
    {"linewidth_small", &ColorConfig::linewidth_small},
    {"linewidth_large", &ColorConfig::linewidth_large},
    {"pointsize_small", &ColorConfig::pointsize_small},
    {"pointsize_large", &ColorConfig::pointsize_large},
};

bool starts_with_key(std::string_view line, const char* key, std::string_view* value) {
  const std::size_t length = std::strlen(key);
  // A line shorter than the key compares unequal; on a match `value` is everything that follows
  // the key, separators included.
  if (line.compare(0, length, key) != 0) return false;
  *value = line.substr(length);
  return true;
}

void apply_line(std::string_view line, const ConfigLine& where) {
  GlobalState& state = *global_state;
  ColorConfig& colors = *state.colors;
  // A line holding "BROWSER" anywhere sets the browser from the text after that word, before any
  // other key is tried.
  const std::size_t browser = line.find("BROWSER");
  if (browser != std::string_view::npos) {
    state.browser = std::string(trimmed_view(line.substr(browser + 7)));
    return;
  }
  std::string_view value;
  // "color" is tried first, so any line starting with it defines a colour: "colorred 1 0 0 1"
  // defines "red".
  if (starts_with_key(line, "color", &value)) return add_color(colors, value, where);
  if (starts_with_key(line, "curvecolor", &value)) {
    const int index = named_color(colors, value, "curvecolor", where);
    if (index >= 0) colors.curve_colors.push_back(index);
    return;
  }
  for (const RoleKey& role : kRoleKeys) {
    if (starts_with_key(line, role.key, &value)) {
      const int index = named_color(colors, value, role.key, where);
      if (index >= 0) colors.*role.field = index;
      return;
    }
  }
  for (const SizeKey& size : kSizeKeys) {
    if (starts_with_key(line, size.key, &value)) return set_int(colors.*size.field, value, size.key, where);
  }
  if (starts_with_key(line, "CURVE_COLORS", &value)) return replace_colors_by_curve_colors(colors, value);
  if (starts_with_key(line, "HYPERGRAPH", &value)) return set_program(state.hypergraph_program, value);
  if (starts_with_key(line, "LSPOST", &value)) return set_program(state.lspost_program, value);
  if (starts_with_key(line, "PAMVIEW", &value)) return set_program(state.pamview_program, value);
}

void check_colors(const ColorConfig& colors) {
  // Curve colours are required in every case; the role colours only while postprocessor_configured
  // is unset, as CURVE_COLORS and non-empty program lines set it.
  if (colors.curve_colors.empty()) fatal_error("Error: No curve colors defined!");
  if (global_state->postprocessor_configured) return;
  const struct {
    int role;
    const char* message;
  } checks[] = {
      {colors.background, "Error: No background color (backgroundcolor) defined!"},
      {colors.foreground, "Error: No foreground color (foregroundcolor) defined!"},
      {colors.experiment, "Error: No experiment color (experimentcolor) defined!"},
      {colors.simulation, "Error: No simulation color (simulationcolor) defined!"},
      {colors.inner, "Error: No color for inner corridor (innercolor) defined!"},
      {colors.outer, "Error: No color for outer corridor (outercolor) defined!"},
      {colors.interval, "Error: No color for interval endpoints (intervalcolor) defined!"},
      {colors.reference, "Error: No color for cross correlation reference curve (referencecolor) defined!"},
  };
  for (const auto& check : checks) {
    if (check.role < 0) fatal_error(check.message);
  }
}

}  // namespace

void read_config_file() {
  GlobalState& state = *global_state;
  // A fresh table, so nothing from an earlier read remains.
  state.colors = std::make_unique<ColorConfig>();
  const std::string path = strprintf("%s/config/%s", state.install_path.c_str(), "zelk.cfg");
  FilePtr file = open_file(path);
  if (!file) fatal_error("Error: Can't open zelk config file 'zelk.cfg' !");
  log_progress("Parsing config file\n");
  std::string line;
  ConfigLine where{&path, 0};
  bool line_start = true;  // a long line is read in pieces
  while (read_buffered_line(file.get(), line)) {
    // Only a piece that follows one ending in a newline starts a new line number, so a long line
    // read in pieces counts once.
    if (line_start) ++where.number;
    line_start = line.ends_with('\n');
    if (line[0] == '#') continue;
    apply_line(line, where);
  }
  file.reset();
  check_colors(*state.colors);
  // The environment's BROWSER is used only when no line of the file set one.
  if (!state.browser) {
    if (const char* browser = std::getenv("BROWSER")) state.browser = std::string(browser);
  }
}
