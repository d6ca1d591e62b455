// The DIAdem data reader: fills every channel's values from its data file
// (text lines or binary numbers) or, for implicit channels, from its offset
// and factor.
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "channel/diadem_internal.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using DataFile = std::unique_ptr<std::FILE, FileCloser>;

// Binary values are assembled from little-endian bytes (reversed first for
// big-endian files), whatever the byte order of the machine.
std::uint64_t little_endian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

double word8(const unsigned char* b) { return b[0]; }
double word16(const unsigned char* b) { return static_cast<double>(little_endian(b, 2)); }
double word32(const unsigned char* b) { return static_cast<double>(little_endian(b, 4)); }
double int16(const unsigned char* b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(little_endian(b, 2)));
}
double int32(const unsigned char* b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(little_endian(b, 4)));
}
double real32(const unsigned char* b) { return std::bit_cast<float>(static_cast<std::uint32_t>(little_endian(b, 4))); }
double real64(const unsigned char* b) { return std::bit_cast<double>(little_endian(b, 8)); }

// The 6-byte real: exponent byte (bias 129, 0 means zero), a 39-bit fraction
// in bytes 1 to 5 (least significant first) and the sign in the top bit of
// byte 5. Every such value is exactly a double.
double real48(const unsigned char* b) {
  const int exponent = b[0];
  if (exponent == 0) return 0.0;
  const std::uint64_t fraction = little_endian(b + 1, 5) & ((std::uint64_t{1} << 39) - 1);
  const bool negative = (b[5] & 0x80) != 0;
  const std::uint64_t bits = (negative ? std::uint64_t{1} << 63 : 0) |
                             (static_cast<std::uint64_t>(exponent - 129 + 1023) << 52) | (fraction << 13);
  return std::bit_cast<double>(bits);
}

struct BinaryType {
  const char* word;
  int bytes;
  double (*convert)(const unsigned char* bytes);
};

// Tested in this order; the first word that the type text contains decides.
constexpr BinaryType kBinaryTypes[] = {
    {"WORD8", 1, word8}, {"WORD16", 2, word16}, {"WORD32", 4, word32}, {"INT16", 2, int16},
    {"INT32", 4, int32}, {"REAL32", 4, real32}, {"REAL48", 6, real48}, {"REAL64", 8, real64},
};

bool contains(const char* text, const char* word) { return text != nullptr && std::strstr(text, word) != nullptr; }

const BinaryType* binary_type_of(const char* data_type) {
  for (const BinaryType& type : kBinaryTypes) {
    if (contains(data_type, type.word)) return &type;
  }
  return nullptr;
}

void drop_values(DiademChannel& channel) {
  FreeMemory(&channel.values, nullptr, 0);
  channel.value_count = 0;
}

// Whether a data file can hold `needed` bytes from its start: a count the
// file cannot back is never allocated. A file that is not a regular one (its
// size unknown) is given the benefit of the doubt.
bool file_may_hold(std::FILE* file, std::int64_t needed) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return true;
  return needed <= static_cast<std::int64_t>(status.st_size);
}

double* allocate_values(const DiademChannel& channel) {
  return static_cast<double*>(GetMemory(sizeof(double), static_cast<std::uint32_t>(channel.value_count), nullptr, 0));
}

int implicit_value_limit = kDiademImplicitValueLimit;

// Values start at `offset` and grow by `factor` (a running sum), as many as
// the header says; a count above the limit is refused before it costs memory.
void generate_implicit(DiademChannel& channel, const char* header_path) {
  if (channel.value_count > implicit_value_limit) {
    ScopedDynString message(dstr_new_format("Implicit channel \"%s\" of file %s holds %d values, more than %d",
                                            diadem_text(channel.name), header_path, channel.value_count,
                                            implicit_value_limit));
    diadem_call_error(message.text());
    channel.value_count = 0;
    return;
  }
  channel.values = allocate_values(channel);
  if (channel.values == nullptr) return;
  channel.values[0] = channel.offset;
  for (int k = 1; k < channel.value_count; ++k) channel.values[k] = channel.values[k - 1] + channel.factor;
}

// One number per line after `first_value` skipped lines; not scaled. Numbers
// that read only in part ("40,5" read as 40) are counted in `cut`.
void read_ascii(DiademChannel& channel, std::FILE* file, DiademCutNumbers& cut) {
  // Every line takes at least one byte: a file smaller than the number of
  // lines to skip and read ends early, which leaves the channel without values.
  const std::int64_t lines = std::int64_t{std::max(channel.first_value, 0)} + channel.value_count;
  if (channel.value_count > 0 && !file_may_hold(file, lines)) {
    channel.value_count = 0;
    return;
  }
  channel.values = allocate_values(channel);
  if (channel.values == nullptr) {
    channel.value_count = 0;
    return;
  }
  char line[kDiademLineSize];
  DiademLineCount line_count;
  for (int skipped = 0; skipped < channel.first_value; ++skipped) {
    if (!diadem_read_counted_line(file, line, line_count)) {
      drop_values(channel);
      return;
    }
  }
  for (int k = 0; k < channel.value_count; ++k) {
    if (!diadem_read_counted_line(file, line, line_count)) {
      drop_values(channel);
      return;
    }
    char* end = nullptr;
    channel.values[k] = std::strtod(line, &end);
    if (end != line) diadem_note_if_cut(cut, line, end, channel.values[k], line_count.number);
    if (end == line) {
      channel.values[k] = 0.0;
      ScopedDynString message(dstr_new_format("Reading value %d of curve \"%s\" failed", k, diadem_text(channel.name)));
      diadem_call_error(message.text());
    }
  }
}

// value_count values of the channel's type from position first_value on,
// scaled by factor and offset. A file too short to hold them all leaves the
// channel without values.
void read_binary(DiademChannel& channel, std::FILE* file, bool reverse) {
  const BinaryType* type = binary_type_of(channel.data_type);
  if (type == nullptr) {
    // The channel keeps value_count values, all 0; the report comes first, so
    // that a run it ends never allocates them.
    if (channel.value_count != 0) {
      ScopedDynString message(dstr_new_format("unsupported format %s", diadem_text(channel.data_type)));
      diadem_call_error(message.text());
    }
    channel.values = allocate_values(channel);
    return;
  }
  const std::int64_t first = channel.first_value < 1 ? 1 : channel.first_value;
  const std::int64_t start = (first - 1) * type->bytes;
  if (channel.value_count > 0 && !file_may_hold(file, start + std::int64_t{channel.value_count} * type->bytes)) {
    drop_values(channel);
    return;
  }
  channel.values = allocate_values(channel);
  if (channel.values == nullptr) return;
  const auto count = static_cast<std::uint32_t>(channel.value_count);
  ScopedBlock<unsigned char> raw(
      static_cast<unsigned char*>(GetMemory(static_cast<std::uint32_t>(type->bytes), count, nullptr, 0)));
  if (fseeko(file, static_cast<off_t>(start), SEEK_SET) != 0 ||
      std::fread(raw.block, static_cast<std::size_t>(type->bytes), count, file) != count) {
    drop_values(channel);
    return;
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    unsigned char* value = raw.block + static_cast<std::size_t>(k) * type->bytes;
    if (reverse) std::reverse(value, value + type->bytes);
    channel.values[k] = type->convert(value) * channel.factor + channel.offset;
  }
}

// The cut numbers of each ASCII data file, in the order the files are first
// read: a file that several channels read gets one warning.
struct AsciiFileCuts {
  std::string path;
  DiademCutNumbers cut;
};

DiademCutNumbers& cuts_of(std::vector<AsciiFileCuts>& files, const char* path) {
  for (AsciiFileCuts& file : files) {
    if (file.path == path) return file.cut;
  }
  return files.emplace_back(AsciiFileCuts{path, {}}).cut;
}

void read_explicit(DiademChannel& channel, bool reverse, std::vector<AsciiFileCuts>& ascii_files) {
  ScopedDynString path(dstr_new_text(diadem_header->directory, nullptr, 0));
  dstr_append_text(path.s, diadem_text(channel.data_file), nullptr, 0);
  // Without a data file name the path is the directory, which holds no values.
  DataFile file(channel.data_file == nullptr ? nullptr : std::fopen(path.text(), "rb"));
  if (file == nullptr) {
    ScopedDynString message(dstr_new_format("File %s does not exist !!", path.text()));
    diadem_call_error(message.text());
    return;
  }
  if (contains(channel.data_type, "ASCII")) {
    read_ascii(channel, file.get(), cuts_of(ascii_files, path.text()));
  } else {
    read_binary(channel, file.get(), reverse);
  }
}

}  // namespace

int diadem_set_implicit_value_limit(int limit) {
  const int before = implicit_value_limit;
  implicit_value_limit = limit;
  return before;
}

int diadem_read_data(const char* path) {
  const int result = diadem_parse_header(path);
  if (result != kDiademOk) return result;
  const char* byte_order = diadem_header->byte_order;
  const bool reverse = byte_order != nullptr && std::strcmp(byte_order, "Low -> High") == 0;
  // Explicit channels first, so that their messages keep their order.
  std::vector<AsciiFileCuts> ascii_files;
  for (int i = 0; i < diadem_header->channel_count; ++i) {
    DiademChannel& channel = diadem_header->channels[i];
    if (contains(channel.channel_type, "EXPLICIT")) read_explicit(channel, reverse, ascii_files);
  }
  for (const AsciiFileCuts& file : ascii_files) diadem_warn_cut_numbers(file.cut, file.path.c_str());
  for (int i = 0; i < diadem_header->channel_count; ++i) {
    DiademChannel& channel = diadem_header->channels[i];
    if (!contains(channel.channel_type, "EXPLICIT")) generate_implicit(channel, path);
  }
  return kDiademOk;
}
