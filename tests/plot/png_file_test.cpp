// The PNG writer: header fields, upright rows, and no file left by a failure.
#include "plot/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/plot/png_reader.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::read_png;
using test_support::Rgb;
using test_support::TempDir;

namespace {

// Pixels as glReadPixels gives them (bottom row first): red at the bottom
// left, blue at the top right, grey elsewhere.
std::vector<unsigned char> marked_pixels(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3, 128);
  rgb[0] = 255;
  rgb[1] = rgb[2] = 0;
  const std::size_t top_right = (static_cast<std::size_t>(height - 1) * width + width - 1) * 3;
  rgb[top_right] = rgb[top_right + 1] = 0;
  rgb[top_right + 2] = 255;
  return rgb;
}

TEST(PngFile, EightBitRgbTopRowFirstAtMaximumCompression) {
  TempDir dir;
  const fs::path path = dir / "image.png";
  const std::vector<unsigned char> rgb = marked_pixels(40, 25);
  ASSERT_EQ(write_png_file(path.c_str(), 40, 25, rgb.data()), kPngWritten);
  const auto image = read_png(path);
  EXPECT_EQ(image.width, 40);
  EXPECT_EQ(image.height, 25);
  EXPECT_EQ(image.bit_depth, 8);
  EXPECT_EQ(image.color_type, 2);  // RGB
  EXPECT_EQ(image.interlace, 0);
  EXPECT_EQ(image.zlib_level, 3);
  ASSERT_EQ(image.rgb.size(), 40u * 25 * 3);
  EXPECT_EQ(image.at(0, 24), (Rgb{255, 0, 0}));  // bottom left
  EXPECT_EQ(image.at(39, 0), (Rgb{0, 0, 255}));  // top right
  EXPECT_EQ(image.at(20, 12), (Rgb{128, 128, 128}));
}

TEST(PngFile, AFileThatCannotBeCreatedIsReported) {
  TempDir dir;
  const fs::path path = dir / "missing" / "image.png";
  const std::vector<unsigned char> rgb = marked_pixels(4, 4);
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_png_file(path.c_str(), 4, 4, rgb.data()), kPngCannotOpen);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open file " + path.string() + " !\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST(PngFile, AFullDiskLeavesNoFile) {
  TempDir dir;
  const fs::path path = dir / "image.png";
  // Noise compresses badly: the data cannot stay in a buffer.
  std::vector<unsigned char> rgb(400 * 250 * 3);
  unsigned state = 1;
  for (unsigned char& byte : rgb) byte = static_cast<unsigned char>((state = state * 1103515245 + 12345) >> 16);
  testing::internal::CaptureStderr();
  int result = 0;
  {
    // Every write past 50000 bytes fails as on a full disk.
    const test_support::FileSizeLimit limit(50000);
    result = write_png_file(path.c_str(), 400, 250, rgb.data());
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kPngWriteFailed);
  EXPECT_NE(err.find("Can't write file " + path.string() + " !\n"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

// A link at the image's name is not written through: what it leads to stays.
TEST(PngFile, ALinkAtTheNameIsNotFollowed) {
  TempDir dir;
  const fs::path path = dir / "image.png";
  test_support::write_file(dir / "notes.txt", "notes");
  fs::create_symlink("notes.txt", path);
  const std::vector<unsigned char> rgb = marked_pixels(4, 4);
  testing::internal::CaptureStderr();
  EXPECT_EQ(write_png_file(path.c_str(), 4, 4, rgb.data()), kPngCannotOpen);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't open file " + path.string() + " !\n");
  EXPECT_EQ(test_support::read_file(dir / "notes.txt"), "notes");
  EXPECT_TRUE(fs::is_symlink(path));
}

}  // namespace
