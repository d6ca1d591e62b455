#include "curve_input/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

LineReader::~LineReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineReader::open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info {};
  file_size_ = (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) ? static_cast<std::uint64_t>(info.st_size) : 0;
  // Small files fit in one read; large ones are read a chunk at a time.
  const std::size_t wanted =
      file_size_ > 0 ? static_cast<std::size_t>(std::min<std::uint64_t>(file_size_ + 1, chunk_size_)) : chunk_size_;
  buffer_.assign(std::max<std::size_t>(wanted, 64), '\0');
  begin_ = end_ = 0;
  consumed_ = 0;
  at_end_ = false;
  has_nul_ = false;
  return true;
}

void LineReader::rewind() {
  begin_ = end_ = 0;
  consumed_ = 0;
  at_end_ = fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0;
}

std::uint64_t LineReader::remaining_bytes() const { return file_size_ > consumed_ ? file_size_ - consumed_ : 0; }

bool LineReader::fill() {
  if (at_end_) return false;
  // Keep the unfinished line, moved to the front; a line longer than the
  // buffer makes the buffer grow.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got > 0) {
      // Lines are searched for NUL bytes only once the file has shown one.
      if (!has_nul_) has_nul_ = std::memchr(buffer_.data() + end_, '\0', static_cast<std::size_t>(got)) != nullptr;
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    at_end_ = true;
    return false;
  }
}

bool LineReader::next(std::string_view& line) {
  if (fd_ < 0) return false;
  std::size_t searched = begin_;
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const void* newline = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
    std::size_t length = 0;
    std::size_t advance = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      advance = length + 1;
    } else {
      const std::size_t pending = end_ - begin_;
      if (fill()) {
        searched = begin_ + pending;
        continue;
      }
      if (end_ == begin_) return false;
      start = buffer_.data() + begin_;
      length = end_ - begin_;
      advance = length;
    }
    begin_ += advance;
    consumed_ += advance;
    if (has_nul_) {
      const void* nul = std::memchr(start, '\0', length);
      if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
    }
    line = std::string_view(start, length);
    return true;
  }
}
