// One file of the report (page, curve file, command file, script): written
// whole or not at all.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "process/output_files.h"

// Which file of the run is written, which decides how a file that cannot be
// created or written is reported; every failure ends the run with exit code
// 1. Messages "to the message file" go there and to standard error, with the
// path, the reason the system gave (" (No space left on device)") and a line
// end on standard error and then "In file %s"; "standard error only" ones
// end with the reason and have no line end.
enum class OutputKind {
  // Curve files, command files, scripts and the table-sorting script:
  // "Error: Can't create file " to the message file.
  kReportFile,
  // The HTML main page: as a report file.
  kMainPage,
  // Loadcase, subcase, signal and print pages: "Error: File %s can't be
  // created" on standard error only.
  kOtherPage,
  // Pamview's "PV.custom": as the other pages.
  kPamviewSettings,
  // The results file: "Error: Can't write the results file " to the
  // message file.
  kResultsFile,
};

// Opens `path` for writing at construction (by default as a new file of the
// report, in the output directory the run made: see LinkAtName); any open,
// write or close error removes what was written and ends the run with the
// create message of its kind. Call close() to finish the file; until then a
// fatal error anywhere removes it, and so does destroying the writer without
// close().
class OutputFile {
 public:
  explicit OutputFile(std::string path, OutputKind kind = OutputKind::kReportFile,
                      LinkAtName link = LinkAtName::kRefused);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  void write(std::string_view text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Adds execute permission for everyone (chmod +x) before the close: for
  // scripts.
  void make_executable();
  // Flushes and closes; a failure removes the file and ends the run.
  void close();
  // Content that cannot be written in the file's layout: removes what was
  // written and ends the run with `message` (and "In file %s").
  [[noreturn]] void fail_with(const std::string& message);

  const std::string& path() const { return path_; }

 private:
  [[noreturn]] void fail();
  void discard();

  std::string path_;
  OutputKind kind_;
  std::FILE* file_ = nullptr;
  std::uint64_t output_id_ = 0;  // its entry in the list of open outputs
};

// The create message of a file of this `kind` at `path`, with the errno
// `reason` (none when 0); ends the run.
[[noreturn]] void report_create_failure(OutputKind kind, const std::string& path, int reason);

// A file that cannot be opened or written: `what` to the message file, `what`,
// the path and the errno `reason` (none when 0) to standard error; ends the
// run.
[[noreturn]] void fatal_file_error(const char* what, const std::string& path, int reason = 0);
