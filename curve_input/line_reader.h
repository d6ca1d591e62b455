// Whole lines of a curve file, read in large chunks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hands out the lines of one file as views into its own buffer, without the
// line end. A line is cut at its first NUL byte, as C string handling sees
// it. Lines of any length arrive whole; the last line may lack its newline.
// A read error ends the file like its end does.
class LineReader {
 public:
  LineReader() = default;
  explicit LineReader(std::size_t chunk_size) : chunk_size_(chunk_size) {}
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // False when the file cannot be opened for reading.
  bool open(const std::string& path);
  // The next line; false at the end of the file. The view stays valid until
  // the next call.
  bool next(std::string_view& line);
  // Back to the first line.
  void rewind();
  // Bytes of the file behind the lines handed out so far (0 when the size
  // of the file is not known).
  std::uint64_t remaining_bytes() const;
  // The length, without its line end, of a typical line behind the current
  // one: the average of the lines in windows spread over the rest of a large
  // file, else of the lines already read ahead, or `current_length` when too
  // few are. (The first line of a table is often longer or shorter than the
  // rest: its time and values have other numbers of digits.)
  std::size_t typical_line_length(std::size_t current_length) const;
  const std::string& path() const { return path_; }
  // The number of the line last handed out, counted from 1 (0 before the
  // first).
  std::uint64_t line_number() const { return line_number_; }

 private:
  bool fill();

  std::string path_;
  int fd_ = -1;
  std::size_t chunk_size_ = std::size_t{1} << 16;
  std::uint64_t file_size_ = 0;
  std::uint64_t consumed_ = 0;  // bytes handed out, line ends included
  std::uint64_t line_number_ = 0;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first byte not handed out
  std::size_t end_ = 0;    // end of the bytes read
  bool at_end_ = false;
  bool has_nul_ = false;  // a NUL byte was read
};
