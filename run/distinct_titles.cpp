#include "run/distinct_titles.h"

#include <map>
#include <set>

namespace {

// What tells two titles apart: their first `width` bytes, or all of them.
std::string key_of(const std::string& title, std::size_t width) { return width == 0 ? title : title.substr(0, width); }

// The title with "_<number>", shortened where needed so that it fits `width`.
std::string with_number(const std::string& title, int number, std::size_t width) {
  const std::string digits = std::to_string(number);
  const std::size_t suffix = digits.size() + 1;
  std::string name = title;
  if (width != 0 && title.size() + suffix > width) name.resize(width > suffix ? width - suffix : 0);
  name += '_';
  name += digits;
  return name;
}

}  // namespace

std::vector<std::string> distinct_titles(const std::vector<std::string>& titles, std::size_t width) {
  // A new name must not take the title of a later record either.
  std::set<std::string> given;
  for (const std::string& title : titles) given.insert(key_of(title, width));

  std::set<std::string> taken;
  std::map<std::string, int> next_number;  // per title, where the search goes on
  std::vector<std::string> names;
  names.reserve(titles.size());
  for (const std::string& title : titles) {
    if (taken.insert(key_of(title, width)).second) {
      names.push_back(title);
      continue;
    }
    int& number = next_number.try_emplace(title, 2).first->second;
    for (;; ++number) {
      std::string name = with_number(title, number, width);
      const std::string key = key_of(name, width);
      if (given.count(key) == 0 && taken.insert(key).second) {
        names.push_back(std::move(name));
        break;
      }
    }
    ++number;
  }
  return names;
}
