#include "report/results_file.h"

int write_results_file() { return 0; }
