/*
 * Reads the zelk_encrypt password as one line of standard input; when that input is a terminal,
 * EchoOff hides the typing for the prompt's scope and puts back the saved terminal settings on
 * leaving it.
 */
#include "encrypt_tool/password_input.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Turns the terminal's echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // The destructor restores the settings only when echo was really switched off, so a descriptor
    // whose settings can't be read is left alone.
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

std::string read_line(std::FILE* in) {
  std::string line;
  // Input that ends without a line feed still gives the bytes read so far.
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line += static_cast<char>(c);
  return line;
}

}  // namespace

std::string read_password_from_stdin() {
  if (isatty(STDIN_FILENO) == 0) return read_line(stdin);

  std::string password;
  {
    EchoOff echo_off(STDIN_FILENO);
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    password = read_line(stdin);
  }
  // The typed line end was not echoed.
  std::fputs("\n", stderr);
  return password;
}
