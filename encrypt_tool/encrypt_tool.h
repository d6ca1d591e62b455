#pragma once

// The program zelk_encrypt: installs the handlers of the signals that end
// it, then runs encrypt_tool_command; returns the exit code.
int encrypt_tool_main(int argc, char** argv);

// The command line of zelk_encrypt, leaving the process's signal handling
// as it is (a fuzzer that runs it has handlers of its own); returns the exit
// code.
int encrypt_tool_command(int argc, char** argv);
