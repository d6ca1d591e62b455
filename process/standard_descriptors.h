// Standard input, output and error as the run finds them.
#pragma once

// Opens "/dev/null" onto each of the descriptors 0, 1 and 2 that the run was
// started without, so that no file the run opens takes the place of one:
// progress dots and messages for standard error would otherwise go into
// that file. Call it first, before anything is opened.
void open_closed_standard_descriptors();
