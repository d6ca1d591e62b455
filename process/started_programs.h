// The programs a run starts: the post-processor's master script, which it
// waits for, and the browser, which it does not. Each is started by
// posix_spawn with an argument vector, so no shell sees a name or a path,
// and gets SIGXFSZ back at its default, whatever the run itself does with it,
// and SIGTTOU ignored, so that its writes to a terminal set to "stty tostop"
// do not stop it (nor the run that waits for it).
// Each gets the environment the run started with, not what the run set for
// itself since (the renderer's settings for Mesa).
#pragma once

#include <string>
#include <vector>

// Keeps a copy of the process environment for the programs the run starts:
// the first thing the entry does. Without it they get the environment as it
// stands when they start.
void keep_start_environment();

// Runs `argv` (argv[0] a path) with standard input from /dev/null and the
// run's own standard output and error, and waits for it to end. False when
// it could not be started.
//
// It runs in a process group of its own, which the run stands for: an
// ending signal (process/ending_signals.h) that comes while it runs is passed
// on to the whole group, and the run ends only when the group is gone, so
// that nothing the program started writes on after the run. `png_images` are
// the PNG images that it makes, as report files (process/made_directories.h):
// after an ending signal, from its start to the end of the run, each of them
// that is not whole is removed from the directory the run made for it. Once the program
// has ended, what is left in its group (a browser that a script starts in the
// background) is no longer the run's.
bool run_program_and_wait(const std::vector<std::string>& argv, const std::vector<std::string>& png_images);

// Starts `argv` (argv[0] looked up on PATH) with the run's standard streams
// and goes on without waiting for it.
void start_program(const std::vector<std::string>& argv);

// For the handler of the ending signals, with async-signal-safe calls only:
// passes `signal_number` on to the group of the program that the run waits
// for and waits until the group is gone, then removes every image of
// run_program_and_wait that is not a whole PNG. SIGCONT follows the signal,
// so that a member that is stopped acts on it too. A member still there 5 s
// after the signal gets SIGKILL; one that outlives that too by 5 s (stuck in
// the kernel) is left, and the run ends without it.
void end_started_programs_at_signal(int signal_number);
