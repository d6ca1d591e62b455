#pragma once

#include "run/model.h"

int rate_cross_correlation(Loadcase& loadcase);
