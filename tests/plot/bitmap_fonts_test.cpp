// The two generated fonts against the metrics the chart layout assumes.
#include "plot/bitmap_fonts/bitmap_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Expected metrics for each font, in the order kFonts lists them. tallest, deepest and the advance
// limits are taken over every glyph from code 1 up.
struct FontMetrics {
  const BitmapFont* font;
  const char* name;
  int digit_width, digit_height;
  float digit_x_origin, digit_advance;
  float space_advance;
  int a_width, a_height, w_width, w_height, g_width, g_height;
  float g_y_origin, g_advance;
  int code0_width, code0_height;
  int tallest, deepest;
  float min_advance, max_advance;
};

// Read in field order: font_small's digits are 5 by 8 pixels with advance 6, its space advances 3,
// and its 'g' has y_origin 2, the largest of any of its glyphs.
const FontMetrics kFonts[] = {
    {&font_small, "font_small", 5, 8, 0, 6, 3, 7, 8, 9, 8, 5, 8, 2, 6, 5, 7, 11, 2, 2, 11},
    {&font_large, "font_large", 6, 11, -1, 8, 4, 9, 11, 13, 11, 6, 11, 3, 8, 7, 11, 14, 3, 3, 14},
};

// Records a failure for a missing code but returns a static default glyph, so the checks that
// follow read fields instead of dereferencing null.
const BitmapGlyph& glyph(const BitmapFont& font, int code) {
  const BitmapGlyph* g = font_glyph(font, code);
  EXPECT_NE(g, nullptr) << "code " << code;
  static const BitmapGlyph none;
  return g != nullptr ? *g : none;
}

TEST(BitmapFonts, MetricsOfTheTable) {
  for (const FontMetrics& f : kFonts) {
    SCOPED_TRACE(f.name);
    const BitmapFont& font = *f.font;
    EXPECT_STREQ(font.name, f.name);
    // 256 slots from code 0 cover every byte value 0..255.
    EXPECT_EQ(font.glyph_count, 256);
    EXPECT_EQ(font.first_code, 0);
    for (int c = '0'; c <= '9'; ++c) EXPECT_EQ(glyph(font, c).advance, f.digit_advance) << char(c);
    const BitmapGlyph& zero = glyph(font, '0');
    EXPECT_EQ(zero.width, f.digit_width);
    EXPECT_EQ(zero.height, f.digit_height);
    EXPECT_EQ(zero.x_origin, f.digit_x_origin);
    EXPECT_EQ(zero.y_origin, 0);
    EXPECT_EQ(glyph(font, ' ').advance, f.space_advance);
    EXPECT_EQ(glyph(font, 'A').width, f.a_width);
    EXPECT_EQ(glyph(font, 'A').height, f.a_height);
    EXPECT_EQ(glyph(font, 'A').advance, static_cast<float>(f.a_width));
    EXPECT_EQ(glyph(font, 'W').width, f.w_width);
    EXPECT_EQ(glyph(font, 'W').height, f.w_height);
    const BitmapGlyph& g = glyph(font, 'g');
    EXPECT_EQ(g.width, f.g_width);
    EXPECT_EQ(g.height, f.g_height);
    EXPECT_EQ(g.y_origin, f.g_y_origin);
    EXPECT_EQ(g.advance, f.g_advance);
    // Code 0 is the dotted rectangle.
    EXPECT_EQ(glyph(font, 0).width, f.code0_width);
    EXPECT_EQ(glyph(font, 0).height, f.code0_height);

    int tallest = 0;
    float deepest = 0;
    // Starts above every advance in the table, so the first glyph found sets the minimum.
    float min_advance = 100;
    float max_advance = 0;
    // Code 0, the dotted rectangle, is left out of the extremes.
    for (int c = 1; c < 256; ++c) {
      const BitmapGlyph* p = font_glyph(font, c);
      if (p == nullptr) continue;
      tallest = std::max(tallest, p->height);
      deepest = std::max(deepest, p->y_origin);
      min_advance = std::min(min_advance, p->advance);
      max_advance = std::max(max_advance, p->advance);
    }
    EXPECT_EQ(tallest, f.tallest);
    EXPECT_EQ(deepest, static_cast<float>(f.deepest));
    EXPECT_EQ(min_advance, f.min_advance);
    EXPECT_EQ(max_advance, f.max_advance);
  }
}

TEST(BitmapFonts, CoverageAndBlankGlyphs) {
  for (const FontMetrics& f : kFonts) {
    SCOPED_TRACE(f.name);
    const BitmapFont& font = *f.font;
    int count = 0;
    for (int c = 0; c < 256; ++c) {
      // Code 0, printable ASCII 32..126 and 160..255: 1 + 95 + 96 = 192 glyphs.
      const bool expected = c == 0 || (c >= 32 && c <= 126) || c >= 160;
      EXPECT_EQ(font_glyph(font, c) != nullptr, expected) << "code " << c;
      count += font_glyph(font, c) != nullptr;
    }
    EXPECT_EQ(count, 192);
    // Codes outside 0..255 give no glyph rather than reading past the table.
    EXPECT_EQ(font_glyph(font, -1), nullptr);
    EXPECT_EQ(font_glyph(font, 256), nullptr);
    // Space and no-break space have no bitmap; the full stop keeps its dot.
    for (const int blank : {32, 160}) {
      EXPECT_EQ(glyph(font, blank).width, 0);
      EXPECT_EQ(glyph(font, blank).height, 0);
      EXPECT_EQ(glyph(font, blank).bitmap, nullptr);
    }
    const BitmapGlyph& dot = glyph(font, '.');
    ASSERT_NE(dot.bitmap, nullptr);
    EXPECT_NE(dot.bitmap[0], 0);
    // Every other glyph has a bitmap with a set pixel in its bottom and top rows.
    for (int c = 0; c < 256; ++c) {
      const BitmapGlyph* p = font_glyph(font, c);
      if (p == nullptr || c == 32 || c == 160) continue;
      ASSERT_NE(p->bitmap, nullptr) << c;
      // Each row is padded to whole bytes: a width of 9 takes (9 + 7) / 8 = 2 bytes.
      const int row_bytes = (p->width + 7) / 8;
      auto row_set = [&](int row) {
        return std::any_of(p->bitmap + row * row_bytes, p->bitmap + (row + 1) * row_bytes,
                           [](unsigned char b) { return b != 0; });
      };
      // Row 0 is the bottom row, as RowsRunBottomUp checks, so each glyph checked here has ink in
      // both its first and last rows.
      EXPECT_TRUE(row_set(0) && row_set(p->height - 1)) << c;
    }
  }
}

TEST(BitmapFonts, RowsRunBottomUp) {
  // 'T': the bar is the top row, the stem alone at the bottom.
  for (const FontMetrics& f : kFonts) {
    SCOPED_TRACE(f.name);
    const BitmapGlyph& t = glyph(*f.font, 'T');
    const int row_bytes = (t.width + 7) / 8;
    int bottom_bits = 0;
    int top_bits = 0;
    for (int i = 0; i < row_bytes; ++i) {
      // Row 0 is counted as the bottom and row height - 1 as the top. A top row with all width
      // bits set is the bar.
      bottom_bits += __builtin_popcount(t.bitmap[i]);
      top_bits += __builtin_popcount(t.bitmap[(t.height - 1) * row_bytes + i]);
    }
    EXPECT_EQ(top_bits, t.width);
    // Fewer than three set bits at the bottom leaves room for the stem only.
    EXPECT_LT(bottom_bits, 3);
  }
}

}  // namespace
