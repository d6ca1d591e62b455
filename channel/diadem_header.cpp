// The DIAdem header parser: the global block and one block per channel,
// read through fixed key tables.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "channel/diadem_internal.h"

namespace {

// Names and comments that mark the time channel (whole-value equality).
constexpr const char* kTimeNames[] = {
    "Time", "Zeit", "00000000000TI00", "000000000000TI00", "100000000000TI00", "10TIRS000000TI0X", "D0TIRS000000TI0X"};
constexpr const char* kTimeComments[] = {"Time", "Zeit", "C_Time", "Zeit Kanal", "Time Channel"};

// Every key is four characters; its value starts at the fifth.
const char* value_of(const char* line) { return line + 4; }

// A base-10 integer, clamped to the int range; no digits give 0. A value
// that reads only in part ("10,5") is counted for the header's warning.
int integer_value(const char* text) {
  char* end = nullptr;
  // Example: "99999999999" overflows int and becomes INT_MAX, and "-7x" gives -7 and is noted as
  // cut because its token goes on after the digits.
  const long number = std::strtol(text, &end, 10);
  const int value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : static_cast<int>(number);
  if (end != text) diadem_note_if_cut(diadem_header_cuts, text, end, value, diadem_header_lines.number);
  return value;
}

// The same reading for doubles, without clamping: strtod gives HUGE_VAL on overflow, and text with
// no number gives 0 and is not noted.
double real_value(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end != text) diadem_note_if_cut(diadem_header_cuts, text, end, value, diadem_header_lines.number);
  return value;
}

// Allocates length + 1 bytes through the library allocator and copies exactly length characters,
// so text need not end at length; used for the version substring and the directory.
char* copy_chars(const char* text, std::size_t length) {
  auto* copy = static_cast<char*>(GetMemory(1, static_cast<std::uint32_t>(length) + 1, nullptr, 0));
  std::memcpy(copy, text, length);
  return copy;
}

// A later line of a single-valued key replaces the earlier value.
void replace_text(char** field, const char* value) {
  // Frees whatever the field holds before duplicating, so the field must be null or own an
  // allocator block; a repeated key therefore leaves nothing behind.
  FreeMemory(field, nullptr, 0);
  *field = DuplicateString(value, nullptr, 0);
}

// Appends to a list of texts that grows by one element per line.
void append_text(char*** list, int* count, const char* value) {
  // The array is reallocated to n + 1 pointers on every line, and the count is raised only after
  // the new element is filled.
  const auto n = static_cast<std::uint32_t>(*count);
  *list = static_cast<char**>(ReallocateMemory(*list, sizeof(char*), n + 1, n, nullptr, 0));
  (*list)[n] = DuplicateString(value, nullptr, 0);
  *count += 1;
}

// Stores into the next free slot; lines beyond the slots are ignored.
template <std::size_t N>
void store_in_free_slot(char* (&slots)[N], const char* value) {
  // A slot counts as free only while it is null, which is why each channel record is reset before
  // its keys are read.
  for (char*& slot : slots) {
    if (slot == nullptr) {
      slot = DuplicateString(value, nullptr, 0);
      return;
    }
  }
}

// Whole-string comparison: a value with a trailing blank or in another case does not match.
bool matches_any(const char* value, const auto& names) {
  for (const char* name : names) {
    if (std::strcmp(value, name) == 0) return true;
  }
  return false;
}

using KeyHandler = int (*)(const char* line);
// One row of a key table: the line prefix and the handler that reads the line; a handler returns
// nonzero to end the block.
struct KeyRow {
  const char* key;
  KeyHandler handler;
};

// Runs the first row whose key begins the line; 0 when none matches.
template <std::size_t N>
int dispatch(const KeyRow (&table)[N], const char* line) {
  for (const KeyRow& row : table) {
    // A prefix match on the key's full length, so "#ENDCHANNELHEADER" may be followed by anything,
    // and the comma in each numeric key keeps "200," from matching a line "2000,".
    if (std::strncmp(line, row.key, std::strlen(row.key)) == 0) return row.handler(line);
  }
  return 0;
}

// ---- global block ----

template <char* DiademHeader::*Field>
int global_text(const char* line) {
  // Each global text key keeps only its latest line; the template argument fixes which header
  // field a table row writes.
  replace_text(&(diadem_header->*Field), value_of(line));
  return 0;
}

// Key 2: the text behind "{@V:" of the value cut at "{@F:".
int global_version(const char* line) {
  // Example: the value "x{@V:1.4{@F:abc" is first cut to "x{@V:1.4", and then "1.4" is stored;
  // without "{@V:" the field keeps its old value.
  std::string_view value(value_of(line));
  value = value.substr(0, value.find("{@F:"));
  const std::size_t version = value.find("{@V:");
  if (version == std::string_view::npos) return 0;
  value.remove_prefix(version + 4);
  FreeMemory(&diadem_header->global_2, nullptr, 0);
  diadem_header->global_2 = copy_chars(value.data(), value.size());
  return 0;
}

// Every 102 line adds one more text; unlike the single-valued keys, nothing is replaced.
int global_102(const char* line) {
  append_text(&diadem_header->global_102, &diadem_header->global_102_count, value_of(line));
  return 0;
}

int global_106(const char* line) {
  append_text(&diadem_header->global_106, &diadem_header->global_106_count, value_of(line));
  return 0;
}

int global_111(const char* line) {
  diadem_header->global_111 = real_value(value_of(line));
  return 0;
}

// Returning 1 makes diadem_read_global_header stop at the end marker.
int end_of_block(const char*) { return 1; }

constexpr KeyRow kGlobalKeys[] = {
    {"  1,", global_text<&DiademHeader::global_1>},
    {"  2,", global_version},
    {"101,", global_text<&DiademHeader::global_101>},
    {"102,", global_102},
    {"106,", global_106},
    {"103,", global_text<&DiademHeader::global_103>},
    {"104,", global_text<&DiademHeader::global_104>},
    {"105,", global_text<&DiademHeader::global_105>},
    {"110,", global_text<&DiademHeader::global_110>},
    {"111,", global_111},
    {"112,", global_text<&DiademHeader::byte_order>},
    {"#ENDGLOBALHEADER", end_of_block},
};

// ---- channel block ----

// The channel whose block is being read.
DiademChannel& current_channel() { return diadem_header->channels[diadem_header->channel_count]; }

// Writes go to the record at index channel_count, the one the open block fills.
template <char* DiademChannel::*Field>
int channel_text(const char* line) {
  replace_text(&(current_channel().*Field), value_of(line));
  return 0;
}

template <int DiademChannel::*Field>
int channel_int(const char* line) {
  current_channel().*Field = integer_value(value_of(line));
  return 0;
}

template <double DiademChannel::*Field>
int channel_real(const char* line) {
  current_channel().*Field = real_value(value_of(line));
  return 0;
}

// Keys 240 and 241, the start and step of an implicit time channel: a value
// without any number is named (the time channel would fail later without a
// hint at this line).
template <double DiademChannel::*Field>
int channel_time_real(const char* line) {
  const char* text = value_of(line);
  char* end = nullptr;
  // The value is parsed here only to test for digits; real_value parses it again, so the cut check
  // still runs.
  static_cast<void>(std::strtod(text, &end));
  // Only the first three characters of the line are passed, the key number such as "241".
  if (end == text) diadem_warn_no_number(diadem_header_path, diadem_header_lines.number, std::string_view(line, 3));
  current_channel().*Field = real_value(text);
  return 0;
}

// Keys 200 and 201 also decide the time channel (the first match wins).
template <char* DiademChannel::*Field, const auto& TimeNames>
int channel_identity(const char* line) {
  const char* value = value_of(line);
  replace_text(&(current_channel().*Field), value);
  // Only the first channel whose name or comment matches becomes the time channel; the index
  // recorded is that of the open block.
  if (diadem_header->time_channel == -1 && matches_any(value, TimeNames)) {
    diadem_header->time_channel = diadem_header->channel_count;
  }
  return 0;
}

int channel_260(const char* line) {
  store_in_free_slot(current_channel().texts_260, value_of(line));
  return 0;
}

int channel_300(const char* line) {
  store_in_free_slot(current_channel().texts_300, value_of(line));
  return 0;
}

// Keys 270 to 275 and 280 to 284: the element is the key number's offset.
int key_number(const char* line) { return (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0'); }

// Example: the line "273,0.5" gives key number 273 and stores 0.5 in element 3.
int channel_270(const char* line) {
  current_channel().reals_270[key_number(line) - 270] = real_value(value_of(line));
  return 0;
}

int channel_280(const char* line) {
  current_channel().ints_280[key_number(line) - 280] = integer_value(value_of(line));
  return 0;
}

// Only a block closed by its marker raises channel_count, so the next block gets a new index.
int end_of_channel(const char*) {
  diadem_header->channel_count += 1;
  return 1;
}

constexpr KeyRow kChannelKeys[] = {
    {"200,", channel_identity<&DiademChannel::name, kTimeNames>},
    {"201,", channel_identity<&DiademChannel::comment, kTimeComments>},
    {"202,", channel_text<&DiademChannel::unit>},
    {"210,", channel_text<&DiademChannel::channel_type>},
    {"211,", channel_text<&DiademChannel::data_file>},
    {"213,", channel_text<&DiademChannel::storage>},
    {"214,", channel_text<&DiademChannel::data_type>},
    {"215,", channel_text<&DiademChannel::text_215>},
    {"220,", channel_int<&DiademChannel::value_count>},
    {"221,", channel_int<&DiademChannel::first_value>},
    {"222,", channel_int<&DiademChannel::int_222>},
    {"223,", channel_int<&DiademChannel::int_223>},
    {"230,", channel_text<&DiademChannel::text_230>},
    {"231,", channel_text<&DiademChannel::text_231>},
    {"232,", channel_text<&DiademChannel::text_232>},
    {"240,", channel_time_real<&DiademChannel::offset>},
    {"241,", channel_time_real<&DiademChannel::factor>},
    {"250,", channel_real<&DiademChannel::real_250>},
    {"251,", channel_real<&DiademChannel::real_251>},
    {"252,", channel_text<&DiademChannel::text_252>},
    {"253,", channel_text<&DiademChannel::text_253>},
    {"254,", channel_real<&DiademChannel::real_254>},
    {"260,", channel_260},
    {"270,", channel_270},
    {"271,", channel_270},
    {"272,", channel_270},
    {"273,", channel_270},
    {"274,", channel_270},
    {"275,", channel_270},
    {"280,", channel_280},
    {"281,", channel_280},
    {"282,", channel_280},
    {"283,", channel_280},
    {"284,", channel_280},
    {"300,", channel_300},
    {"301,", channel_300},
    {"#ENDCHANNELHEADER", end_of_channel},
};

// Runs over all allocated slots, including an unfinished time channel that drop_unfinished_channel
// kept. Example: name "Speed" with comment "Wheel" gives "Wheel [Speed]", the name alone gives
// "Speed", and no name at index 2 gives "Channel 2".
void build_display_names() {
  for (int i = 0; i < diadem_channel_slots; ++i) {
    DiademChannel& channel = diadem_header->channels[i];
    ScopedDynString text(channel.name == nullptr      ? dstr_new_format("Channel %d", i)
                         : channel.comment == nullptr ? dstr_new_format("%s", channel.name)
                                                      : dstr_new_format("%s [%s]", channel.comment, channel.name));
    // The formatted text is copied into a plain block owned by the channel; the DynString itself
    // is freed at the end of the scope.
    channel.display_name = dstr_copy_text(text.s, nullptr, 0);
  }
}

// A block cut off by the end of the file is not counted; its record is kept
// only when it became the time channel.
void drop_unfinished_channel() {
  const int unfinished = diadem_header->channel_count;
  // Slots exceed channel_count only when the last channel block ran into the end of the file.
  if (diadem_channel_slots > unfinished && diadem_header->time_channel != unfinished) {
    diadem_release_channel(&diadem_header->channels[unfinished]);
    diadem_channel_slots = unfinished;
  }
}

}  // namespace

// Example: "data/head.dat" keeps "data/", "/head.dat" keeps "/", and both "head.dat" and
// "\head.dat" give "./".
char* diadem_header_directory(const char* path) {
  const std::string_view text(path);
  const std::size_t last = text.find_last_of("/\\");
  if (last == std::string_view::npos || (last == 0 && text[0] != '/')) return DuplicateString("./", nullptr, 0);
  return copy_chars(path, last + 1);
}

bool diadem_read_line(std::FILE* file, char* buffer) {
  // A throwaway counter: callers of this form get the line without its number.
  DiademLineCount lines;
  return diadem_read_counted_line(file, buffer, lines);
}

bool diadem_read_counted_line(std::FILE* file, char* buffer, DiademLineCount& lines) {
  // A piece that continues a cut line keeps the same line number; only a fresh line counts up.
  if (!lines.inside_line) lines.number += 1;
  int stored = 0;
  int read = 0;
  bool ended_by_file = false;
  bool ended_by_newline = false;
  // At most 1023 characters are stored and at most 3072 bytes consumed per call, so a long run of
  // dropped control bytes also ends the piece.
  while (stored < kDiademLineSize - 1 && read < 3 * kDiademLineSize) {
    const int c = std::getc(file);
    if (c == EOF) {
      ended_by_file = true;
      break;
    }
    ++read;
    if (c == '\n') {
      ended_by_newline = true;
      break;
    }
    // Bytes outside 32 to 126, such as tab and carriage return, are dropped, so CRLF lines read
    // like LF lines.
    if (c >= 32 && c <= 126) buffer[stored++] = static_cast<char>(c);
  }
  buffer[stored] = '\0';
  // Set when the piece stopped at a size limit, so that the rest of the line arrives with the next
  // call.
  lines.inside_line = !ended_by_newline && !ended_by_file;
  // A last line without a newline still counts. Only an end of file with nothing stored reports
  // false, and that includes a final line made only of dropped bytes.
  return !(ended_by_file && stored == 0);
}

int diadem_read_global_header(char* line) {
  // A zero from dispatch means a data line or an unknown key; the loop stops at the end marker or
  // at the end of the file.
  while (diadem_read_counted_line(diadem_file, line, diadem_header_lines)) {
    const int result = dispatch(kGlobalKeys, line);
    if (result != 0) return result;
  }
  return 0;
}

int diadem_read_channel_header(char* line) {
  // Grows the array by one record before the block is read, so diadem_channel_slots is
  // channel_count + 1 while the block is open.
  const auto slots = static_cast<std::uint32_t>(diadem_channel_slots);
  diadem_header->channels = static_cast<DiademChannel*>(
      ReallocateMemory(diadem_header->channels, sizeof(DiademChannel), slots + 1, slots, nullptr, 0));
  diadem_channel_slots += 1;
  // Value-initializes the new record so its texts and slots start null, as replace_text and
  // store_in_free_slot require.
  current_channel() = DiademChannel{};
  // Unscaled channels leave out the factor key: they scale by 1.
  current_channel().factor = 1.0;
  while (diadem_read_counted_line(diadem_file, line, diadem_header_lines)) {
    const int result = dispatch(kChannelKeys, line);
    if (result != 0) return result;
  }
  return 0;
}

int diadem_fail(int code, const char* text) {
  const char* format = nullptr;
  // Codes 108 and 109 report nothing but still close the file and release the header.
  switch (code) {
    case 101:
      format = "DIAdem: insufficient memory\n";
      break;
    case 102:
      format = "DIAdem: cannot open file: %s\n";
      break;
    case 103:
      format = "DIAdem: unknown command: %s\n";
      break;
    case 104:
      format = "DIAdem: insufficient number of args\n";
      break;
    case 105:
      format = "DIAdem: Signal causes exit: %s\n";
      break;
    case 106:
      format = "DIAdem: %s\n";
      break;
    case 107:
      format = "DIAdem: File is corrupt\n";
      break;
    case 108:
    case 109:
      break;
    default:
      format = "DIAdem: UNDEFINED ERROR \n";
      break;
  }
  if (format != nullptr) {
    // Only formats holding "%s" receive the text, and a null text is shown as empty.
    ScopedDynString message(std::strstr(format, "%s") != nullptr ? dstr_new_format(format, diadem_text(text))
                                                                 : dstr_new_text(format, nullptr, 0));
    diadem_call_error(message.text());
  }
  if (diadem_file != nullptr) {
    std::fclose(diadem_file);
    diadem_file = nullptr;
  }
  diadem_release();
  return code;
}

int diadem_parse_header(const char* path) {
  diadem_release();
  // A null path takes the same route as a file that will not open.
  diadem_file = path == nullptr ? nullptr : std::fopen(path, "rb");
  if (diadem_file == nullptr) {
    ScopedDynString message(dstr_new_format("File %s does not exist !!", diadem_text(path)));
    diadem_call_error(message.text());
    // The error callback thus receives two messages: the one above and the cannot-open text from
    // diadem_fail.
    return diadem_fail(kDiademCannotOpen, path);
  }
  diadem_header_lines = DiademLineCount{};
  diadem_header_cuts = DiademCutNumbers{};
  ScopedBlock<char> line(static_cast<char*>(GetMemory(1, kDiademLineSize, nullptr, 0)));
  // The first line must hold both markers anywhere in it; a file that ends at once fails the same
  // way.
  if (!diadem_read_counted_line(diadem_file, line.block, diadem_header_lines) ||
      std::strstr(line.block, "DIAEXTENDED") == nullptr || std::strstr(line.block, "{@:ENGLISH") == nullptr) {
    return diadem_fail(kDiademDescribed, "magic string missing");
  }
  diadem_header = static_cast<DiademHeader*>(GetMemory(sizeof(DiademHeader), 1, nullptr, 0));
  // -1 means no time channel yet; channel_identity sets it at the first match.
  diadem_header->time_channel = -1;
  diadem_channel_slots = 0;
  diadem_header->directory = diadem_header_directory(path);
  diadem_header_path = path;

  // Lines outside blocks are ignored. Each block reader consumes lines up to its end marker or to
  // the end of the file, and its result is not used here.
  while (diadem_read_counted_line(diadem_file, line.block, diadem_header_lines)) {
    if (std::strncmp(line.block, "#BEGINGLOBALHEADER", 18) == 0) {
      diadem_read_global_header(line.block);
    } else if (std::strncmp(line.block, "#BEGINCHANNELHEADER", 19) == 0) {
      diadem_read_channel_header(line.block);
    }
  }
  std::fclose(diadem_file);
  diadem_file = nullptr;
  // The cut-number warning is issued once for the file after all lines are read, and then the
  // counter is emptied.
  diadem_warn_cut_numbers(diadem_header_cuts, path);
  diadem_header_cuts = DiademCutNumbers{};
  diadem_header_path = nullptr;
  // Must run before build_display_names, which visits every remaining slot.
  drop_unfinished_channel();
  build_display_names();
  return kDiademOk;
}
