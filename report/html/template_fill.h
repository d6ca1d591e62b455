// The keyword fill that makes every report page from its template.
//
// A template is copied line by line. At each position of a line the page's
// keywords are tried in the page's order as prefixes (exact bytes, no word
// boundary: "EXPERIMENTS" becomes the number followed by "S"); the first
// match is replaced and the walk goes on after it, so a replacement is never
// searched again. Where no keyword matches, the page's table keywords are
// looked for anywhere in the rest of the line: the first found replaces the
// line with its generated lines, and the unwritten text around it is dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A keyword replaced where it stands.
struct PageKeyword {
  std::string_view name;
  std::string replacement;
  // The replacement takes the place of the line from the last replaced
  // keyword on (the page's legend); the rest of the line is dropped.
  bool replaces_line = false;
};

// A keyword that stands for whole lines wherever it occurs in a line. The
// lines are made when the keyword is met, so that they can depend on the
// tables met before (a weight sum).
struct TableKeyword {
  std::string_view name;
  std::function<std::string()> lines;
};

struct PageKeywords {
  std::vector<PageKeyword> keywords;  // in the order they are tried
  std::vector<TableKeyword> tables;   // likewise
};

// The page made from the whole template text. Lines of any length are
// handled whole; a last line without line end stays without one.
std::string fill_template(std::string_view page_template, const PageKeywords& keywords);
