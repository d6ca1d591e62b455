// A pseudo-terminal set to stop the writes of background process groups
// ("stty tostop"), as the controlling terminal of a program a test runs:
// where the program, or what it starts, writes to it from a group that is
// not the terminal's foreground group, the writer is stopped unless it
// ignores SIGTTOU.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

class StoppingTerminal {
 public:
  // Opens the terminal; available() says whether the machine has one.
  StoppingTerminal();
  ~StoppingTerminal();
  StoppingTerminal(const StoppingTerminal&) = delete;
  StoppingTerminal& operator=(const StoppingTerminal&) = delete;

  bool available() const { return master_ >= 0; }

  // In a child of the test, before it runs the program: a session of its
  // own whose controlling terminal this is (its group the foreground group),
  // with the terminal as its standard streams. False when that failed.
  bool become_controlling_terminal_of_this_process() const;

  struct Ending {
    bool ended = false;  // false: still running after kHangLimit, then killed
    int status = 0;      // the wait status
    std::string screen;  // what the terminal showed
  };
  // In the test, after the fork: what the terminal shows until `child` has
  // ended; one still running after kHangLimit is taken for stopped for good
  // and killed, with its whole session.
  Ending watch(pid_t child);

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace test_support
