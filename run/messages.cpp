/*
 * Routes the run's messages to standard error, zelk.msg and zelk.log through global_state, and
 * ends the run on fatal errors. Write and close failures on the two run files do not stop the run;
 * the first errno of each is kept in global_state's error fields. At the end, and on a fatal exit,
 * those failures are named on standard error, and at the end they turn a zero exit code into 1.
 * Each fatal path discards open output files and calls the optional handler before exit(1).
 */
#include "run/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "process/output_files.h"
#include "run/model.h"

namespace {

FatalExitHandler fatal_exit_handler = nullptr;

// Writes and flushes `text`; the first failure is kept in `error`, and the
// run goes on (its end reports it).
void write_run_file(std::FILE* file, const std::string& text, int& error) {
  if (file == nullptr) return;
  const bool written = std::fputs(text.c_str(), file) >= 0;
  // errno is saved before fflush can change it, so a failed fputs reports its own error and a
  // failed fflush reports fflush's.
  const int write_error = errno;
  if (std::fflush(file) == 0 && written) return;
  if (error == 0) error = written ? errno : write_error;
}

// A failed close is a missed write too: what was buffered may be lost.
void close_run_file(std::FILE*& file, int& error) {
  if (file == nullptr) return;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  // Nulled even when fclose fails, so a later close or write skips the file.
  file = nullptr;
}

void report_unrecorded(const char* what, const char* name, int error) {
  if (error == 0) return;
  std::fprintf(stderr, "Error: %s of this run could not be written to %s (%s)\n", what, name, std::strerror(error));
}

bool run_file_missed_write() {
  return global_state != nullptr && (global_state->message_file_error != 0 || global_state->log_file_error != 0);
}

// True when a run file missed a write (each is named on standard error).
bool report_unrecorded_run_files() {
  if (global_state == nullptr) return false;
  report_unrecorded("Warnings", "zelk.msg", global_state->message_file_error);
  report_unrecorded("Progress", "zelk.log", global_state->log_file_error);
  return run_file_missed_write();
}

}  // namespace

void set_fatal_exit_handler(FatalExitHandler handler) { fatal_exit_handler = handler; }

void fatal_error(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // The input file being read, if any, is named after the message so the error can be traced.
  if (global_state != nullptr && global_state->current_input_file) {
    std::fprintf(stderr, "In file %s\n", global_state->current_input_file->c_str());
  }
  report_unrecorded_run_files();
  discard_open_output_files();
  if (fatal_exit_handler != nullptr) fatal_exit_handler();
  std::exit(1);
}

// Unlike fatal_error, adds no newline and no input file name; a newline is added only when a
// run-file report follows.
void fatal_error_bare(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  if (run_file_missed_write()) {
    std::fputc('\n', stderr);
    report_unrecorded_run_files();
  }
  discard_open_output_files();
  if (fatal_exit_handler != nullptr) fatal_exit_handler();
  std::exit(1);
}

void print_message(const std::string& text) {
  write_message_file(text);
  std::fputs(text.c_str(), stderr);
}

void write_message_file(const std::string& text) {
  if (global_state == nullptr) return;
  write_run_file(global_state->message_file, text, global_state->message_file_error);
}

void log_progress(const std::string& text) {
  // A dot goes to standard error for every progress line, even before global_state exists.
  std::fputc('.', stderr);
  if (global_state == nullptr) return;
  write_run_file(global_state->log_file, text, global_state->log_file_error);
}

void log_run_end() {
  if (global_state == nullptr) return;
  // What zelk.msg missed is known only once it is closed.
  close_run_file(global_state->message_file, global_state->message_file_error);
  // Only one end line is written; a zelk.msg failure is named in preference to a zelk.log one.
  if (global_state->message_file_error != 0) {
    log_progress("Zelk terminated with exit code 1: warnings of this run could not be written to zelk.msg\n");
  } else if (global_state->log_file_error != 0) {
    log_progress("Zelk terminated with exit code 1: progress of this run could not be written to zelk.log\n");
  } else {
    log_progress("Zelk successful terminated\n");
  }
}

int close_run_files(int exit_code) {
  if (global_state == nullptr) return exit_code;
  close_run_file(global_state->message_file, global_state->message_file_error);
  close_run_file(global_state->log_file, global_state->log_file_error);
  // A zero exit code becomes 1 when either file missed a write; a nonzero code passes through.
  return report_unrecorded_run_files() ? 1 : exit_code;
}

std::string strprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // A copy of the arguments measures the length, since a va_list is used up once read; the second
  // call writes into a string resized to that length, with one extra byte for vsnprintf's
  // terminator, and a length of 0 or below gives an empty text.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}
