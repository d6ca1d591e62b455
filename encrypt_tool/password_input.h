// The password of zelk_encrypt read from standard input, so that it need not
// stand on the command line (where the process list and the shell history
// would show it).
#pragma once

#include <string>

// Reads one line from standard input and returns it without its line feed;
// an input without any byte gives the empty password. When standard input
// is a terminal, asks "Password: " on standard error and keeps echo off
// while the line is typed.
std::string read_password_from_stdin();
