/*
 * Provides a pseudo-terminal with TOSTOP set, so a process group in the background that writes to
 * it is stopped by SIGTTOU. A forked child calls become_controlling_terminal_of_this_process, and
 * the parent then calls watch, which gathers all the child writes and its wait status.
 */
#include "tests/support/terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "tests/support/process.h"

namespace test_support {

StoppingTerminal::StoppingTerminal() {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    // With both ends -1, become_controlling_terminal_of_this_process fails at its first close, so
    // the child exits 127.
    master_ = slave_ = -1;
    return;
  }
  termios settings{};
  if (tcgetattr(slave_, &settings) == 0) {
    settings.c_lflag |= TOSTOP;
    tcsetattr(slave_, TCSANOW, &settings);
  }
}

StoppingTerminal::~StoppingTerminal() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool StoppingTerminal::become_controlling_terminal_of_this_process() const {
  // setsid makes a new session with no controlling terminal, which TIOCSCTTY needs; && stops at
  // the first failing step.
  return ::close(master_) == 0 && ::setsid() >= 0 && ::ioctl(slave_, TIOCSCTTY, 0) == 0 && ::dup2(slave_, 0) >= 0 &&
         ::dup2(slave_, 1) >= 0 && ::dup2(slave_, 2) >= 0 && ::close(slave_) == 0;
}

StoppingTerminal::Ending StoppingTerminal::watch(pid_t child) {
  ::close(slave_);
  slave_ = -1;
  Ending ending;
  const auto read_screen = [&](int wait_milliseconds) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, wait_milliseconds) <= 0) return false;
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) ending.screen.append(buffer, static_cast<std::size_t>(n));
    return n > 0;
  };
  const auto give_up = std::chrono::steady_clock::now() + kHangLimit;
  while (!ending.ended && std::chrono::steady_clock::now() < give_up) {
    read_screen(20);
    // Reading between the checks keeps the screen drained, so a child writing much is never held
    // by a full terminal.
    ending.ended = ::waitpid(child, &ending.status, WNOHANG) == child;
  }
  if (!ending.ended) {
    // The child leads its session: its process group is the session's id,
    // and whatever it started in groups of their own goes with the terminal.
    ::kill(-child, SIGKILL);
    ::kill(child, SIGKILL);
    ::waitpid(child, &ending.status, 0);
  }
  // Takes what remains without waiting, up to the first empty or failed read.
  while (read_screen(0)) {
  }
  return ending;
}

}  // namespace test_support
