// The two bitmap fonts of the images, as glBitmap takes them.
#pragma once

#include <array>

struct BitmapGlyph {
  int width = 0;  // bitmap size in pixels; 0 x 0 for the blank glyphs
  int height = 0;
  // Offset of the bitmap's lower-left corner, taken away from the raster
  // position: y_origin 2 puts the bottom row 2 pixels below the baseline.
  float x_origin = 0.0f;
  float y_origin = 0.0f;
  float advance = 0.0f;  // pixels the raster position moves right
  // `height` rows, bottom row first, (width + 7) / 8 bytes each, most
  // significant bit leftmost; null for a blank glyph.
  const unsigned char* bitmap = nullptr;
};

struct BitmapFont {
  const char* name;
  int glyph_count;                             // 256
  int first_code;                              // 0
  std::array<const BitmapGlyph*, 256> glyphs;  // by code - first_code; null: no glyph
};

// Small images (about 10 pixels) and large images (about 14 pixels).
extern const BitmapFont font_small;
extern const BitmapFont font_large;

// The glyph of `code` (an ISO-8859-1 byte), or null when the font has none.
inline const BitmapGlyph* font_glyph(const BitmapFont& font, int code) {
  if (code < font.first_code || code >= font.first_code + font.glyph_count) return nullptr;
  return font.glyphs[code - font.first_code];
}
