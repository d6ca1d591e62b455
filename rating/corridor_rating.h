#pragma once

#include "run/model.h"

int rate_corridor(Loadcase& loadcase);
