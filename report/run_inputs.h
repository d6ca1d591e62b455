// The files a run reads, and the guard that no file the run writes is one
// of them.
#pragma once

#include <string>
#include <vector>

// Every file this run reads or has read, as the run names them: the control
// file, the parameter file, the data and corridor files, the files those
// name in turn (ISO-MME channel files, DIAdem data files), and the files of
// the installation that exist (configuration, output units, name mapping,
// the HTML templates and the table-sorting script).
std::vector<std::string> run_input_files();

// Ends the run before anything is removed or written when the results file,
// the encrypted results file (when one will be written) or the HTML main
// page is one of the run's input files: the same file by device and inode
// after every link is resolved, so "./run.ctl", a symbolic link and a hard
// link are all caught. At the run's own fixed names ("result_zelk.txt"
// without -o, "result_zelk.enc") a link is replaced rather than followed:
// only an input whose one name that is counts.
void check_outputs_spare_inputs();
