// The print page "all_pages.html": the bodies of every report page in
// reading order, each but the last ending in a page break, without the
// navigation links.
#pragma once

#include <string>
#include <string_view>

// Whether a line of a report page is navigation that the print page leaves out.
bool is_navigation_line(std::string_view line);

// Appends the body of one report page to the print page. A page that is not
// the last gets "page-break-after:always; " before the first "text-align:"
// of its body (the page's wrapper).
void append_page_body(std::string_view page, bool last_page, std::string& print_page);
