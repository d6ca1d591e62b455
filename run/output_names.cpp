#include "run/output_names.h"

#include "run/messages.h"

std::string signal_stem(const SignalPlace& place) {
  if (place.subloadcase > 0) return strprintf("lc%d_sub%d_sig%d", place.loadcase, place.subloadcase, place.signal);
  return strprintf("lc%d_sig%d", place.loadcase, place.signal);
}

const char* view_suffix(SignalView view) { return view == SignalView::kExperiment ? "_exp" : "_res"; }

std::string signal_view_name(const SignalPlace& place, SignalView view) {
  return signal_stem(place) + view_suffix(view);
}

std::string curve_file_path(const SignalPlace& place, SignalView view, const std::string& extension) {
  return "curves/" + signal_view_name(place, view) + extension;
}

std::string image_file_name(const SignalPlace& place, SignalView view, bool large) {
  return (large ? "big_" : "") + signal_view_name(place, view) + ".png";
}

std::string image_file_path(const SignalPlace& place, SignalView view, bool large) {
  return "images/" + image_file_name(place, view, large);
}

std::string loadcase_page_name(int loadcase) { return strprintf("loadcase%d.html", loadcase); }

std::string subcase_page_name(int loadcase, int subloadcase) {
  return strprintf("lc%d_sub%d.html", loadcase, subloadcase);
}

std::string signal_page_name(const SignalPlace& place) { return signal_stem(place) + ".html"; }
