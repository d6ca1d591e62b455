// The end of a run that has run out of memory.
#pragma once

// Ends the run with "Error: Can't allocate memory !" when the C++ allocator
// runs out of memory, so that std::vector and std::string growth fails the
// way the program's own allocation helpers do: the output files still open
// are removed first (process/output_files.h).
void install_out_of_memory_handler();
