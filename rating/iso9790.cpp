#include "rating/iso9790.h"

int rate_iso9790(Loadcase&) { return 0; }
