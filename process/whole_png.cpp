#include "process/whole_png.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A chunk: its data length and type (8 bytes), the data, a check sum (4).
constexpr off_t kChunkFrame = 12;

bool read_at(int fd, unsigned char* bytes, std::size_t count, off_t at) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, bytes + done, count - done, at + static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::uint32_t big_endian(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

}  // namespace

bool is_whole_png(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const off_t size = status.st_size;
  unsigned char signature[sizeof kSignature] = {};
  if (!read_at(fd, signature, sizeof signature, 0) || std::memcmp(signature, kSignature, sizeof signature) != 0) {
    return false;
  }
  off_t at = sizeof kSignature;
  // Each round passes one chunk of at least 12 bytes, within the file.
  while (size - at >= kChunkFrame) {
    unsigned char head[8] = {};
    if (!read_at(fd, head, sizeof head, at)) return false;
    // Compared with what is left before it is added: no offset overflows.
    const std::uint32_t length = big_endian(head);
    if (length > static_cast<std::uint64_t>(size - at - kChunkFrame)) return false;
    const off_t end = at + kChunkFrame + static_cast<off_t>(length);
    if (std::memcmp(head + 4, "IEND", 4) == 0) return end == size;
    at = end;
  }
  return false;
}
