/*
 * Checks fill_template on its own. It copies a template line by line, replacing keyword names with
 * their values, and replaces lines holding a table keyword with that table's text, made by a
 * callback when the line is met. The keyword list is searched in its given order, so longer names
 * must stand before their prefixes, and replaced text is never searched again. html_escape and
 * html_text are checked at the end.
 */
#include "report/html/template_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/html/html_escape.h"

namespace {

// Keywords whose names share prefixes, as the signal pages have them.
PageKeywords sample_keywords(std::vector<std::string>* table_calls = nullptr) {
  // INTERVALL stands before INTERVAL, and VALUE_G1G2 before VALUE_G1 before VALUE_G, so a shorter
  // name matches only where no longer one fits. The true flag on LEGEND makes its value replace
  // the rest of its line. NAME's value holds LOADCASE to show that replacements are not searched
  // again.
  PageKeywords keywords;
  keywords.keywords = {
      {"EXPERIMENT", "7"},
      {"LOADCASE", "3"},
      {"INTERVALL", "1.0 - 2.0"},
      {"INTERVAL", "1.0 - 2.0"},
      {"LEGEND", "<legend/>\n", true},
      {"VALUE_G1G2", "g12"},
      {"VALUE_G1", "g1"},
      {"VALUE_G", "eg"},
      {"NAME", "LOADCASE <&>"},
  };
  // Each table records its call in table_calls when one is given, so a test can see how often, and
  // in which order, tables are made.
  keywords.tables = {
      {"TABELLE_SIGNAL",
       [table_calls] {
         if (table_calls) table_calls->push_back("signal");
         return std::string("<rows/>\n");
       }},
      {"TABELLE_LC_RATING",
       [table_calls] {
         if (table_calls) table_calls->push_back("rating");
         return std::string("<rating/>\n");
       }},
  };
  return keywords;
}

struct FillCase {
  const char* what;
  std::string in;
  std::string out;
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.what; }

class TemplateFill : public testing::TestWithParam<FillCase> {};

TEST_P(TemplateFill, FillsAsExpected) { EXPECT_EQ(fill_template(GetParam().in, sample_keywords()), GetParam().out); }

// On a line with a table keyword or LEGEND, plain text is dropped and the values of keywords
// before it stay. Everything after it, the line end included, gives way to the table's own text.
// Among table keywords, the first in the tables list wins, not the first on the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFill,
    testing::Values(
        FillCase{"plain text is copied unchanged", "<p>Experiment loadcase Value_G</p>\n\n  x\n",
                 "<p>Experiment loadcase Value_G</p>\n\n  x\n"},
        FillCase{"glued keywords keep their letters", "EXPERIMENTS LOADCASES\n", "7S 3S\n"},
        FillCase{"two keywords on a line, in their order", "a LOADCASE b EXPERIMENT c\n", "a 3 b 7 c\n"},
        FillCase{"adjacent keywords", "LOADCASEEXPERIMENT\n", "37\n"},
        FillCase{"the longer name comes first in the order", "INTERVALL|INTERVAL|INTERVALS\n",
                 "1.0 - 2.0|1.0 - 2.0|1.0 - 2.0S\n"},
        FillCase{"values sharing prefixes", "VALUE_G1G2 VALUE_G1 VALUE_G VALUE_GX VALUE_\n", "g12 g1 eg egX VALUE_\n"},
        FillCase{"a replacement is never searched again", "NAME\n", "LOADCASE <&>\n"},
        FillCase{"text around a table keyword is dropped", "  <td>before TABELLE_SIGNAL after</td>\n", "<rows/>\n"},
        FillCase{"a keyword before a table keyword stays", "EXPERIMENT TABELLE_SIGNAL tail\n", "7<rows/>\n"},
        FillCase{"a keyword after a table keyword is dropped", "TABELLE_SIGNAL LOADCASE\n", "<rows/>\n"},
        FillCase{"first table keyword of the order wins", "TABELLE_LC_RATING TABELLE_SIGNAL\n", "<rows/>\n"},
        FillCase{"legend replaces the rest of the line", "EXPERIMENT x LEGEND y LOADCASE\nnext\n",
                 "7<legend/>\nnext\n"},
        FillCase{"a last line without line end", "a\nLOADCASE", "a\n3"},
        FillCase{"carriage returns are text", "LOADCASE\r\n", "3\r\n"}, FillCase{"empty template", "", ""},
        FillCase{"bytes from 128 up are text", "\xb0LOADCASE\xff\n",
                 "\xb0"
                 "3\xff\n"}),
    [](const testing::TestParamInfo<FillCase>& info) {
      // gtest accepts only letters, digits and underscores in a test name, so every other byte of
      // the description becomes an underscore.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// A table is made each time its keyword is met, so the two TABELLE_LC_RATING lines cause two
// calls, in page order.
TEST(TemplateFillTables, AreMadeWhenMetSoThatEarlierTablesCount) {
  std::vector<std::string> calls;
  const std::string page =
      fill_template("TABELLE_LC_RATING\nx\nTABELLE_SIGNAL\nTABELLE_LC_RATING\n", sample_keywords(&calls));
  EXPECT_EQ(page, "<rating/>\nx\n<rows/>\n<rating/>\n");
  EXPECT_EQ(calls, (std::vector<std::string>{"rating", "signal", "rating"}));
}

TEST(TemplateFillLines, OfAnyLengthAreHandledWhole) {
  // Keywords far beyond any line buffer, and a table keyword at the end of a
  // long line, still count; the text stays byte for byte.
  const std::string filler(100000, 'x');
  const std::string page =
      fill_template(filler + "LOADCASE" + filler + "\n" + filler + "TABELLE_SIGNAL\n" + filler, sample_keywords());
  EXPECT_EQ(page, filler + "3" + filler + "\n<rows/>\n" + filler);
}

// The escaped value holds the letters TABELLE_SIGNAL but is still written whole, because a
// replacement is never searched for keywords.
TEST(TemplateFillLines, WithLongReplacementsKeepThemWhole) {
  PageKeywords keywords;
  const std::string long_text = html_escape(std::string(50000, '<') + "TABELLE_SIGNAL");
  keywords.keywords = {{"DES_MOD", long_text}};
  keywords.tables = {{"TABELLE_SIGNAL", [] { return std::string("rows\n"); }}};
  EXPECT_EQ(fill_template("[DES_MOD]\n", keywords), "[" + long_text + "]\n");
}

// Only <, >, & and the double quote become references; the single quote, bytes from 128 up, tabs
// and an embedded NUL pass unchanged. html_text gives empty text for an absent value and escapes
// an existing reference again.
TEST(HtmlEscape, WritesMarkupCharactersAsReferencesAndKeepsOtherBytes) {
  EXPECT_EQ(html_escape("a<b>&\"c\"'\xb0\xff\t"), "a&lt;b&gt;&amp;&quot;c&quot;'\xb0\xff\t");
  EXPECT_EQ(html_escape(std::string("a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(html_text(std::nullopt), "");
  EXPECT_EQ(html_text(std::string("&amp;")), "&amp;amp;");
}

}  // namespace
