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
  line_number_ = 0;
  at_end_ = false;
  has_nul_ = false;
  return true;
}

void LineReader::rewind() {
  begin_ = end_ = 0;
  consumed_ = 0;
  line_number_ = 0;
  at_end_ = fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0;
}

std::uint64_t LineReader::remaining_bytes() const { return file_size_ > consumed_ ? file_size_ - consumed_ : 0; }

namespace {

// Bytes and line ends of the whole lines in a piece of text: from behind its
// first line end to its last one.
struct LineSample {
  std::size_t bytes = 0;
  std::size_t lines = 0;
};

LineSample whole_lines(const char* text, std::size_t size) {
  const char* const first = static_cast<const char*>(std::memchr(text, '\n', size));
  if (first == nullptr) return {};
  const char* const last = static_cast<const char*>(::memrchr(text, '\n', size));
  return {static_cast<std::size_t>(last - first), static_cast<std::size_t>(std::count(first + 1, last + 1, '\n'))};
}

}  // namespace

std::size_t LineReader::typical_line_length(std::size_t current_length) const {
  constexpr std::size_t kEnoughLines = 16;
  // Windows spread over the rest of the file: the lines near the current
  // one are often longer or shorter than the rest (early values have other
  // numbers of digits). The file offset stays where the reading is.
  constexpr int kWindows = 8;
  constexpr std::size_t kWindowSize = 4096;
  const std::uint64_t rest = remaining_bytes();
  LineSample total;
  if (fd_ >= 0 && rest >= kWindows * kWindowSize * 2) {
    char window[kWindowSize];
    for (int i = 0; i < kWindows; ++i) {
      const std::uint64_t offset = consumed_ + rest / (2 * kWindows) * (2 * static_cast<std::uint64_t>(i) + 1);
      const ssize_t got = ::pread(fd_, window, sizeof window, static_cast<off_t>(offset));
      if (got <= 0) break;
      const LineSample sample = whole_lines(window, static_cast<std::size_t>(got));
      total.bytes += sample.bytes;
      total.lines += sample.lines;
    }
  }
  // Else the lines already read ahead, from the current line's end on.
  const std::size_t from = begin_ > 0 ? begin_ - 1 : 0;
  if (total.lines < kEnoughLines) total = whole_lines(buffer_.data() + from, end_ - from);
  if (total.lines < kEnoughLines) return current_length;
  return total.bytes / total.lines - 1;
}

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
    ++line_number_;
    if (has_nul_) {
      const void* nul = std::memchr(start, '\0', length);
      if (nul != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
    }
    line = std::string_view(start, length);
    return true;
  }
}
