// The report's output directories ("curves", "html", "images" and the
// post-processor's) as this run made them: each is opened right after it is
// made and held open for the rest of the run, and every file of the report
// is opened, read, moved and removed relative to that descriptor. A
// directory that someone renames, or replaces by a link to another one,
// while the run writes keeps receiving the run's files; the other directory
// is never written into.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Makes the directory `name` in the working directory (mode 0750) and opens
// it, not through a link. False with errno when either fails: EEXIST when
// something already stands at the name; ELOOP or ENOTDIR when the new
// directory was replaced before it could be opened.
bool make_output_directory(const std::string& name);

// Where a file of the report is: a directory descriptor and the name in it.
struct PlaceInDirectory {
  int directory = -1;  // AT_FDCWD for a name in the working directory
  std::string name;
};

// The place of a report file's path: "images/x.png" is "x.png" in the
// directory "images" that this run made; a path without a directory, or an
// absolute one, is taken as it stands. None, with errno ENOENT, for a
// relative path into any other directory: the run writes only into the
// directories it made.
std::optional<PlaceInDirectory> report_file_place(std::string_view path);

// Opens a report file of `path` (see report_file_place) with `flags` and
// O_CLOEXEC; -1 with errno when it fails.
int open_report_file(std::string_view path, int flags, int mode = 0);

// Closes the directories made so far and forgets them: for tests, which
// make them again in another working directory. No file in them may still
// be open.
void forget_made_directories();
