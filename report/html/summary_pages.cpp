/*
 * Builds the main page, the loadcase pages and the subloadcase pages from their templates, each
 * through a set of keywords and of table functions that make their rows when called. On each page
 * the row table adds every row's weight to a shared sum, which the rating cells read when they are
 * made, so the rating table shows the sum only once the row table has been made. write_main_page
 * also sets the date text that the other pages show, so it must run before them.
 */
#include "report/html/summary_pages.h"

#include <memory>

#include "report/html/html_escape.h"
#include "report/html/page_files.h"
#include "report/html/pages.h"
#include "report/short_number.h"
#include "run/messages.h"
#include "run/output_names.h"
#include "run/rated_records.h"

namespace {

constexpr const char* kCellIndent = "            ";
constexpr const char* kNumberCell =
    "<td style=\"width: 10%; text-align: center; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
constexpr const char* kLinkCell =
    "<td style=\"width: 60%; text-align: left; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
constexpr const char* kValueCell =
    "<td style=\"width: 15%; text-align: center; font-weight: normal; border-width:1px; border-color:#000000; "
    "border-style:solid;\"";
constexpr const char* kRatingCell =
    "<th style=\"width: 15%; text-align: center; font-weight: bold; border-width:2px 0px 2px; "
    "border-color:#000000; border-style:solid;\"";
constexpr const char* kWeightSumCell =
    "<th style=\"width: 15%; text-align: center; font-weight: normal; border-width:2px; border-color:#000000; "
    "border-style:solid;\"";

// An indented cell: the opening tag with its style, the text, the closing tag given by the caller
// and a line end.
std::string cell(const char* opening, const std::string& text, const char* end_tag) {
  return std::string(kCellIndent) + opening + ">" + text + end_tag + "\n";
}

// Six lines: number, link, rating, weight.
std::string table_row(int number, const std::string& link, double rating, double weight) {
  return "          <tr>\n" + cell(kNumberCell, strprintf("%d", number), "</td>") + cell(kLinkCell, link, "</td>") +
         cell(kValueCell, format_value8(rating), "</td>") + cell(kValueCell, format_value8(weight), "</td>") +
         "          </tr>\n";
}

std::string rating_cells(double rating, double weight_sum) {
  // Two header cells: the bold rating with a top and bottom border, and the weight sum fully
  // framed.
  return cell(kRatingCell, format_value8(rating), "</th>") + cell(kWeightSumCell, format_value8(weight_sum), "</th>");
}

std::string link(const std::string& target, const std::string& text) {
  return "<a href=\"" + html_escape(target) + "\">" + text + "</a>";
}

std::string main_page_link(const GlobalState& state) { return link(state.html_main_page, "Up to Summary"); }

}  // namespace

std::string report_date_text(const std::tm& local_time) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 0..11 falls back to January instead of indexing past the table; the day is
  // padded with a space to two places, and tm_year counts from 1900.
  const int month = local_time.tm_mon >= 0 && local_time.tm_mon < 12 ? local_time.tm_mon : 0;
  return strprintf("%s %2d %d", kMonths[month], local_time.tm_mday, local_time.tm_year + 1900);
}

PageKeywords main_page_keywords(const GlobalState& state) {
  const GlobalParameters& parameters = report_parameters(state);
  // Shared and captured by value, so the sum lives on with the table functions after this call
  // returns; it starts at 0 for each page.
  auto weight_sum = std::make_shared<double>(0.0);
  PageKeywords keywords;
  keywords.keywords = {
      {"DES_MOD", html_text(parameters.des_mod)},
      {"DES_GLO", html_text(parameters.des_glo)},
      {"DATUM", state.date_text},
  };
  keywords.tables = {
      {"TABELLE_LC",
       [&state, weight_sum] {
         std::string rows;
         for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
           rows += table_row(number, link(loadcase_page_name(number), html_text(loadcase.name)), loadcase.rating,
                             loadcase.weight);
           *weight_sum += loadcase.weight;
         });
         return rows;
       }},
      {"TABELLE_RATING", [&parameters, weight_sum] { return rating_cells(parameters.total_rating, *weight_sum); }},
  };
  return keywords;
}

PageKeywords record_page_keywords(const GlobalState& state, const Loadcase& record, const RecordPlace& place) {
  const GlobalParameters& parameters = report_parameters(state);
  // Subloadcase 0 means the loadcase's own page; otherwise place names a subloadcase of loadcase
  // place.loadcase.
  const bool loadcase_page = place.subloadcase == 0;
  const int loadcase_count = static_cast<int>(state.loadcases.size());

  std::string previous, next, up;
  // On a loadcase page the links step between loadcases and LINK_UP stays empty; on a subloadcase
  // page they step between the subloadcases of the same loadcase, and up leads to that loadcase.
  if (loadcase_page) {
    if (place.loadcase > 1) previous = link(loadcase_page_name(place.loadcase - 1), "Previous Loadcase");
    if (place.loadcase < loadcase_count) next = link(loadcase_page_name(place.loadcase + 1), "Next Loadcase");
  } else {
    // place.loadcase is 1-based, hence the - 1.
    const auto subloadcase_count =
        static_cast<int>(state.loadcases[static_cast<std::size_t>(place.loadcase - 1)].subloadcases.size());
    if (place.subloadcase > 1) {
      previous = link(subcase_page_name({place.loadcase, place.subloadcase - 1}), "Previous Experiment");
    }
    if (place.subloadcase < subloadcase_count) {
      next = link(subcase_page_name({place.loadcase, place.subloadcase + 1}), "Next Experiment");
    }
    up = link(loadcase_page_name(place.loadcase), "Up to Loadcase");
  }

  auto weight_sum = std::make_shared<double>(0.0);
  PageKeywords keywords;
  // EXP_SIG says "Experiment" for a record without signals, whose table lists subloadcases, and
  // "Signals" otherwise.
  keywords.keywords = {
      {"DES_MOD", html_text(parameters.des_mod)},
      {"NAM_LC", html_text(record.name)},
      {"DES_LC", html_text(record.description)},
      {"DATUM", state.date_text},
      {"EXP_SIG", record.signals.empty() ? "Experiment" : "Signals"},
      {"EXPERIMENT", strprintf("%d", loadcase_page ? place.loadcase : place.subloadcase)},
      {"LOADCASE", strprintf("%d", place.loadcase)},
      {"LINK_PREV_LC", previous},
      {"LINK_NEXT_LC", next},
      {"LINK_UP", up},
      {"LINK_MAIN", main_page_link(state)},
  };
  keywords.tables = {
      {"TABELLE_SIGNAL",
       [&record, place, weight_sum] {
         // A row for each signal of the record, or for each subloadcase
         // that rates it.
         std::string rows;
         // The callback is given either the record itself, whose signals become rows, or a
         // subloadcase that rates it; the address comparison tells the two apart.
         for_each_rated_record(record, place, [&](const Loadcase& rated, const RecordPlace& rated_at) {
           if (&rated != &record) {
             // A subloadcase row is numbered by its subloadcase number and links to its page.
             rows += table_row(rated_at.subloadcase, link(subcase_page_name(rated_at), html_text(rated.name)),
                               rated.rating, rated.weight);
             *weight_sum += rated.weight;
             return;
           }
           for (std::size_t k = 0; k < rated.signals.size(); ++k) {
             const Signal& signal = rated.signals[k];
             const SignalPlace signal_at = signal_place(rated_at, k);
             rows += table_row(signal_at.signal, link(signal_page_name(signal_at), html_text(signal.name)),
                               signal.signal_rating, signal.weight);
             *weight_sum += signal.weight;
           }
         });
         return rows;
       }},
      {"TABELLE_LC_RATING", [&record, weight_sum] { return rating_cells(record.rating, *weight_sum); }},
  };
  return keywords;
}

void write_main_page() {
  GlobalState& state = *global_state;
  // A missing main template is reported in the main page's own way, and it ends the run.
  const std::string page_template = read_template("mainTPL.html", TemplateFailure::kMainPage);
  const std::time_t now = std::time(nullptr);
  std::tm local_time{};
  localtime_r(&now, &local_time);
  // Set before the keywords are made, since DATUM reads it here and on every later page.
  state.date_text = report_date_text(local_time);
  write_page(state.html_main_page, fill_template(page_template, main_page_keywords(state)), OutputKind::kMainPage);
}

void write_loadcase_pages() {
  const GlobalState& state = *global_state;
  const std::string page_template = read_template("loadcaseTPL.html", TemplateFailure::kOtherPage);
  for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
    // {number, 0} selects the loadcase page form of the keywords.
    const std::string page = fill_template(page_template, record_page_keywords(state, loadcase, {number, 0}));
    write_page(loadcase_page_name(number), page, OutputKind::kOtherPage);
  });
}

bool any_subloadcase(const GlobalState& state) {
  for (const Loadcase& loadcase : state.loadcases) {
    if (!loadcase.subloadcases.empty()) return true;
  }
  return false;
}

// Every subloadcase gets its page, also one of a loadcase that holds signals
// and so is rated without it.
void write_subcase_pages() {
  const GlobalState& state = *global_state;
  // With no subloadcase at all the subcase template is not read, so it need not exist.
  if (!any_subloadcase(state)) return;
  const std::string page_template = read_template("subcaseTPL.html", TemplateFailure::kOtherPage);
  for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
    for_each_subloadcase(loadcase, number, [&](const Loadcase& subloadcase, const RecordPlace& place) {
      const std::string page = fill_template(page_template, record_page_keywords(state, subloadcase, place));
      write_page(subcase_page_name(place), page, OutputKind::kOtherPage);
    });
  });
}
