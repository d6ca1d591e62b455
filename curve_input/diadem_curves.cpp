/*
 * Reads a DIAdem header file through the channel library by setting its callbacks. Messages and
 * warnings go to print_message, and errors end the run through fatal_error. Each channel pair the
 * library delivers goes to add_channel_curve, which fills global_state->channel_curves, while the
 * pair's data-file names are gathered in g_data_files. After the read, the curves are copied into
 * the caller's vector, and each data-file name, prefixed with the header's directory, is added to
 * files_read. Both entry points first reset every callback, so none set by an earlier read stays
 * in place.
 */
#include "curve_input/diadem_curves.h"

#include <string>
#include <vector>

#include "channel/diadem.h"
#include "curve_input/channel_curve.h"
#include "run/messages.h"

namespace {

// The library's callbacks take plain texts; the library ignores what the
// message callback returns.
int message_to_program(const char* text) {
  print_message(text == nullptr ? "" : text);
  return 1;
}
void error_to_program(const char* text) { fatal_error(text == nullptr ? "" : text); }

// Data-file names of the channels delivered by the read in progress.
std::vector<std::string> g_data_files;

int collect_channel_curve(const DiademChannel* x, const DiademChannel* y, int index) {
  for (const DiademChannel* channel : {x, y}) {
    if (channel != nullptr && channel->data_file != nullptr) g_data_files.emplace_back(channel->data_file);
  }
  return add_channel_curve(x, y, index);
}

// Data-file names are relative to the header's directory.
std::string header_directory(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "data/run1.hdr" gives "data/"; a bare "run1.hdr" gives "./".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

void clear_callbacks() {
  diadem_set_message_callback(nullptr);
  diadem_set_warning_callback(nullptr);
  diadem_set_error_callback(nullptr);
  diadem_set_first_before_list_callback(nullptr);
  diadem_set_second_before_list_callback(nullptr);
  diadem_set_channel_callback(nullptr);
  diadem_set_curve_callback(nullptr);
}

}  // namespace

int probe_diadem_file(const std::string& path) {
  clear_callbacks();
  return diadem_scan_file(path.c_str());
}

void read_diadem_curves(const std::string& path, std::vector<Curve>& curves) {
  clear_callbacks();
  diadem_set_message_callback(message_to_program);
  diadem_set_warning_callback(message_to_program);
  // Every library error ends the run.
  diadem_set_error_callback(error_to_program);
  diadem_set_curve_callback(collect_channel_curve);
  // Cleared so that curves and names from an earlier read do not mix with this one.
  global_state->channel_curves.clear();
  g_data_files.clear();
  const ChannelSelection all_channels{-1, nullptr, nullptr, 0};
  diadem_read_file(path.c_str(), &all_channels);
  curves = global_state->channel_curves;
  const std::string directory = header_directory(path);
  for (const std::string& name : g_data_files) global_state->files_read.push_back(directory + name);
  g_data_files.clear();
}
