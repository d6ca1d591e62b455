#include "rating/corridor_rating.h"

int rate_corridor(Loadcase&) { return 0; }
