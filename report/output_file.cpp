/*
 * Writes one report file through the open-output list: the constructor opens it, write and printf
 * report any failure through fail, and close finishes it. Any failure or a destructor without
 * close discards the file. report_create_failure picks the error message by the file's kind.
 */
#include "report/output_file.h"

#include <cerrno>
#include <cstdarg>

#include "process/error_reason.h"
#include "run/messages.h"

void report_create_failure(OutputKind kind, const std::string& path, int reason) {
  // The cases that don't break call functions that never return, so none falls through; report
  // files and the main page get the message after the switch.
  switch (kind) {
    case OutputKind::kOtherPage:
    case OutputKind::kPamviewSettings:
      fatal_error_bare(strprintf("Error: File %s can't be created", path.c_str()) + error_reason(reason));
    case OutputKind::kResultsFile:
      fatal_file_error("Error: Can't write the results file ", path, reason);
    case OutputKind::kReportFile:
    case OutputKind::kMainPage:
      break;
  }
  fatal_file_error("Error: Can't create file ", path, reason);
}

void fatal_file_error(const char* what, const std::string& path, int reason) {
  // Only `what` goes to the message file; standard error also gets the path and the reason.
  write_message_file(what);
  fatal_error(what + path + error_reason(reason));
}

OutputFile::OutputFile(std::string path, OutputKind kind, LinkAtName link) : path_(std::move(path)), kind_(kind) {
  const OpenOutput output = open_output_file(path_, link);
  file_ = output.file;
  output_id_ = output.id;
  // errno is read straight after the failed open, before anything else can change it.
  if (file_ == nullptr) report_create_failure(kind_, path_, errno);
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view text) {
  if (text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail();
}

void OutputFile::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(file_, format, args);
  va_end(args);
  if (written < 0) fail();
}

void OutputFile::close() {
  if (file_ == nullptr) return;
  // file_ is cleared first, so neither the destructor nor a fatal error's cleanup acts on it
  // again.
  file_ = nullptr;
  // A failed close has removed the file.
  if (!close_output_file(output_id_)) report_create_failure(kind_, path_, errno);
}

void OutputFile::discard() {
  if (file_ == nullptr) return;
  file_ = nullptr;
  // No partial file stays under the name; a device (such as /dev/full) is left alone.
  discard_output_file(output_id_);
}

void OutputFile::make_executable() {
  if (file_ != nullptr) make_output_file_executable(output_id_);
}

void OutputFile::fail() {
  // errno is saved before discard, which may change it.
  const int reason = errno;
  discard();
  report_create_failure(kind_, path_, reason);
}

void OutputFile::fail_with(const std::string& message) {
  discard();
  fatal_error(message);
}
