// The programs a run starts: the post-processor's master script, which it
// waits for, and the browser, which it does not. Each is started by
// posix_spawn with an argument vector, so no shell sees a name or a path,
// and gets SIGXFSZ back at its default, whatever the run itself does with it.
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
bool run_program_and_wait(const std::vector<std::string>& argv);

// Starts `argv` (argv[0] looked up on PATH) with the run's standard streams
// and goes on without waiting for it.
void start_program(const std::vector<std::string>& argv);
