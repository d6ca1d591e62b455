// Whether an output could be opened, told before the run goes on to what it
// would lose if it could not: nothing is opened, created or changed.
#pragma once

#include <string>

#include "process/output_files.h"

// The errno that opening `path` for writing as `link` says
// (open_output_file) would meet, foreseen from what stands at the name and
// from the permissions of the process's user; 0 when none is foreseen.
// Nothing is opened: a named pipe keeps waiting for its reader until the
// output is written, and a device is not woken. A name that does not exist
// needs a directory the user may add to, where the name (or, given with -o,
// the last link on the way) leads; at the run's own names a link or a file
// with other hard links is replaced, which needs the same. A descriptor the
// shell opened must be open for writing. What cannot be foreseen (a full
// disk, a name taken meanwhile) still ends the run when it is met.
int foreseen_opening_error(const std::string& path, LinkAtName link);
