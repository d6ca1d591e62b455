#include "report/output_directories.h"

void remove_output_directories() {}
