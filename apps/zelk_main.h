#pragma once

// The zelk program: start-up, control file, the fixed phase sequence and the
// end of the run. Returns the exit code of a normal end (0); fatal errors end
// the process where they happen.
int zelk_main(int argc, char** argv);
