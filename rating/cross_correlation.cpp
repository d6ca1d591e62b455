#include "rating/cross_correlation.h"

int rate_cross_correlation(Loadcase&) { return 0; }
