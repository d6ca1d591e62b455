// How fatal errors, warnings and progress reach the user.
#pragma once

#include <string>

// Message and newline on standard error, then "In file %s" while an input
// file is current (and the lines of close_run_files for a run file that
// missed a write); removes every output file still open
// (process/output_files.h) and ends the process with exit code 1.
[[noreturn]] void fatal_error(const std::string& message);
// The text alone on standard error (no line end, no "In file"); ends the
// process with exit code 1 like fatal_error.
[[noreturn]] void fatal_error_bare(const std::string& text);

// The fuzz targets read many inputs in one process: they install a handler
// that ends only the current input (by throwing) where a fatal error would
// end the process. It must not return. Normal runs never install one.
using FatalExitHandler = void (*)();
void set_fatal_exit_handler(FatalExitHandler handler);

// Text unchanged to "zelk.msg" (when open) and standard error.
void print_message(const std::string& text);
// One '.' on standard error; the text to "zelk.log" (when open), flushed.
void log_progress(const std::string& text);
// Text unchanged to "zelk.msg" alone (when open), flushed.
void write_message_file(const std::string& text);

// The last line of the log at the normal end of a run: closes "zelk.msg",
// then logs "Zelk successful terminated" when both files took every write,
// else "Zelk terminated with exit code 1: warnings of this run could not be
// written to zelk.msg" (or "progress ... to zelk.log"), the exit code that
// close_run_files will return.
void log_run_end();

// The end of a run: closes "zelk.msg" and "zelk.log" (those open) and, for
// each of them that missed a write, says so on standard error: "Error:
// Warnings of this run could not be written to zelk.msg (<reason>)" or
// "Error: Progress of this run could not be written to zelk.log (<reason>)".
// Returns `exit_code`, or 1 when one of them missed a write. A fatal error
// says the same after its message.
int close_run_files(int exit_code);

// printf into a std::string (C locale; the formats are the system's own).
std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
