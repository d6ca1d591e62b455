// Whether a PNG image is whole, as the handler of the ending signals must
// tell it: an image that a started program was writing when the run was
// ended is removed (process/started_programs.h).
#pragma once

// True when the file open at `fd` is a regular file that holds the PNG
// signature and then chunks, each within the file, up to an IEND chunk that
// ends the file: a picture cut short anywhere is not whole. The chunks'
// contents and check sums are not read. Async-signal-safe (fstat, pread).
bool is_whole_png(int fd);
