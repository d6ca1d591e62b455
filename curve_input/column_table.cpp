#include "curve_input/column_table.h"

#include <array>
#include <string_view>

#include "curve_input/curve_records.h"
#include "curve_input/number_scan.h"
#include "run/text.h"

namespace {

constexpr std::array<std::string_view, 7> kKeywords = {"Title", "Subtitle", "Abscissa", "Ordinate",
                                                       "UnitA", "UnitO",    "Legtxt"};

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ';' || c == '/'; }

bool blank_line(std::string_view line) { return trimmed_view(line).empty(); }

// The keyword a header line starts with behind its two marks, or empty.
std::string_view header_keyword(std::string_view line) {
  if (line.size() < 3 || (line[1] != '#' && line[1] != '$')) return {};
  const std::string_view rest = line.substr(2);
  for (std::string_view keyword : kKeywords) {
    if (rest.starts_with(keyword)) return keyword;
  }
  return {};
}

// The quoted texts behind the keyword, up to the first empty pair of quotes
// or an unclosed quote.
std::vector<std::string> legend_names(std::string_view line) {
  std::vector<std::string> names;
  std::size_t at = 2 + std::string_view("Legtxt").size();
  for (;;) {
    const std::size_t open = line.find('"', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos || close == open + 1) break;
    names.emplace_back(line.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  return names;
}

std::size_t count_tokens(std::string_view row) {
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < row.size()) {
    while (i < row.size() && is_separator(row[i])) ++i;
    if (i == row.size()) break;
    ++count;
    while (i < row.size() && !is_separator(row[i])) ++i;
  }
  return count;
}

// The next token of the row from `at` on: its value when it reads as a
// number (a token that reads only partly is counted in `cut`). False when
// the row has no more tokens. Inlined: it runs once for every value of a
// table, and a call per value costs more than the values' bookkeeping.
[[gnu::always_inline]] inline bool next_token(std::string_view row, std::size_t& at, bool& readable, double& value,
                                              CutNumbers& cut) {
  const char* const begin = row.data();
  const char* const end = begin + row.size();
  const char* p = begin + at;
  while (p != end && is_separator(*p)) ++p;
  if (p == end) {
    at = row.size();
    return false;
  }
  // Most tokens are plain numbers that end at a separator.
  const char* number_end = p;
  if (scan_plain_double(number_end, end, value) && (number_end == end || is_separator(*number_end))) {
    readable = true;
    at = static_cast<std::size_t>(number_end - begin);
    return true;
  }
  const char* token_end = p;
  while (token_end != end && !is_separator(*token_end)) ++token_end;
  readable = scan_token_double(std::string_view(p, static_cast<std::size_t>(token_end - p)), value, &cut);
  at = static_cast<std::size_t>(token_end - begin);
  return true;
}

// The trailing white space of a data line is not part of its last token.
std::string_view without_trailing_space(std::string_view line) {
  std::size_t length = line.size();
  while (length > 0 && is_white_space(line[length - 1])) --length;
  return line.substr(0, length);
}

struct Block {
  bool open = false;
  std::size_t first = 0;   // index of the block's first curve
  std::size_t curves = 0;  // number of curves of the block
};

void end_block(Block& block, std::vector<Curve>& curves) {
  for (std::size_t k = 0; k < block.curves; ++k) release_spare_points(curves[block.first + k].points);
  block = Block{};
}

// The first data line of a block fixes its curves: one per token behind the
// abscissa, named from the legend in force.
void start_block(Block& block, std::size_t tokens, const std::vector<std::string>& legend, const std::string& title,
                 std::uint64_t remaining_bytes, std::size_t line_length, std::vector<Curve>& curves) {
  const std::uint64_t expected_rows = estimated_point_lines(remaining_bytes, line_length);
  block.open = true;
  block.first = curves.size();
  block.curves = tokens - 1;
  curves.resize(curves.size() + block.curves);
  const bool prefault = worth_prefaulting(expected_rows * block.curves, remaining_bytes);
  for (std::size_t k = 0; k < block.curves; ++k) {
    Curve& curve = curves[block.first + k];
    curve.name = k < legend.size() ? legend[k] : std::string("curve");
    curve.title = title;
    curve.signal_index = kNoSignal;
    reserve_points(curve.points, expected_rows, prefault);
  }
}

void grow_block(const Block& block, std::uint64_t remaining_bytes, std::size_t line_length,
                std::vector<Curve>& curves) {
  const std::uint64_t expected_rows = estimated_point_lines(remaining_bytes, line_length);
  const bool prefault = worth_prefaulting(expected_rows * block.curves, remaining_bytes);
  for (std::size_t k = 0; k < block.curves; ++k)
    reserve_points(curves[block.first + k].points, expected_rows, prefault);
}

}  // namespace

std::vector<Curve> read_column_table(LineReader& file, const std::string& path) {
  std::vector<Curve> curves;
  const std::string title = file_title(path);
  std::vector<std::string> legend;
  Block block;
  double x = 0.0;  // a row whose abscissa does not read keeps the previous one
  CutNumbers cut{.file = &file};
  std::string_view line;
  while (file.next(line)) {
    if (line.empty() || line[0] == '\r' || blank_line(line)) continue;
    if (line[0] == '#' || line[0] == '$' || line[0] == '%') {
      const std::string_view keyword = header_keyword(line);
      if (keyword.empty()) continue;  // a comment never ends a block
      if (keyword == "Legtxt") legend = legend_names(line);
      end_block(block, curves);
      continue;
    }
    const std::string_view row = without_trailing_space(line);
    if (!block.open) {
      // A line of separators alone holds no row and starts no block.
      const std::size_t tokens = count_tokens(row);
      if (tokens == 0) continue;
      start_block(block, tokens, legend, title, file.remaining_bytes(), file.typical_line_length(line.size()), curves);
    } else if (block.curves > 0 && curves[block.first].points.size() == curves[block.first].points.capacity()) {
      // More rows than expected: room for what the rest of the file can
      // hold, in one step for all curves of the block.
      grow_block(block, file.remaining_bytes(), file.typical_line_length(line.size()), curves);
    }
    std::size_t at = 0;
    bool readable = false;
    double value = 0.0;
    if (!next_token(row, at, readable, value, cut)) continue;
    if (readable) x = value;
    for (std::size_t k = 0; k < block.curves; ++k) {
      double y = 0.0;
      if (next_token(row, at, readable, value, cut) && readable) y = value;
      curves[block.first + k].points.push_back(CurvePoint{x, y});
    }
  }
  end_block(block, curves);
  warn_cut_numbers(cut, path);
  return curves;
}
