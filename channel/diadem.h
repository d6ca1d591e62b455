// The channel library: reads DIAdem header files (an ASCII file describing a
// measurement's channels) and the data files they name, and hands the
// channels to its caller through callbacks.
//
// Library-wide state: one parsed header at a time, the callback slots and the
// two BLOCK-warning flags; not reentrant. Set the callbacks needed (clear the
// others), then call one entry point. Every text and array of the records is
// allocated with the library's allocator and released by the library.
#pragma once

#include "channel/dyn_string.h"

// Codes of the entry points.
inline constexpr int kDiademOk = 0;
inline constexpr int kDiademNoMemory = 101;
inline constexpr int kDiademCannotOpen = 102;
inline constexpr int kDiademUnknownCommand = 103;
inline constexpr int kDiademTooFewArgs = 104;
inline constexpr int kDiademSignal = 105;
inline constexpr int kDiademDescribed = 106;
inline constexpr int kDiademCorrupt = 107;

struct DiademChannel {
  char* name;              // key 200
  char* comment;           // key 201
  char* display_name;      // "comment [name]", "name" or "Channel <index>"
  const char* curve_name;  // not owned: the field under which delivery selected the channel
  char* unit;              // key 202
  char* channel_type;      // key 210; explicit when it contains "EXPLICIT"
  char* data_file;         // key 211, relative to the header's directory
  char* storage;           // key 213; "BLOCK..." channels are never delivered
  char* data_type;         // key 214
  char* text_215;
  int value_count;  // key 220
  int first_value;  // key 221: 1-based first value (binary) or lines to skip (ASCII)
  int int_222;
  int int_223;
  char* text_230;
  char* text_231;
  char* text_232;
  double offset;  // key 240; 0 when absent
  double factor;  // key 241; 1 when absent
  double real_250;
  double real_251;
  char* text_252;
  char* text_253;
  double real_254;
  char* texts_260[7];   // the "260," lines in file order
  double reals_270[6];  // keys 270 to 275
  int ints_280[5];      // keys 280 to 284
  char* texts_300[3];   // the "300," and "301," lines in file order
  double* values;       // value_count values; null when the channel has none
};

struct DiademHeader {
  char* directory;  // of the header file, with its trailing separator, or "./"
  char* global_1;
  char* global_2;  // the "{@V:" part of key 2
  char* global_101;
  int global_102_count;
  char** global_102;
  int global_106_count;
  char** global_106;
  char* global_103;
  char* global_104;
  char* global_105;
  char* global_110;
  double global_111;
  char* byte_order;   // key 112; "Low -> High" means big-endian data
  int channel_count;  // channel blocks closed by their end line
  DiademChannel* channels;
  int time_channel;  // -1 when none
};

// Which channels delivery hands on: count -1 with mode 0 selects all; mode 0
// selects by 0-based index (ids), mode 1 by name (names).
struct ChannelSelection {
  int count;
  const int* ids;
  DynString* const* names;
  int mode;
};

using DiademMessageCallback = int (*)(const char* text);
using DiademErrorCallback = void (*)(const char* text);
using DiademBeforeListCallback = int (*)();
using DiademChannelCallback = int (*)(int index, const char* display_name);
// The records are lent for the call only.
using DiademCurveCallback = int (*)(const DiademChannel* x, const DiademChannel* y, int index);

void diadem_set_message_callback(DiademMessageCallback callback);
void diadem_set_warning_callback(DiademMessageCallback callback);
void diadem_set_error_callback(DiademErrorCallback callback);
void diadem_set_first_before_list_callback(DiademBeforeListCallback callback);
void diadem_set_second_before_list_callback(DiademBeforeListCallback callback);
void diadem_set_channel_callback(DiademChannelCallback callback);
void diadem_set_curve_callback(DiademCurveCallback callback);

// The most values an implicit (generated) channel may have: a header that
// asks for more is refused through the error callback, naming file, channel
// and count, before anything is allocated.
inline constexpr int kDiademImplicitValueLimit = 50000000;
// Lowers (or restores) that limit; returns the limit before. Fuzzing sets a
// small one, so that its inputs stay within its memory bounds.
int diadem_set_implicit_value_limit(int limit);

// Parses the header file and lists its channels; 0, or the error code 101-109.
int diadem_scan_file(const char* path);
// Parses the header, reads every channel's values and delivers the selected
// channels against the time channel; 0, or the error code.
int diadem_read_file(const char* path, const ChannelSelection* selection);
