/*
 * Checks append_page_body, which appends the body of one written report page to the growing
 * print-page text. Each case gives a page, whether it is the last, and the text that must follow
 * the existing "head\n". The appended text is the lines between <body> and </body>, trimmed, with
 * navigation lines dropped unless one carries the break. A page break goes before the first text
 * alignment unless the page is the last, and a missing final line end is added.
 */
#include "report/html/print_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// what names the case, page is the input, last_page is the flag, and body is the expected appended
// text.
struct BodyCase {
  const char* what;
  std::string page;
  bool last_page;
  std::string body;
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.what; }

class PageBody : public testing::TestWithParam<BodyCase> {};

TEST_P(PageBody, IsCopiedAsThePrintPageWantsIt) {
  std::string print_page = "head\n";
  // The body is appended after what print_page already holds, which must stay untouched.
  append_page_body(GetParam().page, GetParam().last_page, print_page);
  EXPECT_EQ(print_page, "head\n" + GetParam().body);
}

// The head's style also contains text-align, but the break goes into the body's first line, the
// wrapper div. The Next Loadcase line is dropped.
const std::string kPage =
    "<html>\n<head><title>x</title><style>p { text-align: left; }</style></head>\n<body>\n"
    "<div style=\"text-align: left; color: #000000;\">\n"
    "  <td><a href=\"loadcase2.html\">Next Loadcase</a></td>\n"
    "  <p style=\"text-align: center;\">a</p>\n"
    "</div>\n</body>\n</html>\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBody,
    testing::Values(
        BodyCase{"a page break before the wrapper's text alignment", kPage, false,
                 "<div style=\"page-break-after:always; text-align: left; color: #000000;\">\n"
                 "  <p style=\"text-align: center;\">a</p>\n</div>\n"},
        BodyCase{
            "the last page gets no page break", kPage, true,
            "<div style=\"text-align: left; color: #000000;\">\n  <p style=\"text-align: center;\">a</p>\n</div>\n"},
        BodyCase{
            "a navigation line that carries the break is kept",
            "<body>\n<td style=\"text-align: left;\"><a href=\"x.html\">Up to Summary</a></td>\n"
            "<td style=\"text-align: left;\"><a href=\"x.html\">Up to Summary</a></td>\n</body>\n",
            false,
            "<td style=\"page-break-after:always; text-align: left;\"><a href=\"x.html\">Up to Summary</a></td>\n"},
        BodyCase{"text beside the body tags is trimmed and kept",
                 "<html><body>  <p>first</p> \n<p>x</p>\n\t<p>last</p> </body></html>\n<p>never</p>\n", true,
                 "<p>first</p>\n<p>x</p>\n<p>last</p>\n"},
        BodyCase{"body tags alone contribute nothing", "<body>\n</body></html>\n", false, ""},
        BodyCase{"a page without body contributes nothing", "<html>\n<p>text-align: left</p>\n</html>\n", false, ""},
        BodyCase{"every navigation text drops its line",
                 "<body>\n>Up to Summary<\n>Up to Experiment<\n>Up to Loadcase<\n>Previous Signal<\n>Next Signal<\n"
                 ">Previous Experiment<\n>Next Experiment<\n>Previous Loadcase<\n>Next Loadcase<\n"
                 "<a href=\"all_pages.html\">print</a>\nkept Up to Summary\n</body>\n",
                 true, "kept Up to Summary\n"},
        BodyCase{"a last line without line end", "<body>\nx\n</body>", true, "x\n"}),
    [](const testing::TestParamInfo<BodyCase>& info) {
      // Test names may only hold letters, digits and underscores, so every other character of the
      // case text becomes '_'.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
