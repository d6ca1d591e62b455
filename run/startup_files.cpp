/*
 * Reads the start-up configuration files into the global state. output_units.txt must exist in the
 * install's config directory, and each of its lines gives a signal type's unit text for the
 * signal-type table. name_mapping.txt is looked for in the working directory, then in the
 * install's config directory, and is skipped when neither has it. Each of its lines adds a name
 * with its aliases to name_mappings.
 */
#include "run/startup_files.h"

#include <cstdio>
#include <memory>
#include <string>

#include "run/messages.h"
#include "run/model.h"
#include "run/text.h"
#include "run/units.h"

namespace {

constexpr std::size_t kMaxUnitText = 255;

// "FO; kN  # force": the unit text follows the first ';' after blanks, up to
// the next blank or the end of the line (a CR before its LF included: a file
// saved on Windows).
std::string unit_text_after_semicolon(const std::string& line, std::size_t semicolon) {
  // For "FO; kN  ", begin skips to the "k" and end stops at the blank, giving "kN".
  std::size_t begin = semicolon + 1;
  while (begin < line.size() && line[begin] == ' ') ++begin;
  std::size_t end = begin;
  while (end < line.size() && line[end] != ' ' && line[end] != '\n' && line[end] != '\r') ++end;
  return line.substr(begin, std::min(end - begin, kMaxUnitText));
}

void add_name_mapping(const std::string& line) {
  const std::size_t semicolon = line.find(';');
  NameMapping mapping;
  // For "HEAD;H1; H2;;" the name is "HEAD" and the aliases are "H1" and "H2". Empty pieces between
  // or after semicolons are dropped, and the loop ends once begin passes the line's end.
  mapping.name = trimmed(std::string_view(line).substr(0, semicolon));
  // A line with no name before its ';' adds nothing.
  if (mapping.name.empty()) return;
  std::size_t begin = semicolon + 1;
  while (begin <= line.size()) {
    std::size_t end = line.find(';', begin);
    if (end == std::string::npos) end = line.size();
    std::string alias = trimmed(std::string_view(line).substr(begin, end - begin));
    if (!alias.empty()) mapping.aliases.push_back(std::move(alias));
    begin = end + 1;
  }
  global_state->name_mappings.push_back(std::move(mapping));
}

}  // namespace

void read_output_units_file() {
  FilePtr file = open_file(strprintf("%s/config/%s", global_state->install_path.c_str(), "output_units.txt"));
  if (!file) fatal_error("Error: Can't open zelk output units file 'output_units.txt' !");
  log_progress("Parsing output units file\n");
  SignalTypeTable& table = *global_state->signal_types;
  std::string line;
  int line_number = 0;
  while (read_buffered_line(file.get(), line)) {
    ++line_number;
    if (line[0] == '#') continue;
    const std::size_t comment = line.find('#');
    // Text from '#' on is cut away before the type code and the unit are read.
    if (comment != std::string::npos) line.resize(comment);
    const SignalType type = signal_type_code(line);
    if (type == 0) fatal_error("in file output_units.txt");
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) {
      fatal_error(strprintf("Error: Missing ; in line %d of file output_units.txt", line_number));
    }
    // A later line for the same type replaces the unit text of an earlier one.
    table.unit_text[type] = unit_text_after_semicolon(line, semicolon);
  }
}

void read_name_mapping_file() {
  FilePtr file = open_file("name_mapping.txt");
  // A copy in the working directory takes precedence over the install's copy.
  if (!file) file = open_file(strprintf("%s/config/name_mapping.txt", global_state->install_path.c_str()));
  if (!file) return;
  log_progress("Reading signal name mapping file\n");
  std::string line;
  while (read_buffered_line(file.get(), line)) {
    // Lines starting with a line end, '$' or '#' are blank or comment lines; lines without a ';'
    // are skipped as well.
    if (line[0] == '\n' || line[0] == '$' || line[0] == '#') continue;
    if (line.find(';') == std::string::npos) continue;
    add_name_mapping(line);
  }
}
