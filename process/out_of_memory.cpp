#include "process/out_of_memory.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "process/output_files.h"

void install_out_of_memory_handler() {
  std::set_new_handler([] {
    static const char message[] = "Error: Can't allocate memory !\n";
    std::fwrite(message, 1, sizeof message - 1, stderr);
    // Like every failed run: no output stays half-written. The files go
    // before the flush, which would add their buffered text.
    discard_open_output_files();
    std::fflush(nullptr);
    std::_Exit(1);
  });
}
