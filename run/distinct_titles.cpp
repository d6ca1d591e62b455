#include "run/distinct_titles.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "run/text.h"

namespace {

constexpr std::size_t kPamviewColumns = 12;
constexpr std::string_view kCountMark = "#pts=";

// A name a reader takes from a title, with the place it reads it from: a
// Pamview curve has two, which must both be distinct.
using NameRead = std::pair<int, std::string>;

std::vector<NameRead> names_read(std::string_view title, CurveFormat format) {
  switch (format) {
    case kCurveFormatLspost:
      return {{0, trimmed(title.substr(0, title.find(kCountMark)))}};
    case kCurveFormatPamview:
      return {{0, trimmed(title.substr(0, kPamviewColumns))}, {1, trimmed(title)}};
    default:
      return {{0, trimmed(title)}};
  }
}

// The title with "_<number>" behind the text the reader takes: before a
// Curveplot count mark, within the Pamview columns (the base cut where
// needed), else at the end.
std::string with_number(const std::string& title, int number, CurveFormat format) {
  std::string suffix(1, '_');
  suffix += std::to_string(number);
  std::string name = title;
  std::size_t at = name.size();
  if (format == kCurveFormatLspost) {
    at = std::min(name.find(kCountMark), name.size());
  } else if (format == kCurveFormatPamview && name.size() + suffix.size() > kPamviewColumns) {
    name.resize(kPamviewColumns > suffix.size() ? kPamviewColumns - suffix.size() : 0);
    at = name.size();
  }
  name.insert(at, suffix);
  return name;
}

bool none_in(const std::vector<NameRead>& names, const std::set<NameRead>& set) {
  return std::none_of(names.begin(), names.end(), [&](const NameRead& name) { return set.count(name) != 0; });
}

}  // namespace

std::vector<std::string> distinct_titles(const std::vector<std::string>& titles, CurveFormat format) {
  // A new name must not take the name of a later record either.
  std::set<NameRead> given;
  for (const std::string& title : titles) {
    for (NameRead& name : names_read(title, format)) given.insert(std::move(name));
  }

  std::set<NameRead> taken;
  std::map<std::string, int> next_number;  // per title, where the search goes on
  std::vector<std::string> result;
  result.reserve(titles.size());
  for (const std::string& title : titles) {
    const std::vector<NameRead> names = names_read(title, format);
    if (none_in(names, taken)) {
      taken.insert(names.begin(), names.end());
      result.push_back(title);
      continue;
    }
    int& number = next_number.try_emplace(title, 2).first->second;
    for (;; ++number) {
      std::string renamed = with_number(title, number, format);
      const std::vector<NameRead> renamed_names = names_read(renamed, format);
      if (none_in(renamed_names, given) && none_in(renamed_names, taken)) {
        taken.insert(renamed_names.begin(), renamed_names.end());
        result.push_back(std::move(renamed));
        break;
      }
    }
    ++number;
  }
  return result;
}
