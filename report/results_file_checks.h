// Where the results go, checked before the rating, while the earlier results
// and report are still there: a run that could not write its results stops
// before it removes anything.
#pragma once

// Ends the run when the results file (-o, or "result_zelk.txt") cannot be
// written where it is to go:
// - named with -o, it is the run's own "zelk.log" or "zelk.msg" by whatever
//   name reaches the open file ("./zelk.log", a link to it, "/dev/fd/3"):
//   "Error: Results file <name> given with -o is the run's own zelk.log;
//   choose another name";
// - it cannot be opened for writing (foreseen_opening_error,
//   process/opening_check.h): "Error: Can't write the results file <name>
//   (<reason>)", and "Error: Can't write the results file " to the message
//   file.
// With -p too: the results are written all the same.
void check_results_file();

// In a run whose global parameters came from an encrypted parameter file,
// the same for "result_zelk.enc", written after the results file: the
// results file named with -o may not be written there, since the encrypted
// results would replace it ("... is the run's own result_zelk.enc ..."),
// and "Error: Can't write the encrypted results file result_zelk.enc
// (<reason>)" when it cannot be opened. Nothing to do in other runs.
void check_encrypted_results_file();
