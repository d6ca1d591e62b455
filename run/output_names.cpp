/*
 * Builds every file name the report shares from loadcase, subloadcase and signal numbers, and
 * recognises the report's own page names. Names grow in layers: signal_stem gives "lc1_sub2_sig3",
 * signal_view_name adds "_exp" or "_res", and the curve, image and command-file paths add an
 * extension and a directory through path_in. is_report_page_name parses a name back against the
 * same patterns.
 */
#include "run/output_names.h"

#include "run/messages.h"

namespace {

// Takes `prefix` off the front of `text`; false when it is not there.
bool consume(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes a run of digits (at least one) off the front of `text`.
bool consume_number(std::string_view& text) {
  // Example: "12_sig" gives 2 and leaves "_sig"; "_sig" gives 0 and fails; "34" gives npos and
  // takes the whole text; an empty text also gives npos, which the empty test catches.
  const std::size_t digits = text.find_first_not_of("0123456789");
  if (digits == 0 || text.empty()) return false;
  text.remove_prefix(digits == std::string_view::npos ? text.size() : digits);
  return true;
}

}  // namespace

std::string path_in(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '/';
  path += name;
  return path;
}

std::string html_file_path(std::string_view name) { return path_in(kHtmlDirectory, name); }

std::string hypergraph_postscript_path() { return path_in(kImagesDirectory, "curves.ps"); }

SignalPlace signal_place(const RecordPlace& record, std::size_t signal_index) {
  // Index 0 becomes signal 1, since every name counts from 1.
  return {record, static_cast<int>(signal_index) + 1};
}

std::string signal_stem(const SignalPlace& place) {
  // A subloadcase of 0 means one of the loadcase's own signals: loadcase 1, signal 2 give
  // "lc1_sig2", and with subloadcase 2 they give "lc1_sub2_sig2".
  if (place.subloadcase > 0) return strprintf("lc%d_sub%d_sig%d", place.loadcase, place.subloadcase, place.signal);
  return strprintf("lc%d_sig%d", place.loadcase, place.signal);
}

const char* view_suffix(SignalView view) { return view == SignalView::kExperiment ? "_exp" : "_res"; }

std::string signal_view_name(const SignalPlace& place, SignalView view) {
  return signal_stem(place) + view_suffix(view);
}

std::string curve_file_name(const SignalPlace& place, SignalView view, const std::string& extension) {
  return signal_view_name(place, view) + extension;
}

std::string curve_file_path(const SignalPlace& place, SignalView view, const std::string& extension) {
  return path_in(kCurvesDirectory, curve_file_name(place, view, extension));
}

std::string image_file_name(const SignalPlace& place, SignalView view, bool large) {
  return (large ? "big_" : "") + signal_view_name(place, view) + ".png";
}

std::string image_file_path(const SignalPlace& place, SignalView view, bool large) {
  return path_in(kImagesDirectory, image_file_name(place, view, large));
}

std::string loadcase_page_name(int loadcase) { return strprintf("loadcase%d.html", loadcase); }

std::string subcase_page_name(const RecordPlace& place) {
  return strprintf("lc%d_sub%d.html", place.loadcase, place.subloadcase);
}

std::string signal_page_name(const SignalPlace& place) { return signal_stem(place) + ".html"; }

bool is_report_page_name(std::string_view name) {
  if (name == kAllPagesName || name == kSortScriptName) return true;
  if (!name.ends_with(".html")) return false;
  // Five is the length of ".html".
  name.remove_suffix(5);
  if (consume(name, "loadcase")) return consume_number(name) && name.empty();
  if (!consume(name, "lc") || !consume_number(name)) return false;
  bool parts = false;
  // Each part is tried once, in this order, so "lc1_sub2_sig3" and "lc1_sig3" pass, while
  // "lc1_sig3_sub2" leaves "_sub2" behind and fails, and "lc1" alone fails because no part was
  // found.
  for (const std::string_view part : {"_sub", "_sig"}) {
    if (!consume(name, part)) continue;
    if (!consume_number(name)) return false;
    parts = true;
  }
  return parts && name.empty();
}

std::string master_file_path(const std::string& directory, const std::string& extension) {
  return path_in(directory, "master" + extension);
}

std::string loadcase_file_path(const std::string& directory, int loadcase, const std::string& extension) {
  return path_in(directory, strprintf("loadcase_%d", loadcase) + extension);
}

std::string signal_file_path(const std::string& directory, const SignalPlace& place, const std::string& extension) {
  return path_in(directory, signal_stem(place) + extension);
}

std::string signal_view_file_path(const std::string& directory, const SignalPlace& place, SignalView view,
                                  const std::string& extension) {
  return path_in(directory, signal_view_name(place, view) + extension);
}
