#pragma once

#include <string>

// Removes the output directories of an earlier run ("images", "html",
// "curves", "hypergraph", "lspost", "pamview") that exist as directories and
// are writable; a link of such a name is removed as a link, and any other
// file of such a name is left alone. When an input file of the run
// (run_input_files: the user's files and the installation's) lies inside one
// of them, the run ends with an error before anything is removed.
void remove_output_directories();

// Ends the run, before anything is removed or written, when anything but a
// directory or a link stands at the name of an output directory that the
// report will create: "Error: <name> exists and is not a directory; move it
// away". The file stays as it is. A directory there that this user may not
// write, which remove_output_directories keeps (empty or not), ends it with
// "Error: <name> is left from before and is not writable; remove it or run
// in another directory". A directory or link of an earlier run there must be
// removable whole by this user (decided without removing anything), else
// "Error: <name> is left from before and can't be removed; remove it or run
// in another directory".
void check_output_directory_name(const char* name);

// Ends the run, before anything is removed or written, when the results file
// named with -o is an output directory or lies inside one (which the run
// removes, with -p too): its path is followed link by link from the working
// directory, so "./html/../html/x" and a link to the working directory are
// caught.
void check_results_file_place(const std::string& results_file);

// Creates the output directory `name` (mode 0750) for the report and holds
// it open, so that the report's files go into this very directory
// (process/made_directories.h). It must be new, made by this run after the
// removal: a directory or link that could not be removed, or a directory
// that cannot be made or opened, ends the run, naming it, before anything is
// written into it.
void create_output_directory(const char* name);
