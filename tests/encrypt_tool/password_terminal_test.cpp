// zelk_encrypt reading its password on a terminal: asked for, not echoed,
// and the terminal's echo is back afterwards.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {

// Reads from the terminal's master side until `until` appears, the program
// closes its side, or the program seems hung.
std::string read_screen(int master, std::string screen, const std::string& until) {
  const auto deadline = std::chrono::steady_clock::now() + test_support::kHangLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    // This is checked before each read, so text already in the passed-in screen returns at once.
    // An empty until never matches, so reading goes on until the terminal closes or the deadline
    // passes.
    if (!until.empty() && screen.find(until) != std::string::npos) break;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // the program closed the terminal
    screen.append(buffer, static_cast<std::size_t>(n));
  }
  return screen;
}

TEST(PasswordTerminal, EchoIsOffWhileThePasswordIsTyped) {
  // The wait is bounded by test_support::kHangLimit; poll waits at most 100 ms, so the deadline is
  // checked again even when no output arrives.
  test_support::TempDir work;
  const fs::path data = test_support::test_data_dir() / "crypt";
  fs::copy_file(data / "parameters.txt", work / "parameters.txt");

  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no pseudo-terminal on this machine";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The slave becomes the program's standard input, output and error. The child drops its copy of
  // the master, so only the parent holds it.
  for (int fd = 0; fd < 3; ++fd) posix_spawn_file_actions_adddup2(&actions, slave, fd);
  posix_spawn_file_actions_addclose(&actions, master);
  // The program runs in the temporary directory, so the relative file names in argv resolve there.
  posix_spawn_file_actions_addchdir_np(&actions, work.path().c_str());

  std::vector<std::string> argv_text{ZELK_ENCRYPT_BINARY, "-e", "parameters.txt", "made.enc", "-"};
  std::vector<char*> argv;
  // argv points into argv_text's strings, which stay alive until posix_spawn has returned.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  // The environment carries only PATH and whichever sanitizer options are set here; unset names
  // are left out.
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env_text.push_back(std::string(name) + "=" + value);
  }
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv_text[0].c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Type only once the prompt shows, that is once echo is off.
  std::string screen = read_screen(master, "", "Password: ");
  ASSERT_NE(screen.find("Password: "), std::string::npos) << screen;
  const std::string typed = "Zelk pw 9\n";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));

  int status = 0;
  // Waits for the program to exit, calling waitpid again whenever it reports an error.
  while (waitpid(pid, &status, 0) < 0) {
  }
  termios after{};
  // These settings are read through the parent's slave descriptor after the program has exited, so
  // they are what the program left on the terminal.
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  // With the parent's slave closed and the program gone, reading the master stops returning data.
  // The empty target then drains whatever output remains.
  close(slave);
  screen = read_screen(master, screen, "");
  close(master);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
  EXPECT_EQ(screen.find("Zelk pw"), std::string::npos) << screen;
  EXPECT_NE(after.c_lflag & ECHO, 0u) << "echo stays off";
  EXPECT_EQ(test_support::read_file(work / "made.enc"), test_support::read_file(data / "parameters.enc"));
}

}  // namespace
