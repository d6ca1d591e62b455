#pragma once

// Removes the output directories of an earlier run ("images", "html",
// "curves", "hypergraph", "lspost", "pamview") that exist and are writable.
// When an input file of the run (the control file, the parameter file, a
// data file or a corridor file) lies inside one of them, the run ends with
// an error before anything is removed.
void remove_output_directories();
