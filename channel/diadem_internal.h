// Steps and state shared by the parts of the DIAdem reader; not for callers
// of the library.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "channel/allocator.h"
#include "channel/diadem.h"
#include "channel/dyn_string.h"

// Lines of header and ASCII data files: at most 1023 characters and a NUL.
inline constexpr int kDiademLineSize = 1024;

// The parsed header (null when none) and the header file while it is parsed.
extern DiademHeader* diadem_header;
extern std::FILE* diadem_file;
// Channel records allocated in diadem_header->channels: channel_count, plus
// one when the file ended inside a channel block.
extern int diadem_channel_slots;
// Set by the first BLOCK warning of a listing and of a pair check; never
// cleared while the process runs.
extern bool diadem_block_warned_list;
extern bool diadem_block_warned_pair;

// The callback slots; an empty slot does nothing.
int diadem_call_warning(const char* text);
void diadem_call_error(const char* text);

// Reads one line of printable characters (32-126, others dropped) into the
// 1024-byte buffer; false at the end of the file with nothing stored.
bool diadem_read_line(std::FILE* file, char* buffer);

// The lines of one file as diadem_read_line reads them: `number` is the line
// of the file (from 1) on which the piece last read began; a long line is
// read in pieces.
struct DiademLineCount {
  long long number = 0;
  bool inside_line = false;  // the last piece ended before its line did
};
bool diadem_read_counted_line(std::FILE* file, char* buffer, DiademLineCount& lines);

// Numbers of one file that read only in part: "10,5" is read as 10, as the
// library always read it. Each file that holds such numbers gets one
// warning, in the words the program's own curve readers use.
struct DiademCutNumbers {
  long long count = 0;
  std::string first_token;
  double first_value = 0.0;
  long long first_line = 0;
};
// `text` begins with a number that was read as `value` up to `number_end`
// (after leading blanks): counted when its token goes on behind it.
void diadem_note_if_cut(DiademCutNumbers& cut, const char* text, const char* number_end, double value, long long line);
// Warning: File head.dat, line 9: "10,5" is only partly a number and is read
// as 10; 1 such value in the file
void diadem_warn_cut_numbers(const DiademCutNumbers& cut, const char* path);

// A key of the header file whose value holds no number at all (empty,
// "-"): read as 0 as always, and named at once, since a time channel of
// such a start or step fails later with no hint at its header:
// Warning: File head.dat, line 12: key 241 holds no number and is read as 0
void diadem_warn_no_number(const char* path, long long line, std::string_view key);

// The path, the lines and the cut numbers of the header file while it is
// parsed.
extern const char* diadem_header_path;
extern DiademLineCount diadem_header_lines;
extern DiademCutNumbers diadem_header_cuts;
int diadem_parse_header(const char* path);
// The header file's directory with its trailing separator; "./" when the
// path has none, "/" when its only separator is a leading '/'.
char* diadem_header_directory(const char* path);
int diadem_read_global_header(char* line);
int diadem_read_channel_header(char* line);
// Reports the code's text through the error callback, closes the header
// file, releases everything and returns the code.
int diadem_fail(int code, const char* text);
int diadem_read_data(const char* path);
void diadem_list_channels();
int diadem_check_curve_pair(const DiademChannel* x, const DiademChannel* y);
void diadem_deliver_curves(const ChannelSelection* selection);
void diadem_release();
// Frees one channel's texts and values.
void diadem_release_channel(DiademChannel* channel);

// A text the header does not give prints as an empty text.
inline const char* diadem_text(const char* text) { return text == nullptr ? "" : text; }

// Owns a DynString for one scope.
struct ScopedDynString {
  DynString* s = nullptr;
  explicit ScopedDynString(DynString* string) : s(string) {}
  ~ScopedDynString() { dstr_free(&s); }
  ScopedDynString(const ScopedDynString&) = delete;
  ScopedDynString& operator=(const ScopedDynString&) = delete;
  const char* text() const { return diadem_text(dstr_text(s)); }
};

// Owns a block of the library's allocator for one scope.
template <class T>
struct ScopedBlock {
  T* block = nullptr;
  explicit ScopedBlock(T* b) : block(b) {}
  ~ScopedBlock() { FreeMemory(&block, nullptr, 0); }
  ScopedBlock(const ScopedBlock&) = delete;
  ScopedBlock& operator=(const ScopedBlock&) = delete;
  T* release() {
    T* b = block;
    block = nullptr;
    return b;
  }
};
