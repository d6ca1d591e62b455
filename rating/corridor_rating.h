#pragma once

#include "run/model.h"

void rate_corridor(Loadcase& loadcase);
