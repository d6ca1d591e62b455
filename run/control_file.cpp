#include "run/control_file.h"

void parse_control_file() {}
