#include "channel/diadem.h"

// Not a DIAdem header file until the reader exists.
int diadem_scan_file(const char*) { return 101; }
