#pragma once

#include "run/model.h"

void rate_cross_correlation(Loadcase& loadcase);
