/*
 * Reads a PNG test image in two passes. A walk over the raw chunks takes the IHDR header fields
 * and the compression level bits of the first IDAT's zlib header. libpng's simplified API then
 * decodes the pixels as 8-bit RGB, top row first. Any failure goes to ADD_FAILURE, so the calling
 * test fails, and the image is returned with what was read so far.
 */
#include "tests/plot/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

#include "tests/support/files.h"

namespace test_support {

namespace {

// PNG stores lengths and header fields big-endian. Each byte is taken as unsigned char first, so
// bytes of 0x80 and above are not sign-extended; bytes 00 00 00 28 give 40.
unsigned read_u32(const std::string& data, std::size_t at) {
  return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
         (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
}

}  // namespace

PngImage read_png(const std::filesystem::path& path) {
  PngImage image;
  const std::string data = read_file(path);
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (data.compare(0, signature.size(), signature) != 0) {
    ADD_FAILURE() << path << ": no PNG signature";
    return image;
  }
  // Chunks: IHDR first, then the first IDAT's zlib header.
  for (std::size_t at = signature.size(); at + 8 <= data.size();) {
    const unsigned length = read_u32(data, at);
    const std::string type = data.substr(at + 4, 4);
    const std::size_t body = at + 8;
    if (type == "IHDR") {
      image.width = static_cast<int>(read_u32(data, body));
      image.height = static_cast<int>(read_u32(data, body + 4));
      image.bit_depth = static_cast<unsigned char>(data[body + 8]);
      image.color_type = static_cast<unsigned char>(data[body + 9]);
      image.interlace = static_cast<unsigned char>(data[body + 12]);
    } else if (type == "IDAT" && image.zlib_level < 0) {
      // Only the first IDAT opens the zlib stream, hence the `< 0` guard. The level sits in the
      // top two bits of the header's second byte, so 0xDA >> 6 gives 3.
      image.zlib_level = static_cast<unsigned char>(data[body + 1]) >> 6;
    }
    // A chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so the next chunk
    // starts 4 bytes past the body.
    at = body + length + 4;
  }

  png_image decoder{};
  decoder.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&decoder, data.data(), data.size())) {
    ADD_FAILURE() << path << ": " << decoder.message;
    return image;
  }
  // The format is set between begin and finish so that libpng converts to RGB. PNG_IMAGE_SIZE then
  // counts 3 bytes a pixel, and a row stride of 0 gives packed rows, top row first.
  decoder.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(decoder));
  if (!png_image_finish_read(&decoder, nullptr, image.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << decoder.message;
    // Partly decoded pixels are dropped, so a caller sees an empty image.
    image.rgb.clear();
  }
  return image;
}

}  // namespace test_support
