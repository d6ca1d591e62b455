#include "rating/corridor_files.h"

int read_corridor_files(Loadcase&) { return 0; }
