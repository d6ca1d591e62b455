#include "rating/read_curves.h"

int read_loadcase_curves(Loadcase&) { return 0; }
