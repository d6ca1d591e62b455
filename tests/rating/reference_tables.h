// Reader of the reference tables under tests/data/signal_prep: sections that
// start with a "case" line, followed by lines of numbers (or other words).
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct ReferenceCase {
  std::vector<std::string> header;  // the words after "case": name first
  std::vector<std::vector<std::string>> lines;

  const std::string& name() const { return header.at(0); }
  double header_number(std::size_t i) const;
  double number(std::size_t line, std::size_t column) const;
};

// Every case of one table; '#' lines are comments.
std::vector<ReferenceCase> read_reference_cases(const std::string& table);
// The data lines of a table that has no "case" lines, as numbers.
std::vector<std::vector<double>> read_reference_rows(const std::string& table);

}  // namespace test_support
