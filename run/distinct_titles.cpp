#include "run/distinct_titles.h"

#include <map>
#include <set>

namespace {

// What tells two titles apart: their first `width` bytes, or all of them.
std::string key_of(const std::string& title, std::size_t width) { return width == 0 ? title : title.substr(0, width); }

std::string with_suffix(const std::string& title, const std::string& suffix, std::size_t width) {
  if (width == 0 || title.size() + suffix.size() <= width) return title + suffix;
  return title.substr(0, width > suffix.size() ? width - suffix.size() : 0) + suffix;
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
      std::string name = with_suffix(title, "_" + std::to_string(number), width);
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
