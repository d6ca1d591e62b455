#include "run/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "run/model.h"
#include "run/output_files.h"

namespace {

FatalExitHandler fatal_exit_handler = nullptr;

}  // namespace

void set_fatal_exit_handler(FatalExitHandler handler) { fatal_exit_handler = handler; }

void fatal_error(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  if (global_state != nullptr && global_state->current_input_file) {
    std::fprintf(stderr, "In file %s\n", global_state->current_input_file->c_str());
  }
  discard_open_output_files();
  if (fatal_exit_handler != nullptr) fatal_exit_handler();
  std::exit(1);
}

void fatal_error_bare(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  discard_open_output_files();
  if (fatal_exit_handler != nullptr) fatal_exit_handler();
  std::exit(1);
}

void print_message(const std::string& text) {
  if (global_state != nullptr && global_state->message_file != nullptr) {
    std::fputs(text.c_str(), global_state->message_file);
    std::fflush(global_state->message_file);
  }
  std::fputs(text.c_str(), stderr);
}

void log_progress(const std::string& text) {
  std::fputc('.', stderr);
  if (global_state != nullptr && global_state->log_file != nullptr) {
    std::fputs(text.c_str(), global_state->log_file);
    std::fflush(global_state->log_file);
  }
}

std::string strprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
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
