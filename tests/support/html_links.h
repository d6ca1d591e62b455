// The links of an HTML page, for tests that follow them.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// Every href and src value of a page, in order.
inline std::vector<std::string> links_of(const std::string& page) {
  std::vector<std::string> links;
  for (std::size_t at = 0; (at = page.find("=\"", at)) != std::string::npos; at += 2) {
    const bool link =
        (at >= 4 && page.compare(at - 4, 4, "href") == 0) || (at >= 3 && page.compare(at - 3, 3, "src") == 0);
    if (link) links.push_back(page.substr(at + 2, page.find('"', at + 2) - at - 2));
  }
  return links;
}

}  // namespace test_support
