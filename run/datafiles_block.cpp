/*
 * Reads the lines of a DATAFILES block into DataFile records of a loadcase, each line naming a
 * curve file with its unit system, g flag and time shift. parse_datafiles_block counts every line
 * and hands each non-empty, non-comment one to add_data_file. add_data_file cuts the fields off
 * from the right so the path may hold blanks, checks that the file opens and that the shift is
 * finite, then has read_unit_system turn the units into factors. Any bad field ends the run
 * through fatal_error.
 */
#include "run/datafiles_block.h"

#include <cctype>
#include <cmath>
#include <string>

#include "run/control_lines.h"
#include "run/loadcase_block.h"
#include "run/messages.h"
#include "run/text.h"

namespace {

std::string upper_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes the field after the last blank of `rest` and cuts it off; false when
// there is no blank.
bool take_last_field(std::string& rest, std::string& field) {
  const std::size_t blank = rest.rfind(' ');
  if (blank == std::string::npos) return false;
  field = rest.substr(blank + 1);
  // Trimming here lets the next call find the blank just before the next field even when several
  // blanks separate them: "a  b" leaves field "b" and rest "a".
  rest = std::string(trimmed_view(rest.substr(0, blank)));
  return true;
}

// Factors are relative to M, so "MM" gives 0.001; callers upper-case the unit first.
double length_factor_of(const std::string& unit, const std::string& file_text) {
  if (unit == "MM") return 0.001;
  if (unit == "M") return 1.0;
  fatal_error(strprintf("Error: Unknown length unit %s %s", unit.c_str(), file_text.c_str()));
}

// "[length2-]length-mass-time", read from the right, case ignored.
void read_unit_system(DataFile& data_file, const std::string& text) {
  const std::string file_text = strprintf("for file %s !", data_file.path->c_str());
  std::string units = trimmed(text);

  std::size_t dash = units.rfind('-');
  if (dash == std::string::npos) {
    fatal_error("Error: No '-' found in the definition of the system of units " + file_text);
  }
  const std::string time = upper_case(units.substr(dash + 1));
  if (time == "MS")
    data_file.time_factor = 0.001;
  else if (time == "S")
    data_file.time_factor = 1.0;
  else
    fatal_error(strprintf("Error: Unknown time unit %s %s", time.c_str(), file_text.c_str()));
  units.resize(dash);

  dash = units.rfind('-');
  if (dash == std::string::npos) {
    fatal_error("Error: Missing '-' between time and mass unit in the definition of the system of units " + file_text);
  }
  const std::string mass = upper_case(units.substr(dash + 1));
  if (mass == "T")
    data_file.mass_factor = 1000.0;
  else if (mass == "KG")
    data_file.mass_factor = 1.0;
  else
    fatal_error(strprintf("Error: Unknown mass unit %s %s", mass.c_str(), file_text.c_str()));
  units.resize(dash);

  dash = units.rfind('-');
  const bool has_second_length = dash != std::string::npos;
  const std::string length = upper_case(has_second_length ? units.substr(dash + 1) : units);
  data_file.length_factor = length_factor_of(length, file_text);
  // With no second length, length_factor2 equals length_factor.
  data_file.length_factor2 = data_file.length_factor;
  if (has_second_length) data_file.length_factor2 = length_factor_of(upper_case(units.substr(0, dash)), file_text);
}

// "path with blanks  units  g-flag  time-shift": fields taken from the right.
void add_data_file(Loadcase& record, const std::string& text, int line_number) {
  std::string rest = text;
  std::string shift;
  std::string g_flag;
  std::string units;
  // A line needs a path plus three fields, so "a b c" fails here because no blank is left before
  // "a".
  if (!take_last_field(rest, shift) || !take_last_field(rest, g_flag) || !take_last_field(rest, units)) {
    fatal_error(
        strprintf("Error: Not enough parameter (seperated with blanks) in curve file definition line %d", line_number));
  }
  const std::string path = trimmed(rest);
  if (!open_file(path)) {
    fatal_error(strprintf("Error: Can't open curve file %s used in line: %d!", path.c_str(), line_number));
  }

  // The record is added before its fields are checked; path is set before read_unit_system runs
  // because its error text names the file.
  DataFile& data_file = record.data_files.emplace_back();
  data_file.path = path;
  data_file.unit_system = units;
  data_file.acceleration_in_g = contains_letter(g_flag, 'y');
  data_file.time_shift = checked_number(shift, line_number, "the time shift of " + path);
  if (!std::isfinite(data_file.time_shift)) {
    fatal_error(strprintf("Error: Time shift %f is not a finite number in curve file definition line %d",
                          data_file.time_shift, line_number));
  }
  read_unit_system(data_file, units);
}

}  // namespace

void parse_datafiles_block(std::FILE* control_file, Loadcase& record, int& line_number) {
  std::string line;
  while (read_control_line(control_file, line)) {
    // Every line read, whether comment or blank, advances the control file's counter.
    ++line_number;
    if (is_comment_line(line)) continue;
    const std::string text = trimmed(line);
    if (text.empty()) continue;
    // Reaching the end of the file without this keyword also ends the block.
    if (matches_keyword(text, "END DATAFILES")) break;
    add_data_file(record, text, line_number);
  }
  if (record.data_files.empty()) {
    fatal_error(strprintf("Error: Specify at least 1 curve file for loadcase %d, line %d!", current_loadcase_number(),
                          line_number));
  }
  // The kMethodZelk method fails when the record has only a single data file.
  if (record.data_files.size() == 1 && record.method == kMethodZelk) {
    fatal_error(
        strprintf("Error: Loadcase %d has only one datafile. Can't compare curves!\n", current_loadcase_number()));
  }
}
