/*
 * Reads whitespace-separated reference tables from the signal_prep test data directory. read_words
 * drops blank lines and lines starting with '#'. read_reference_cases groups the remaining lines
 * into cases, each opened by a line whose first word is "case". read_reference_rows turns every
 * line into numbers.
 */
#include "reference_tables.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace test_support {

namespace {

std::vector<std::vector<std::string>> read_words(const std::string& table) {
  const auto path = test_data_dir() / "signal_prep" / table;
  std::ifstream in(path);
  // A missing table throws instead of yielding zero cases.
  if (!in) throw std::runtime_error("missing reference table " + path.string());
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    // A line of spaces only is not empty here; it gives an empty token list.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    lines.push_back(tokens);
  }
  return lines;
}

// Text that is not a number converts to 0 without an error.
double to_number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

// Index 0 is the first word after "case"; at throws std::out_of_range past the end.
double ReferenceCase::header_number(std::size_t i) const { return to_number(header.at(i)); }
double ReferenceCase::number(std::size_t line, std::size_t column) const {
  return to_number(lines.at(line).at(column));
}

std::vector<ReferenceCase> read_reference_cases(const std::string& table) {
  std::vector<ReferenceCase> cases;
  for (auto& words : read_words(table)) {
    if (!words.empty() && words[0] == "case") {
      cases.push_back({{words.begin() + 1, words.end()}, {}});
    } else if (!cases.empty()) {
      cases.back().lines.push_back(words);
    }
  }
  return cases;
}

std::vector<std::vector<double>> read_reference_rows(const std::string& table) {
  std::vector<std::vector<double>> rows;
  for (const auto& words : read_words(table)) {
    std::vector<double> row;
    for (const auto& word : words) row.push_back(to_number(word));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace test_support
