/*
 * Fills one page per rated signal. write_signal_pages reads both templates, then for each signal
 * picks the Zelk template or the other one by the record's method, and signal_page_keywords turns
 * the signal's place, ratings and parameters into keyword values. The legend follows the same
 * split: default_legend for Zelk, iso9790_legend otherwise. Times get one or four decimals by the
 * output time unit, and colour indexes become HTML colour attributes through the colour table.
 */
#include "report/html/signal_pages.h"

#include <algorithm>
#include <cmath>

#include "report/curve_files.h"
#include "report/html/html_escape.h"
#include "report/html/page_files.h"
#include "report/html/pages.h"
#include "report/short_number.h"
#include "run/curve_names.h"
#include "run/messages.h"
#include "run/output_names.h"
#include "run/rated_records.h"
#include "run/units.h"

namespace {

// Only the target is escaped; the text is put in as given, so callers pass literal link texts.
std::string link(const std::string& target, const char* text) {
  return "<a href=\"" + html_escape(target) + "\">" + text + "</a>";
}

std::string image_path(const SignalPlace& place, SignalView view, bool large) {
  // Pages lie in html/, so the image path is taken from the directory above.
  return "../" + image_file_path(place, view, large);
}

const char* method_name(const Loadcase& record, const Signal& signal) {
  // Zelk names the method whatever the normalisation; any other method is named by the signal's y
  // normalisation mode, and an unlisted mode gives an empty name.
  if (record.method == kMethodZelk) return "Zelk";
  switch (signal.y_norm_mode) {
    case kYNormCorridor:
      return "Corridor";
    case kYNormPeak:
      return "Peak";
    case kYNormPeakLow5:
    case kYNormPeakLow:
      return "Peak lower limit";
    case kYNormPeakHigh5:
    case kYNormPeakHigh:
      return "Peak upper limit";
  }
  return "";
}

std::string corridor_file_name(const Signal& signal) {
  if (!signal.corridor_file) return "";
  const std::string& path = *signal.corridor_file;
  const std::size_t slash = path.rfind('/');
  // Only the part after the last '/' is kept: "a/b/c.txt" gives "c.txt".
  return html_escape(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The curve of signal `signal_index` in data file `file`, when there is one.
const Curve* data_file_curve(const Loadcase& record, std::size_t file, int signal_index) {
  if (file >= record.data_files.size()) return nullptr;
  const std::vector<Curve>& curves = record.data_files[file].curves;
  // A negative or too large signal index, like a missing data file, gives no curve instead of
  // reading out of range.
  if (signal_index < 0 || static_cast<std::size_t>(signal_index) >= curves.size()) return nullptr;
  return &curves[signal_index];
}

// The curve files and the images name a curve apart ("t_2") where an earlier
// curve of the same file has its title; the legend gives it the same name.
// `records` are those of the view that shows the curve.
std::string legend_title(const Curve* curve, const std::vector<CurveRecord>& records) {
  if (curve == nullptr) return "";
  for (const CurveRecord& record : records) {
    // Matched by curve address, so the legend shows exactly the title the curve files give that
    // curve.
    if (record.curve == curve) return html_escape(shown_curve_title(curve->title, record.title));
  }
  return html_text(curve->title);
}

// The format whose names the signal's images show: the post-processor's, or
// the built-in charts', which name curves apart as the column-free formats do.
CurveFormat image_curve_format(const GlobalState& state) {
  // A nonzero postprocessor_configured selects the parameters' curve format; zero selects
  // kCurveFormatNone.
  return state.postprocessor_configured != 0 ? report_parameters(state).curve_format : kCurveFormatNone;
}

// Title of the signal's curve in data file `file`, empty when there is none.
std::string curve_title(const Loadcase& record, std::size_t file, int signal_index) {
  const Curve* curve = data_file_curve(record, file, signal_index);
  return curve == nullptr ? "" : html_text(curve->title);
}

int curve_colour(const ColorConfig& colors, int curve) {
  if (colors.curve_colors.empty()) return -1;
  // Colours are reused in turn: with 3 curve colours, curve 4 gets the second (4 % 3 = 1). With
  // none, -1 goes to html_colour_text, which gives black.
  return colors.curve_colors[static_cast<std::size_t>(curve) % colors.curve_colors.size()];
}

std::string colour_cell(const std::string& font, const std::string& colour) {
  return strprintf(
      "        <td style=\"width: 5%%; font-size: %s;\" ><hr color=%s width=\"80%%\" size=3 "
      "noshade=\"noshade\"></td>\n",
      font.c_str(), colour.c_str());
}

std::string text_cell(const char* width, const std::string& font, const std::string& text) {
  return strprintf("        <td style=\"width: %s; font-size: %s;\">%s</td>\n", width, font.c_str(), text.c_str());
}

std::string default_legend(const GlobalState& state, const Loadcase& record, int signal_index) {
  const ColorConfig& colors = report_colors(state);
  const std::string font = html_escape(report_parameters(state).font_small_text);
  const int files = static_cast<int>(record.data_files.size());
  // One data file gives 4 rows, and offset 1 skips the "Average of experiments" role. More files
  // give at least 5 rows, and files - 1 rows when that is larger.
  const int rows = files == 1 ? 4 : std::max(5, files - 1);
  const int offset = files == 1 ? 1 : 0;
  const Signal& signal = record.signals[signal_index];
  const CurveFormat format = image_curve_format(state);
  const auto index = static_cast<std::size_t>(signal_index);
  const std::vector<CurveRecord> tests = curve_file_records(record, index, SignalView::kExperiment, format);
  const std::string simulation_title =
      legend_title(signal.simulation_curve, curve_file_records(record, index, SignalView::kResult, format));

  std::string legend;
  for (int i = 0; i < rows; ++i) {
    legend += "        <tr>\n";
    // The left half names the curves of data files 0 to files - 2. With 3 files, rows 0 and 1 show
    // data files 0 and 1, and rows 2 to 4 stay empty; with 8 files, 7 rows show data files 0 to 6.
    // With one file every left half is empty.
    if (i < files - 1 || i > 4) {
      legend += colour_cell(font, html_colour_text(colors, curve_colour(colors, i)));
      legend += text_cell("45%", font, legend_title(data_file_curve(record, i, signal_index), tests));
    } else {
      legend += strprintf("        <td style=\"width: 5%%; font-size: %s;\"></td>\n", font.c_str());
      legend += strprintf("        <td style=\"width: 45%%;font-size: %s;\"></td>\n", font.c_str());
    }
    // Only rows 0 to 4 have a role on the right; later rows get a white line as an empty
    // placeholder.
    if (i > 4) {
      legend += strprintf(
          "        <td style=\"width: 5%%; font-size: %s; border-left:2px solid black;\"><hr color=\"white\" "
          "width=\"1%%\" size=3 noshade=\"noshade\"></td>\n",
          font.c_str());
      legend += text_cell("45%", font, "");
    } else {
      struct Role {
        int colour;
        std::string text;
      };
      const Role roles[] = {
          {colors.experiment, "Average of experiments"}, {colors.reference, "cross-correlation reference"},
          {colors.simulation, simulation_title},         {colors.outer, "Limits Outer corridor"},
          {colors.inner, "Limits inner corridor"},
      };
      // i + offset stays within the five roles: i is at most 4 here, and offset is 1 only with one
      // data file, when rows is 4, so the largest index is then 3 + 1.
      const Role& role = roles[i + offset];
      legend += strprintf(
          "        <td style=\"width: 5%%; font-size: %s; border-left:2px solid black;\"><hr color=%s width=\"80%%\" "
          "size=3 noshade=\"noshade\"></td>\n",
          font.c_str(), html_colour_text(colors, role.colour).c_str());
      legend += text_cell("45%", font, role.text);
    }
    legend += "        </tr>\n";
  }
  return legend;
}

std::string iso9790_legend(const GlobalState& state, const Loadcase& record, int signal_index) {
  const ColorConfig& colors = report_colors(state);
  const std::string font = html_escape(report_parameters(state).font_small_text);
  // Three rows: the experiment curve of the first data file, then the outer and inner corridor
  // limits.
  const std::pair<int, std::string> rows[] = {
      {colors.experiment, curve_title(record, 0, signal_index)},
      {colors.outer, "Limits Outer corridor"},
      {colors.inner, "Limits inner corridor"},
  };
  std::string legend;
  for (const auto& [colour, text] : rows) {
    legend += "        <tr>\n";
    legend += colour_cell(font, html_colour_text(colors, colour));
    legend += text_cell("95%", font, text);
    legend += "        </tr>\n";
  }
  return legend;
}

}  // namespace

std::string html_colour_text(const ColorConfig& colors, int index) {
  switch (index) {
    case -5:
      return "\"blue\"";
    case -4:
      return "\"green\"";
    case -3:
      return "\"red\"";
    case -6:
    case -2:
      return "\"black\"";
    default:
      break;
  }
  // Any other negative index, such as -1 from an empty curve colour list, and any index past the
  // table end gives black.
  if (index < 0 || static_cast<std::size_t>(index) >= colors.entries.size()) return "\"black\"";
  const ColorEntry& entry = colors.entries[index];
  // Components in 0..1 are scaled to 255 and cut off: r 1, g 0.5, b 0 gives "#ff7f00".
  return strprintf("\"#%02x%02x%02x\"", static_cast<int>(entry.r * 255), static_cast<int>(entry.g * 255),
                   static_cast<int>(entry.b * 255));
}

std::string time_text(double time, bool milliseconds) {
  // Tiny values become 0 so that, for example, -5e-7 prints "0.0000" and not "-0.0000".
  if (std::fabs(time) < 1e-6) time = 0;
  return strprintf(milliseconds ? "%.1f" : "%.4f", time);
}

bool output_times_in_milliseconds(const GlobalState& state) {
  if (!state.signal_types) return false;
  const double factor = state.signal_types->factor[signal_type_code("TI")];
  // The TI factor counts as 0.001 within a tolerance of 0.0001, which allows for its floating
  // point value. Without signal types the times are not milliseconds.
  return factor > 0.0009 && factor < 0.0011;
}

std::string legend_rows(const GlobalState& state, const Loadcase& record, int signal_index) {
  return record.method == kMethodZelk ? default_legend(state, record, signal_index)
                                      : iso9790_legend(state, record, signal_index);
}

PageKeywords signal_page_keywords(const GlobalState& state, const Loadcase& record, const SignalPlace& place) {
  const GlobalParameters& parameters = report_parameters(state);
  // Signal numbers in places are 1-based; the index into signals is one lower.
  const int signal_index = place.signal - 1;
  const Signal& signal = record.signals[static_cast<std::size_t>(signal_index)];
  // Subloadcase 0 marks a signal of the loadcase itself; other signals belong to a subloadcase,
  // and the page calls that an experiment.
  const bool own_signal = place.subloadcase == 0;
  const int signal_count = static_cast<int>(record.signals.size());
  const bool milliseconds = output_times_in_milliseconds(state);
  const std::string interval = time_text(signal.t_min, milliseconds) + " - " + time_text(signal.t_max, milliseconds);
  // When the signal has corridor file curves, the A0 and B0 values show "-".
  const bool corridor_curves = !signal.corridor_file_curves.empty();

  std::string previous, next;
  // The first signal has no previous link and the last has no next link, so those keywords stay
  // empty.
  if (place.signal > 1) previous = link(signal_page_name({place, place.signal - 1}), "Previous Signal");
  if (place.signal < signal_count) next = link(signal_page_name({place, place.signal + 1}), "Next Signal");
  std::string up = link(loadcase_page_name(place.loadcase), "Up to Loadcase");
  if (!own_signal) {
    // Closes the template's header cell and opens a second one for the loadcase.
    up = link(subcase_page_name(place), "Up to Experiment") +
         "</th>\n          <th style=\"width: 20%;text-align: left;  font-weight: normal;\">" + up;
  }

  PageKeywords keywords;
  // INTERVALL and INTERVAL carry the same text, so a template may use either name. VALUE_DELTA is
  // the best shift in time: dt 0.0001 and best_shift 25 give "0.0025" when times are not
  // milliseconds. EXPERIMENT is the loadcase number on a loadcase's own signal page and the
  // subloadcase number otherwise.
  keywords.keywords = {
      {"DATUM", state.date_text},
      {"DES_MOD", html_text(parameters.des_mod)},
      {"NAM_LC", html_text(record.name)},
      {"LOAD_EXP", own_signal ? "Load Case" : "Experiment"},
      {"EXPERIMENT", strprintf("%d", own_signal ? place.loadcase : place.subloadcase)},
      {"LOADCASE", own_signal ? std::string() : strprintf("Load Case %d", place.loadcase)},
      {"FUNCTION_A", corridor_file_name(signal)},
      {"IMAGE1_BIG", image_path(place, SignalView::kExperiment, true)},
      {"IMAGE2_BIG", image_path(place, SignalView::kResult, true)},
      {"IMAGE1", image_path(place, SignalView::kExperiment, false)},
      {"IMAGE2", image_path(place, SignalView::kResult, false)},
      {"INTERVALL", interval},
      {"INTERVAL", interval},
      {"LEGEND", legend_rows(state, record, signal_index), true},
      {"LINK_PREV", previous},
      {"LINK_NEXT", next},
      {"LINK_UP", up},
      {"LINK_MAIN", link(state.html_main_page, "Up to Summary")},
      {"METHOD", method_name(record, signal)},
      {"NAM_SIG", html_text(signal.name)},
      {"SIGNAL", strprintf("%d", place.signal)},
      {"VALUE_DELTA_MINMAX", time_text(signal.d_min, milliseconds) + " - " + time_text(signal.d_max, milliseconds)},
      {"VALUE_DELTA", time_text(signal.dt * signal.best_shift, milliseconds)},
      {"VALUE_EXPK", strprintf("%d", parameters.k)},
      {"VALUE_YNORM", format_value8(signal.y_norm)},
      {"VALUE_A0", corridor_curves ? "-" : format_value8(signal.a_0)},
      {"VALUE_B0", corridor_curves ? "-" : format_value8(signal.b_0)},
      {"VALUE_C3", format_value8(signal.signal_rating)},
      {"VALUE_C2", format_value8(signal.cross_rating)},
      {"VALUE_C1", format_value8(signal.corridor_rating)},
      {"VALUE_FXY", format_value8(signal.size_ratio)},
      {"VALUE_G1G2", format_value8(signal.g_1 + signal.g_2)},
      {"VALUE_GV", format_value8(signal.g_v)},
      {"VALUE_GG", format_value8(signal.g_g)},
      {"VALUE_GP", format_value8(signal.g_p)},
      {"VALUE_G1", format_value8(signal.g_1)},
      {"VALUE_G2", format_value8(signal.g_2)},
      {"VALUE_KG", strprintf("%d", parameters.k_g)},
      {"VALUE_KP", strprintf("%d", parameters.k_p)},
      {"VALUE_KV", strprintf("%d", parameters.k_v)},
      {"VALUE_G", format_value8(signal.e_g)},
      {"VALUE_K", format_value8(signal.rho)},
      {"VALUE_P", format_value8(signal.e_p)},
      {"VALUE_V", format_value8(signal.e_v)},
      {"FONT_SMALL", "font-size: " + html_escape(parameters.font_small_text)},
      {"FONT_LARGE", "font-size: " + html_escape(parameters.font_large_text)},
  };
  return keywords;
}

void write_signal_pages() {
  const GlobalState& state = *global_state;
  // Both templates are read before any page is written, so a missing one ends the run even when no
  // signal uses it.
  const std::string default_template = read_template("signalTPL.html", TemplateFailure::kOtherPage);
  const std::string iso9790_template = read_template("biofidelityTPL.html", TemplateFailure::kOtherPage);
  for_each_rated_signal(state, [&](const Loadcase& record, const SignalPlace& place, std::size_t) {
    const std::string& page_template = record.method == kMethodZelk ? default_template : iso9790_template;
    write_page(signal_page_name(place), fill_template(page_template, signal_page_keywords(state, record, place)),
               OutputKind::kOtherPage);
  });
}
