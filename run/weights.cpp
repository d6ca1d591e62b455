#include "run/weights.h"

int check_weight_factors(Loadcase&) { return 0; }
void check_loadcase_weights() {}
