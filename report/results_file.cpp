/*
 * Builds the results text and writes the results file. Every line goes through emit_results_text,
 * which writes it to the file when ResultsText::file is set and always appends it to the in-memory
 * text. emit_results writes, in order, the version header, the decrypted parameter block (text
 * only), the global parameters, one block per loadcase and the total rating. write_results_file
 * opens the file, points the ResultsText at it, emits, and closes it. With encrypted parameters it
 * then hands the gathered text, parameter block included, to write_encrypted_results.
 */
#include "report/results_file.h"

#include <algorithm>

#include "report/encrypted_results.h"
#include "report/short_number.h"
#include "run/messages.h"
#include "run/rated_records.h"
#include "run/version.h"

namespace {

// The 80-dash rule separates the top-level sections and opens each loadcase; the 38-dash rule
// opens each subloadcase and the loadcase rating.
const std::string kLongRule = std::string(80, '-') + "\n";
const std::string kShortRule = std::string(38, '-') + "\n";

// Appended to the in-memory text only, never to the file.
void append_text_only(ResultsText& out, std::string_view line) { out.text.append(line); }

// Right-aligns the name in `width` columns, then pads on the right to at least 6, the smallest
// width of the "Name" header. With width 3, "ab" gives " ab" and then " ab   ". With no names at
// all, width is 0 and the cell is the name's own length, padded to 6.
std::string name_cell(const Text& name, std::size_t width) {
  std::string cell = strprintf("%*s", static_cast<int>(width), text_of(name));
  if (cell.size() < 6) cell.resize(6, ' ');
  return cell;
}

// A loadcase and the tables of what rates it: its own signals, or each
// subloadcase with its rating.
void emit_loadcase(ResultsText& out, const Loadcase& loadcase, int number) {
  emit_results_text(out, kLongRule);
  emit_results_text(out, strprintf("Loadcase: %s\n", text_of(loadcase.name)));
  emit_results_text(out, strprintf("%s\n", text_of(loadcase.description)));
  emit_results_text(out, strprintf("Weight: %f\n", loadcase.weight));
  // A record whose place has subloadcase 0 gets only its tables. Any other record gets a
  // subloadcase heading, its description and weight, its tables and its own rating.
  for_each_rated_record(loadcase, number, [&out](const Loadcase& record, const RecordPlace& place) {
    if (place.subloadcase == 0) {
      write_signal_tables(out, record);
      return;
    }
    emit_results_text(out, kShortRule);
    emit_results_text(out, strprintf("Subloadcase: %s\n", text_of(record.name)));
    emit_results_text(out, strprintf("%s\n", text_of(record.description)));
    emit_results_text(out, strprintf("Weight: %f\n", record.weight));
    write_signal_tables(out, record);
    emit_results_text(out, "Subloadcase Rating: ");
    emit_centred_number(out, record.rating, 8);
    emit_results_text(out, "\n");
  });
  // The loadcase rating follows all of its records.
  emit_results_text(out, kShortRule);
  emit_results_text(out, "Loadcase Rating: ");
  emit_centred_number(out, loadcase.rating, 8);
  emit_results_text(out, "\n");
}

}  // namespace

void emit_results_text(ResultsText& out, std::string_view line) {
  if (out.file != nullptr) out.file->write(line);
  out.text.append(line);
}

// Pads the number so the cell is width + 1 wide, with any odd space on the left. Width 8 and a
// 5-character number: d = 3, right = 2, left = 2, giving 9 characters. A 6-character number: d =
// 2, right = int(1.5) = 1, left = 2. When the number is longer than width, right truncates to 0
// and left is clamped at 0, so the number stands alone.
void emit_centred_number(ResultsText& out, double value, int width) {
  const std::string number = format_value8(value);
  const int d = width - static_cast<int>(number.size());
  const int right = static_cast<int>((d + 1) * 0.5);
  const int left = d - right + 1;
  std::string cell(static_cast<std::size_t>(std::max(left, 0)), ' ');
  cell += number;
  cell.append(static_cast<std::size_t>(std::max(right, 0)), ' ');
  emit_results_text(out, cell);
}

void write_signal_tables(ResultsText& out, const Loadcase& record) {
  // file_width starts at 7, the length of "NOTSPEC", so the placeholder always fits and file_width
  // - 3 in the header cannot underflow.
  std::size_t name_width = 0;
  std::size_t file_width = 7;
  for (const Signal& signal : record.signals) {
    if (signal.name) name_width = std::max(name_width, signal.name->size());
    if (signal.corridor_file) file_width = std::max(file_width, signal.corridor_file->size());
  }
  std::string name_header = "Name";
  // Padded to the same width that name_cell gives the rows, so header and rows line up.
  name_header.resize(std::max<std::size_t>(6, name_width), ' ');
  const auto cells = [&](std::initializer_list<double> values) {
    for (const double value : values) emit_centred_number(out, value, 8);
  };

  emit_results_text(out, "Signal parameter:\n");
  emit_results_text(out,
                    name_header +
                        "    WF     Y_norm   t_min    t_max     g_V      g_G      g_P      g_1      g_2      a_0      "
                        "b_0     a_t" +
                        std::string(file_width - 3, ' ') + "a_sigma  b_sigma   D_min    D_max\n");
  for (const Signal& signal : record.signals) {
    emit_results_text(out, name_cell(signal.name, name_width));
    cells({signal.weight, signal.y_norm, signal.t_min, signal.t_max, signal.g_v, signal.g_g, signal.g_p, signal.g_1,
           signal.g_2, signal.a_0, signal.b_0});
    // The corridor file name is left-aligned in file_width columns after one space.
    emit_results_text(out, strprintf(" %-*s", static_cast<int>(file_width),
                                     signal.corridor_file ? signal.corridor_file->c_str() : "NOTSPEC"));
    cells({signal.a_sigma, signal.b_sigma, signal.d_min, signal.d_max});
    emit_results_text(out, "\n");
  }

  emit_results_text(out, "Results:\n");
  emit_results_text(
      out, name_header + "    C1       C2       C3       K        m0      delta     V        G        P     t_inter\n");
  for (const Signal& signal : record.signals) {
    emit_results_text(out, name_cell(signal.name, name_width));
    // The delta column is best_shift times dt, and the last column prints dt itself.
    cells({signal.corridor_rating, signal.cross_rating, signal.signal_rating, signal.rho, signal.best_shift,
           signal.best_shift * signal.dt, signal.e_v, signal.e_g, signal.e_p, signal.dt});
    emit_results_text(out, "\n");
  }
}

void emit_results(ResultsText& out) {
  // When no parameters were read, a default-constructed set is printed. It is static, so the
  // reference p stays valid.
  static const GlobalParameters kDefaults;
  const GlobalParameters& p = global_state->parameters ? *global_state->parameters : kDefaults;

  emit_results_text(out, strprintf("*** Zelk %s ***\n", kZelkVersion));
  // The parameter block goes only to the in-memory text, never to the file. An absent parameter
  // text prints as nothing between the rules.
  if (global_state->parameters_encrypted || global_state->parameter_file != nullptr) {
    append_text_only(out, "Global parameter:\n");
    append_text_only(out, kLongRule);
    append_text_only(out, global_state->parameter_text.value_or(""));
    append_text_only(out, kLongRule);
    append_text_only(out, "Results:\n");
    append_text_only(out, kLongRule);
  }
  emit_results_text(out, strprintf("model: %s\n", text_of(p.des_mod)));
  emit_results_text(out, strprintf("%s\n", text_of(p.des_glo)));
  emit_results_text(
      out, strprintf("Threshold value A_THRES for the calculation of the start of the evaluation interval: %f\n",
                     p.a_thres));
  emit_results_text(
      out,
      strprintf("Threshold value B_THRES for the calculation of the end of the evaluation interval: %f\n", p.b_thres));
  emit_results_text(out, strprintf("A_EVAL to enlarge the the evaluation interval: %f\n", p.a_eval));
  emit_results_text(out, strprintf("Transition exponent        : K = %d\n", p.k));
  emit_results_text(out, strprintf("Rating exponents           : K_V= %d, K_G= %d, K_P= %d\n", p.k_v, p.k_g, p.k_p));
  emit_results_text(out, strprintf("Cross corellation weights  : G_V= %f, G_G= %f, G_P= %f\n", p.g_v, p.g_g, p.g_p));
  emit_results_text(out, strprintf("Weights of the 2 methods   : G_1= %f, G_2= %f\n", p.g_1, p.g_2));
  emit_results_text(out, strprintf("Phase limits               : D_MIN= %f, D_MAX= %f\n", p.d_min, p.d_max));
  emit_results_text(out, strprintf("Minimum time interval      : INT_MIN=%f\n", p.int_min));
  emit_results_text(out, strprintf("Margin of YNORM to reduce the evaluation end time: %f\n", p.b_delta_end));
  if (p.ignore_iso_1_2) emit_results_text(out, "ISO name characters 1-2 ignored\n");
  if (p.ignore_iso_11_12) emit_results_text(out, "ISO name characters 11-12 ignored\n");
  // Loadcases arrive with their numbers, which emit_loadcase passes on to for_each_rated_record.
  for_each_loadcase(*global_state,
                    [&out](const Loadcase& loadcase, int number) { emit_loadcase(out, loadcase, number); });
  emit_results_text(out, kLongRule);
  emit_results_text(out, "Total Result:");
  emit_centred_number(out, p.total_rating, 8);
  emit_results_text(out, "\n");
  emit_results_text(out, kLongRule);
}

void write_results_file() {
  log_progress("Writing the results file\n");
  // A link at a name the user gives is the user's own; at the run's own
  // "result_zelk.txt" it is replaced.
  const LinkAtName link = global_state->results_file_default ? LinkAtName::kReplaced : LinkAtName::kFollowed;
  OutputFile file(global_state->results_file, OutputKind::kResultsFile, link);
  ResultsText out;
  out.file = &file;
  emit_results(out);
  file.close();

  // Runs only after the file is closed, and reads the text that also holds the parameter block.
  if (global_state->parameters_encrypted) write_encrypted_results(out.text);
}
