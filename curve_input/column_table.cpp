#include "curve_input/column_table.h"

#include <array>
#include <string_view>

#include "curve_input/curve_records.h"
#include "curve_input/no_numbers.h"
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

// Fields are split by ';' and '/'; blanks and tabs around them pad.
bool is_field_separator(char c) { return c == ';' || c == '/'; }

// What a character is between two tokens: no part of a gap, a pad, or a
// field separator. Their sum over a gap counts the field separators in its
// upper bits (a gap of 8,192 pads and more may seem to hold some: the
// precise count follows).
constexpr unsigned kNoGap = 0;
constexpr unsigned kPad = 1;
constexpr unsigned kFieldSeparator = 1u << 12;
constexpr std::array<unsigned, 256> kGapKinds = [] {
  std::array<unsigned, 256> kinds{};
  kinds[' '] = kinds['\t'] = kPad;
  kinds[';'] = kinds['/'] = kFieldSeparator;
  return kinds;
}();
unsigned gap_kind(char c) { return kGapKinds[static_cast<unsigned char>(c)]; }

// Each empty field of a gap (two ';' or '/' with nothing but blanks and tabs
// between) is counted, unless the row holds no token at all: a line of
// separators alone is no row.
[[gnu::noinline]] const char* note_empty_fields(const char* gap, const char* gap_end, const char* end,
                                                bool row_has_token, NoNumbers& none) {
  if (gap_end == end && !row_has_token) return gap_end;
  char before = '\0';
  for (const char* q = gap; q != gap_end; ++q) {
    if (!is_field_separator(*q)) continue;
    if (before != '\0') note_empty_field(none, before, *q, gap_end != end);
    before = *q;
  }
  return gap_end;
}

// The token that ends at `token_end` holds no number: it is read as
// `value`, which `reading` explains. The warning shows it in the text it
// stands in up to blanks, tabs and ';': "n/a" is two tokens.
[[gnu::noinline]] void note_token_without_number(std::string_view row, std::size_t token_end, double value,
                                                 const char* reading, NoNumbers& none) {
  std::size_t token = token_end;
  while (token > 0 && !is_separator(row[token - 1])) --token;
  const auto in_text = [](char c) { return c != ' ' && c != '\t' && c != ';'; };
  std::size_t text = token;
  while (text > 0 && in_text(row[text - 1])) --text;
  std::size_t text_end = token_end;
  while (text_end < row.size() && in_text(row[text_end])) ++text_end;
  note_no_number(none, row.substr(token, token_end - token), value, row.substr(text, text_end - text), reading);
}

// The next token of the row from `at` on: its value when it reads as a
// number (a token that reads only partly is counted in `cut`; `readable`
// false when it does not read at all). False when the row has no more
// tokens. Empty fields skipped on the way are counted in `none`. Inlined: it
// runs once for every value of a table, and a call per value costs more than
// the values' bookkeeping; the checks for empty fields cost no more than the
// plain skip of the gap did (instructions counted with callgrind).
[[gnu::always_inline]] inline bool next_token(std::string_view row, std::size_t& at, bool& readable, double& value,
                                              CutNumbers& cut, NoNumbers& none) {
  const char* const begin = row.data();
  const char* const end = begin + row.size();
  const char* const gap = begin + at;
  // Two field separators in one gap enclose an empty field. Most gaps are
  // one separator long and hold none; longer ones count them on the way.
  const char* p = gap;
  unsigned kind = kNoGap;
  if (p != end && (kind = gap_kind(*p)) != kNoGap) {
    unsigned kinds = kind;
    if (++p != end && (kind = gap_kind(*p)) != kNoGap) {
      do kinds += kind;
      while (++p != end && (kind = gap_kind(*p)) != kNoGap);
      if (kinds >= 2 * kFieldSeparator) p = note_empty_fields(gap, p, end, at != 0, none);
    }
  }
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
  bool row_before = false;
  CutNumbers cut{.file = &file};
  NoNumbers none{.file = &file};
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
    if (!next_token(row, at, readable, value, cut, none)) continue;
    if (readable) {
      x = value;
    } else {
      note_token_without_number(row, at, x, row_before ? "the abscissa of the row before" : nullptr, none);
    }
    row_before = true;
    for (std::size_t k = 0; k < block.curves; ++k) {
      const std::uint64_t counted = none.count;
      if (!next_token(row, at, readable, value, cut, none)) {
        // The row ends early: its missing cells are read as 0. Empty fields
        // at its end were counted on the way.
        const std::uint64_t missing = block.curves - k;
        const std::uint64_t empty = none.count - counted;
        note_short_row(none, k + 1, block.curves + 1, missing > empty ? missing - empty : 0);
        for (; k < block.curves; ++k) curves[block.first + k].points.push_back(CurvePoint{x, 0.0});
        break;
      }
      double y = 0.0;
      if (readable) {
        y = value;
      } else {
        note_token_without_number(row, at, 0.0, nullptr, none);
      }
      curves[block.first + k].points.push_back(CurvePoint{x, y});
    }
  }
  end_block(block, curves);
  warn_cut_numbers(cut, path);
  warn_no_numbers(none, path);
  return curves;
}
