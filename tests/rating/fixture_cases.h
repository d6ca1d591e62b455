// Reads the reference cases that tests/data/ratings/make_rating_fixtures.py
// writes: blocks of "case <name>", lines "<key> <numbers...>", "end".
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace rating_test {

// Maps each key of a case to the numbers read for it, in file order.
struct FixtureCase {
  std::string name;
  std::map<std::string, std::vector<double>> values;

  const std::vector<double>& list(const std::string& key) const {
    const auto found = values.find(key);
    // The exception names the case and the missing key.
    if (found == values.end()) throw std::runtime_error(name + ": no " + key);
    return found->second;
  }
  // at() throws std::out_of_range when i is past the numbers read for the key.
  double value(const std::string& key, std::size_t i = 0) const { return list(key).at(i); }
};

inline std::vector<FixtureCase> read_fixture_cases(const std::string& file) {
  // The file is looked up under the ratings folder of the test data directory, and a file that
  // cannot be opened throws.
  std::ifstream in(test_support::test_data_dir() / "ratings" / file);
  if (!in) throw std::runtime_error("missing fixture " + file);
  std::vector<FixtureCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "case") {
      cases.emplace_back();
      // Only the first word after "case" becomes the name.
      words >> cases.back().name;
    } else if (key != "end" && !key.empty()) {
      // Lines other than "case", "end" or blank go to the most recent case. A key that repeats
      // appends to its earlier list, because operator[] reuses the entry.
      std::vector<double>& list = cases.back().values[key];
      std::string number;
      while (words >> number) list.push_back(std::strtod(number.c_str(), nullptr));
    }
  }
  return cases;
}

}  // namespace rating_test
