// The names that the curve files, images, HTML pages and post-processor
// files of one run share. Numbers count from 1.
#pragma once

#include <string>
#include <string_view>

// The directories that the report writes into, in the working directory:
// the curve files, the pages with their script, the images, and the command
// files and scripts of each post-processor.
inline constexpr const char* kCurvesDirectory = "curves";
inline constexpr const char* kHtmlDirectory = "html";
inline constexpr const char* kImagesDirectory = "images";
inline constexpr const char* kHypergraphDirectory = "hypergraph";
inline constexpr const char* kLspostDirectory = "lspost";
inline constexpr const char* kPamviewDirectory = "pamview";

// "<directory>/<name>".
std::string path_in(std::string_view directory, std::string_view name);
// "html/<name>": a page or the script of the report.
std::string html_file_path(std::string_view name);
// "images/curves.ps": the one PostScript file that HyperGraph prints every
// page into.
std::string hypergraph_postscript_path();

// Which picture of a signal: the tests with mean and corridors, or the mean
// with the simulation.
enum class SignalView { kExperiment, kResult };

// Where a record stands: loadcase i, subloadcase j (0: the loadcase itself).
struct RecordPlace {
  int loadcase = 1;
  int subloadcase = 0;
};

// Where a signal stands: signal k of the record at its record place
// (subloadcase 0: one of the loadcase's own signals).
struct SignalPlace : RecordPlace {
  int signal = 1;
};

// The place of the signal at `signal_index` (from 0) of the record at `record`.
SignalPlace signal_place(const RecordPlace& record, std::size_t signal_index);

// "lc%d_sig%d", or "lc%d_sub%d_sig%d" for a subloadcase signal.
std::string signal_stem(const SignalPlace& place);
// "_exp" or "_res".
const char* view_suffix(SignalView view);
// "lc1_sig2_exp": the stem and the view.
std::string signal_view_name(const SignalPlace& place, SignalView view);

// "lc1_sig2_exp.dat" (extension with its dot), and the same under "curves/".
std::string curve_file_name(const SignalPlace& place, SignalView view, const std::string& extension);
std::string curve_file_path(const SignalPlace& place, SignalView view, const std::string& extension);
// "lc1_sig2_exp.png", or "big_lc1_sig2_exp.png" when large.
std::string image_file_name(const SignalPlace& place, SignalView view, bool large);
// "images/" and the image file name.
std::string image_file_path(const SignalPlace& place, SignalView view, bool large);

// HTML pages inside "html/".
std::string loadcase_page_name(int loadcase);             // "loadcase%d.html"
std::string subcase_page_name(const RecordPlace& place);  // "lc%d_sub%d.html"
std::string signal_page_name(const SignalPlace& place);   // "lc%d_sig%d.html" / "lc%d_sub%d_sig%d.html"
inline constexpr const char* kAllPagesName = "all_pages.html";
inline constexpr const char* kSortScriptName = "sorttable.js";
// Whether `name` is one that the report gives a page or script of its own
// in "html/" (the names above, any numbers), so that the main page must not
// take it.
bool is_report_page_name(std::string_view name);

// Post-processor files inside its directory ("hypergraph", "lspost",
// "pamview"); extensions with their dot.
std::string master_file_path(const std::string& directory, const std::string& extension);  // "<d>/master<e>"
std::string loadcase_file_path(const std::string& directory, int loadcase,
                               const std::string& extension);  // "<d>/loadcase_%d<e>"
// "<d>/lc1_sig2<e>": the command file of one signal.
std::string signal_file_path(const std::string& directory, const SignalPlace& place, const std::string& extension);
// "<d>/lc1_sig2_exp<e>": the command file of one view of a signal.
std::string signal_view_file_path(const std::string& directory, const SignalPlace& place, SignalView view,
                                  const std::string& extension);
