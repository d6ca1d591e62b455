#pragma once

// The zelk program: start-up, control file, the fixed phase sequence and the
// end of the run. Returns the exit code of a normal end (0, or 1 when
// zelk.log or zelk.msg missed a write); fatal errors end the process where
// they happen.
int zelk_main(int argc, char** argv);

// Reads the configuration, output-unit, name-mapping and control files of the
// run that `global_state` names (control file and installation path set,
// options read). Nothing is written.
void read_run_inputs();
// Rates the run that read_run_inputs read, up to the total rating. Nothing
// is written.
void rate_run();
// Both of them.
void read_and_rate_run();
