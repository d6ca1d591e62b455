#pragma once

// Removes the output directories of an earlier run ("images", "html",
// "curves", "hypergraph", "lspost", "pamview") that exist as directories and
// are writable; a link of such a name is removed as a link, and any other
// file of such a name is left alone. When an input file of the run
// (run_input_files: the user's files and the installation's) lies inside one
// of them, the run ends with an error before anything is removed.
void remove_output_directories();

// Creates the output directory `name` (mode 0750). An existing directory
// stays; a failure shows later, when a file inside cannot be created.
void create_output_directory(const char* name);
