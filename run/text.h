// Text helpers shared by the readers of zelk's input files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// White space as isspace decides in the POSIX locale; bytes from 128 up are
// never white space.
inline bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Upper case as toupper gives it in the POSIX locale: ASCII letters only.
inline char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Trims white space at both ends of a text in place (the end is overwritten
// with NULs) and returns its first character that is not white space; null
// for null.
char* trim_blanks(char* text);

// The same trimming for texts held in C++ strings.
std::string_view trimmed_view(std::string_view text);
inline std::string trimmed(std::string_view text) { return std::string(trimmed_view(text)); }

// An open file that closes itself; null when it could not be opened.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
inline FilePtr open_file(const std::string& path, const char* mode = "r") {
  return FilePtr(std::fopen(path.c_str(), mode));
}

// Reads the next line the way fgets does into a buffer of `buffer_size`
// bytes: at most buffer_size - 1 characters, ending after the first newline,
// so a longer line arrives in several pieces. The text ends at its first NUL
// byte, as it would for C string functions. False at the end of the file.
bool read_buffered_line(std::FILE* file, std::string& line, std::size_t buffer_size = 4096);

// How a warning quotes a token of an input: a long one (of a garbled file)
// by its first 40 characters and "...".
std::string shown_token(std::string_view token);
// How a warning shows a value read: the shortest text that reads back as it
// (0, 2.5, 1e+41, inf, nan).
std::string number_text(double value);
