// The names that the curve files, images, HTML pages and post-processor
// files of one run share. Numbers count from 1.
#pragma once

#include <string>

// Which picture of a signal: the tests with mean and corridors, or the mean
// with the simulation.
enum class SignalView { kExperiment, kResult };

// Where a signal stands: loadcase i, subloadcase j (0: the loadcase's own
// signals), signal k.
struct SignalPlace {
  int loadcase = 1;
  int subloadcase = 0;
  int signal = 1;
};

// "lc%d_sig%d", or "lc%d_sub%d_sig%d" for a subloadcase signal.
std::string signal_stem(const SignalPlace& place);
// "_exp" or "_res".
const char* view_suffix(SignalView view);
// "lc1_sig2_exp": the stem and the view.
std::string signal_view_name(const SignalPlace& place, SignalView view);

// "curves/lc1_sig2_exp.dat" (extension with its dot).
std::string curve_file_path(const SignalPlace& place, SignalView view, const std::string& extension);
// "lc1_sig2_exp.png", or "big_lc1_sig2_exp.png" when large.
std::string image_file_name(const SignalPlace& place, SignalView view, bool large);
// "images/" and the image file name.
std::string image_file_path(const SignalPlace& place, SignalView view, bool large);

// HTML pages inside "html/".
std::string loadcase_page_name(int loadcase);                  // "loadcase%d.html"
std::string subcase_page_name(int loadcase, int subloadcase);  // "lc%d_sub%d.html"
std::string signal_page_name(const SignalPlace& place);        // "lc%d_sig%d.html" / "lc%d_sub%d_sig%d.html"
inline constexpr const char* kAllPagesName = "all_pages.html";
inline constexpr const char* kSortScriptName = "sorttable.js";
