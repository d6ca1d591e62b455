// Test inputs made as single changes to one complete base text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_support {

// One replacement in the base text; `find` must occur exactly once.
struct Change {
  std::string find;
  std::string replace;
};

inline std::string with_changes(std::string text, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    const std::size_t at = text.find(change.find);
    if (at == std::string::npos || text.find(change.find, at + 1) != std::string::npos) {
      ADD_FAILURE() << "not found exactly once in the base text: " << change.find;
      continue;
    }
    text.replace(at, change.find.size(), change.replace);
  }
  return text;
}

}  // namespace test_support
