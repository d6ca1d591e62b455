#include "process/whole_png.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

namespace {

// A chunk that states `length` as its data length.
std::string chunk_stating(std::uint32_t length, const std::string& type, const std::string& data) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(length >> shift & 0xff);
  // The check sum is not read: four bytes stand for it.
  return bytes + type + data + "CRC!";
}

std::string chunk(const std::string& type, const std::string& data) {
  return chunk_stating(static_cast<std::uint32_t>(data.size()), type, data);
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
const std::string kHeader = chunk("IHDR", std::string(13, '\1'));
const std::string kData = chunk("IDAT", std::string(40, 'x'));
const std::string kEnd = chunk("IEND", "");
const std::string kWhole = kSignature + kHeader + kData + kEnd;

bool whole(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const bool result = is_whole_png(fd);
  if (fd >= 0) ::close(fd);
  return result;
}

// A picture cut short anywhere is not whole: after its signature (where a
// check of the signature alone takes it for made), inside a chunk, right
// before its end chunk, inside the end chunk.
TEST(WholePng, OnlyChunksUpToAnEndChunkThatEndsTheFile) {
  const struct {
    const char* name;
    std::string bytes;
    bool whole;
  } kCases[] = {
      {"whole", kWhole, true},
      {"two data chunks", kSignature + kHeader + kData + kData + kEnd, true},
      {"empty", "", false},
      {"the signature only", kSignature, false},
      {"cut inside the data", (kSignature + kHeader + kData).substr(0, 60), false},
      {"cut before the end chunk", kSignature + kHeader + kData, false},
      {"cut inside the end chunk", kWhole.substr(0, kWhole.size() - 1), false},
      {"more after the end chunk", kWhole + "x", false},
      {"a length past the file", kSignature + chunk_stating(127, "IDAT", "xyz") + kEnd, false},
      {"a length beyond any chunk", kSignature + chunk_stating(0xff000000, "IDAT", "") + kEnd, false},
      {"text", "Pamview: no licence for PNG output\n", false},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    write_file(dir / "image.png", c.bytes);
    EXPECT_EQ(whole(dir / "image.png"), c.whole) << c.name;
  }
}

TEST(WholePng, NothingButARegularFile) {
  TempDir dir;
  fs::create_directory(dir / "image.png");
  EXPECT_FALSE(whole(dir / "image.png"));
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  EXPECT_FALSE(whole(dir / "pipe.png"));
  EXPECT_FALSE(is_whole_png(-1));
}

}  // namespace
