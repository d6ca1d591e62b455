// The template fill of the report pages.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/harness/fuzz_run.h"
#include "fuzz/harness/fuzz_targets.h"
#include "report/html/html_escape.h"
#include "report/html/signal_pages.h"
#include "report/html/summary_pages.h"
#include "report/html/template_fill.h"
#include "run/model.h"

namespace fuzz {

namespace {

// Unlike split_files, no name line is taken off a part.
constexpr std::string_view kTextSeparator = "\n==zelk-fuzz-text==\n";

// A trailing separator gives a final empty part, and input without any separator gives one part,
// so parts[0] always exists.
std::vector<std::string> split_texts(std::string_view data) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t separator = data.find(kTextSeparator);
    parts.emplace_back(data.substr(0, separator));
    if (separator == std::string_view::npos) return parts;
    data.remove_prefix(separator + kTextSeparator.size());
  }
}

// An escaped text holds no markup character and reads back as the text.
void check_escape(const std::string& text) {
  const std::string escaped = html_escape(text);
  std::string back;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // A raw markup character left after escaping aborts, which the fuzzer reports as a crash.
    if (c == '<' || c == '>' || c == '"') std::abort();
    if (c != '&') {
      back += c;
      continue;
    }
    const std::string_view rest = std::string_view(escaped).substr(i);
    static constexpr std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    bool known = false;
    for (const auto& [reference, character] : kReferences) {
      if (rest.starts_with(reference)) {
        back += character;
        // Moves i to the reference's last character; for "&lt;" that is i += 3, and the loop's ++i
        // steps past it.
        i += reference.size() - 1;
        known = true;
        break;
      }
    }
    // An ampersand that does not begin one of the four references fails the check.
    if (!known) std::abort();
  }
  // Decoding must give back the exact input, so the escape loses nothing.
  if (back != text) std::abort();
}

}  // namespace

int template_fill_input(const std::uint8_t* data, std::size_t size) {
  // Empty input has no mode byte.
  if (size == 0) return 0;
  // The first byte chooses the count of data files and the ISO9790 mode, so
  // that every legend shape and method name is reached.
  const int files = 1 + data[0] % 9;
  // Byte 100 gives files 1 + 100 % 9 = 2 and iso_mode 100 / 9 % 7 = 11 % 7 = 4; files ranges 1..9
  // and iso_mode 0..6.
  const int iso_mode = data[0] / 9 % 7;
  const std::vector<std::string> parts = split_texts(as_text(data + 1, size - 1));
  // The template, then the texts of the run in a fixed order; missing ones are absent.
  const auto text = [&parts](std::size_t index) -> Text {
    if (index < parts.size()) return parts[index];
    return std::nullopt;
  };
  // Only the run texts are checked, not the template at index 0.
  for (std::size_t i = 1; i < parts.size(); ++i) check_escape(parts[i]);

  // The state is built in memory without run_in_work_directory, since no file is read.
  GlobalState state;
  state.html_main_page = text(1).value_or("result_zelk.html");
  state.date_text = "Mar  3 2010";
  state.parameters = std::make_unique<GlobalParameters>();
  state.signal_types = std::make_unique<SignalTypeTable>();
  state.colors = std::make_unique<ColorConfig>();
  state.colors->entries.resize(2);
  state.colors->curve_colors = {0, 1, 5};
  state.colors->experiment = 1;
  GlobalParameters& parameters = *state.parameters;
  parameters.des_mod = text(2);
  parameters.des_glo = text(3);
  parameters.font_small_text = text(4).value_or("");
  parameters.font_large_text = text(5).value_or("");

  Curve titled;
  titled.title = text(8);
  Loadcase loadcase;
  loadcase.name = text(6);
  loadcase.description = text(7);
  loadcase.data_files.resize(files);
  // Every data file gets two copies of titled, so each curve carries text 8 as its title.
  for (DataFile& file : loadcase.data_files) file.curves.resize(2, titled);
  loadcase.signals.resize(2);
  for (Signal& signal : loadcase.signals) {
    signal.name = text(9);
    signal.corridor_file = text(10);
    // Moving a std::vector keeps its element buffer, so this pointer survives the later moves of
    // loadcase and parent.
    signal.simulation_curve = &loadcase.data_files.back().curves[0];
  }
  Loadcase parent;
  parent.name = text(6);
  parent.subloadcases.push_back(std::move(loadcase));
  Loadcase& iso = parent.subloadcases.emplace_back();
  iso.method = kMethodIso9790;
  iso.name = text(9);
  iso.data_files.resize(1);
  iso.data_files[0].curves.resize(1, titled);
  iso.signals.resize(1);
  // Each of the values 0..6 reaches this ISO record through the first byte.
  iso.signals[0].y_norm_mode = static_cast<YNormMode>(iso_mode);
  state.loadcases.push_back(std::move(parent));

  const std::string page_template = parts[0];
  const Loadcase& record = state.loadcases[0].subloadcases[0];
  // One template is filled as the main page, the parent record page, the first subrecord's page,
  // its two signal pages and the ISO signal page. The results are discarded, so only crashes
  // count.
  fill_template(page_template, main_page_keywords(state));
  fill_template(page_template, record_page_keywords(state, state.loadcases[0], {1, 0}));
  fill_template(page_template, record_page_keywords(state, record, {1, 1}));
  for (int k = 1; k <= 2; ++k) fill_template(page_template, signal_page_keywords(state, record, {{1, 1}, k}));
  fill_template(page_template, signal_page_keywords(state, state.loadcases[0].subloadcases[1], {{1, 2}, 1}));
  return 0;
}

}  // namespace fuzz
