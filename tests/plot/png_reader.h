// Reads the PNG files of the image tests with libpng itself.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

using Rgb = std::array<int, 3>;

struct PngImage {
  // From the IHDR chunk.
  int width = 0;
  int height = 0;
  int bit_depth = 0;
  int color_type = -1;
  int interlace = -1;
  // Compression level bits of the zlib stream header (3: maximum).
  int zlib_level = -1;
  // Decoded pixels, top row first.
  std::vector<unsigned char> rgb;

  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The file's header fields and pixels; ADD_FAILURE and an empty image when
// it does not decode.
PngImage read_png(const std::filesystem::path& path);

}  // namespace test_support
