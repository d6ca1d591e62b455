#pragma once

// The command line of zelk_encrypt; returns the exit code.
int encrypt_tool_main(int argc, char** argv);
