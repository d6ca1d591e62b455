/*
 * Makes a report page from its template and the page's keywords. fill_template cuts the template
 * after each '\n', keeping the line end with its line, and hands each line to fill_line. fill_line
 * appends the filled line to the one page string that grows across all lines.
 */
#include "report/html/template_fill.h"

namespace {

// Empty names are skipped: an empty prefix would match at every position, and since position would
// grow by zero the walk would never end.
const PageKeyword* keyword_at(std::string_view rest, const PageKeywords& keywords) {
  for (const PageKeyword& keyword : keywords.keywords) {
    if (!keyword.name.empty() && rest.starts_with(keyword.name)) return &keyword;
  }
  return nullptr;
}

const TableKeyword* table_keyword_in(std::string_view rest, const PageKeywords& keywords) {
  for (const TableKeyword& table : keywords.tables) {
    if (rest.find(table.name) != std::string_view::npos) return &table;
  }
  return nullptr;
}

// One template line (with its line end, if any) onto the page.
void fill_line(std::string_view line, const PageKeywords& keywords, std::string& page) {
  // Start of the line's text not yet copied onto the page; copied text runs up to each replaced
  // keyword.
  std::size_t unwritten = 0;
  // Once the rest of the line holds no table keyword, no shorter rest does:
  // the search runs at most once without success per line.
  bool table_possible = !keywords.tables.empty();
  std::size_t position = 0;
  while (position < line.size()) {
    const std::string_view rest = line.substr(position);
    if (const PageKeyword* keyword = keyword_at(rest, keywords)) {
      // For a legend keyword, the text since the last replaced keyword is dropped and not copied.
      if (!keyword->replaces_line) page.append(line.substr(unwritten, position - unwritten));
      page.append(keyword->replacement);
      if (keyword->replaces_line) return;
      position += keyword->name.size();
      unwritten = position;
      continue;
    }
    if (table_possible) {
      if (const TableKeyword* table = table_keyword_in(rest, keywords)) {
        page.append(table->lines());
        return;
      }
      table_possible = false;
    }
    ++position;
  }
  page.append(line.substr(unwritten));
}

}  // namespace

std::string fill_template(std::string_view page_template, const PageKeywords& keywords) {
  std::string page;
  page.reserve(page_template.size() + page_template.size() / 2);
  while (!page_template.empty()) {
    const std::size_t end = page_template.find('\n');
    // The line keeps its '\n': for "a\nb" the lengths are 2, then 1.
    const std::size_t length = end == std::string_view::npos ? page_template.size() : end + 1;
    fill_line(page_template.substr(0, length), keywords, page);
    page_template.remove_prefix(length);
  }
  return page;
}
