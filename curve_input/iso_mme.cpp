#include "curve_input/iso_mme.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

#include "curve_input/curve_records.h"
#include "curve_input/no_numbers.h"
#include "curve_input/number_scan.h"
#include "run/messages.h"
#include "run/text.h"

namespace {

constexpr double kNotGiven = 1e41;
constexpr double kGivenBelow = 9e40;
constexpr std::string_view kChannelKey = "Name of channel";
constexpr std::string_view kFirstTimeKey = "TIME OF FIRST SAMPLE";

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A value line that holds no number ("-"): its first token is named.
[[gnu::noinline]] void note_value_without_number(std::string_view line, NoNumbers& none) {
  std::size_t begin = 0;
  while (begin < line.size() && is_white_space(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && !is_white_space(line[end])) ++end;
  note_no_number(none, line.substr(begin, end - begin), 0.0);
}

// A header time ("SAMPLING INTERVAL", "TIME OF FIRST SAMPLE") into `time`.
// A value that holds no number, or one too large to be a time, leaves the
// channel's times at 0 and is named at once, before the error on the
// times that may follow; the layout's own mark "NOVALUE" is not.
void read_header_time(std::string_view header, std::size_t key_length, std::string_view value, double& time,
                      CutNumbers& cut, const LineReader& file) {
  const bool read = scan_leading_double(value, time, &cut);
  if (read && time < kGivenBelow) return;
  const std::string_view text = trimmed_view(value);
  if (!read && text == "NOVALUE") return;
  const std::string key = trimmed(header.substr(0, key_length));
  std::string what = "no number";
  if (read) {
    what = strprintf("no usable number (\"%s\")", shown_token(text).c_str());
  } else if (!text.empty()) {
    what = strprintf("no number (\"%s\")", shown_token(text).c_str());
  }
  print_message(strprintf("Warning: File %s, line %llu: \"%s\" holds %s and the channel's times are read as 0\n",
                          file.path().c_str(), static_cast<unsigned long long>(file.line_number()), key.c_str(),
                          what.c_str()));
}

bool contains(std::string_view line, std::string_view key) { return line.find(key) != std::string_view::npos; }

// The trimmed text behind the last ':' of a line; none without a ':'.
Text text_behind_last_colon(std::string_view line) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return trimmed(line.substr(colon + 1));
}

// Channel files are named by the test file's path up to the last '.' of its
// base name (the whole path when the base name has none) and the channel
// number.
std::string channel_file_prefix(const std::string& test_path) {
  const std::size_t slash = test_path.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = test_path.rfind('.');
  if (dot == std::string::npos || dot < base) return test_path;
  return test_path.substr(0, dot + 1);
}

// A "Name of channel" line: reads the channel file that `prefix` and the
// channel number name into a new curve. Lines without ':' or without a
// readable number, and channel files that cannot be opened, add nothing.
// A channel number that reads only in part is counted in `cut`.
void add_channel(std::string_view line, const std::string& prefix, const Text& title, std::vector<Curve>& curves,
                 CutNumbers& cut) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return;
  const std::string_view head = line.substr(0, colon);
  int number = 0;
  if (head.size() <= kChannelKey.size() || !scan_leading_int(head.substr(kChannelKey.size()), number, &cut)) return;
  LineReader channel_file;
  const std::string path = prefix + strprintf("%03d", number);
  if (!channel_file.open(path)) return;
  if (global_state != nullptr) global_state->files_read.push_back(path);
  Curve& curve = curves.emplace_back();
  read_iso_channel(channel_file, curve);
  curve.name = trimmed(line.substr(colon + 1));
  curve.signal_index = kNoSignal;
  curve.title = title;
}

int edition_code(std::string_view line) {
  static constexpr std::array<std::pair<std::string_view, int>, 6> kEditions = {
      {{"1.5", 15}, {"1.4", 14}, {"1.3", 13}, {"1.2", 12}, {"1.1", 11}, {"1.0", 10}}};
  for (const auto& [text, code] : kEditions) {
    if (contains(line, text)) return code;
  }
  return 0;
}

// Opens the CHANNEL directory beside the test file, in upper or else lower
// case; `directory` becomes the path that opened, ending in '/'.
std::filesystem::directory_iterator open_channel_directory(const std::string& test_path, std::string& directory) {
  std::size_t cut = test_path.rfind('/');
  if (cut == std::string::npos) cut = test_path.rfind('\\');
  std::string base;
  if (cut != std::string::npos) {
    base = test_path.substr(0, cut + 1);
  } else {
    std::array<char, 4096> cwd{};
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) fatal_error("Error: Length of current working directory too long");
    base = std::string(cwd.data()) + "/";
  }
  for (const char* name : {"CHANNEL/", "channel/"}) {
    std::error_code error;
    std::filesystem::directory_iterator listing(base + name, error);
    if (!error) {
      directory = base + name;
      return listing;
    }
  }
  fatal_error("Error: CHANNEL subdirectory not found !");
}

bool is_channel_list(const std::string& name, const std::string& test_reference) {
  return name.starts_with(test_reference) && (contains(name, ".chn") || contains(name, ".CHN"));
}

}  // namespace

std::optional<std::string_view> iso_header_value(std::string_view line, std::string_view key) {
  if (key.size() >= line.size()) return std::nullopt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (ascii_upper(line[i]) != key[i]) return std::nullopt;
  }
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return line.substr(colon + 1);
}

void read_iso_channel(LineReader& file, Curve& curve) {
  double interval = kNotGiven;
  double first_time = kNotGiven;
  long long announced = 0;  // NUMBER OF SAMPLES
  std::vector<CurvePoint>& points = curve.points;
  // Header numbers and values alike: a sampling interval "0,01" read as 0
  // is named before its curve fails later.
  CutNumbers cut{.file = &file};
  NoNumbers none{.file = &file};
  std::string_view line;
  while (file.next(line)) {
    if (trimmed_view(line).empty()) continue;
    // Lines of letters are header lines, the mark "NOVALUE" among them.
    if (line[0] == '/' || is_letter(line[0])) {
      const bool slash = line[0] == '/';
      const std::string_view header = slash ? line.substr(1) : line;
      const std::string_view interval_key = slash ? "SAMPLING RATE" : "SAMPLING INTERVAL";
      if (auto value = iso_header_value(header, interval_key)) {
        read_header_time(header, interval_key.size(), *value, interval, cut, file);
      } else if ((value = iso_header_value(header, "UNIT"))) {
        curve.y_unit = trimmed(*value);
      } else if ((value = iso_header_value(header, kFirstTimeKey))) {
        read_header_time(header, kFirstTimeKey.size(), *value, first_time, cut, file);
      } else if ((value = iso_header_value(header, "NUMBER OF SAMPLES"))) {
        int count = 0;
        if (scan_leading_int(*value, count, &cut)) {
          // The count is a hint: only values really present become points.
          announced = count < 0 ? 0 : count;
          const std::uint64_t expected =
              bounded_point_hint(announced - static_cast<long long>(points.size()), file.remaining_bytes());
          reserve_points(points, expected, worth_prefaulting(expected, file.remaining_bytes()));
        }
      }
      continue;
    }
    if (static_cast<long long>(points.size()) >= announced) break;
    double y = 0.0;
    if (!scan_leading_double(line, y, &cut)) note_value_without_number(line, none);
    points.push_back(CurvePoint{0.0, y});
  }
  warn_cut_numbers(cut, file.path());
  warn_no_numbers(none, file.path());
  if (static_cast<long long>(points.size()) > announced) points.resize(static_cast<std::size_t>(announced));
  if (static_cast<long long>(points.size()) < announced) {
    print_message(strprintf("Warning: Channel file %s holds only %d of its %lld samples\n", file.path().c_str(),
                            static_cast<int>(points.size()), announced));
  }
  release_spare_points(points);
  if (interval < kGivenBelow && first_time < kGivenBelow) {
    for (std::size_t j = 0; j < points.size(); ++j) points[j].x = static_cast<double>(j) * interval + first_time;
  }
  curve.x_name = "Time";
}

std::vector<Curve> read_iso_channels(const std::string& test_path, const std::string& test_reference) {
  std::string directory;
  std::filesystem::directory_iterator listing = open_channel_directory(test_path, directory);
  const std::string prefix = directory + test_reference + ".";
  const Text title = test_reference;
  std::vector<Curve> listed;
  std::error_code error;
  for (auto entry = listing; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!is_channel_list(name, test_reference)) continue;
    LineReader list_file;
    if (!list_file.open(directory + name)) continue;
    if (global_state != nullptr) global_state->files_read.push_back(directory + name);
    CutNumbers cut{.file = &list_file};
    std::string_view line;
    while (list_file.next(line)) {
      if (contains(line, kChannelKey)) add_channel(line, prefix, title, listed, cut);
    }
    warn_cut_numbers(cut, list_file.path());
  }
  return listed;
}

std::vector<Curve> read_iso_test_file(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string prefix = channel_file_prefix(path);
  Text customer_reference;
  Text laboratory_reference;
  int edition = 0;
  CutNumbers cut{.file = &file};
  std::string_view line;
  while (file.next(line)) {
    if (trimmed_view(line).empty()) continue;
    if (contains(line, kChannelKey)) {
      add_channel(line, prefix, customer_reference ? customer_reference : laboratory_reference, curves, cut);
    } else if (contains(line, "Customer test ref. number")) {
      if (Text reference = text_behind_last_colon(line)) customer_reference = reference;
    } else if (contains(line, "Laboratory test ref. number")) {
      if (Text reference = text_behind_last_colon(line)) laboratory_reference = reference;
    } else if (contains(line, "Data Format edition number")) {
      if (const int code = edition_code(line)) edition = code;
    }
  }
  warn_cut_numbers(cut, path);
  if (!curves.empty() && (edition == 10 || edition == 0)) return curves;
  const Text& reference = customer_reference ? customer_reference : laboratory_reference;
  if (reference) return read_iso_channels(path, *reference);
  return curves;
}
