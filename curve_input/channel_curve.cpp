/*
 * Turns one channel pair lent by the channel library into an owned Curve and appends it to
 * global_state->channel_curves. Names, units and comments are copied, and the title comes from the
 * data channel's file name. Points pair the two channels' values index by index.
 */
#include "curve_input/channel_curve.h"

#include <algorithm>
#include <string>

#include "run/model.h"

namespace {

// The library lends its records: every text kept is a copy.
Text copy_text(const char* text) { return text == nullptr ? Text{} : Text{std::string(text)}; }

// Base name of the data file (behind its last '/'), up to its first '.'.
Text title_of(const char* data_file) {
  if (data_file == nullptr) return {};
  std::string name(data_file);
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // With no '.', find gives npos and substr keeps the whole name; "dir/run.1.dat" gives "run".
  return name.substr(0, name.find('.'));
}

int usable_count(const DiademChannel& channel) {
  return channel.values == nullptr ? 0 : std::max(channel.value_count, 0);
}

}  // namespace

int add_channel_curve(const DiademChannel* x, const DiademChannel* y, int) {
  if (x == nullptr || y == nullptr || y->name == nullptr) return 0;
  Curve curve;
  curve.name = copy_text(y->name);
  curve.y_name = copy_text(y->comment);
  curve.y_unit = copy_text(y->unit);
  curve.title = title_of(y->data_file);
  curve.x_name = copy_text(x->comment);
  curve.x_unit = copy_text(x->unit);
  curve.signal_index = kNoSignal;
  // Pairs stop at the shorter channel. A null value array or a negative count counts as 0, which
  // gives a curve with no points.
  const int count = std::min(usable_count(*x), usable_count(*y));
  curve.points.resize(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) curve.points[static_cast<std::size_t>(j)] = CurvePoint{x->values[j], y->values[j]};
  global_state->channel_curves.push_back(std::move(curve));
  return 1;
}
