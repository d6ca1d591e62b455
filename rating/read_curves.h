#pragma once

#include "run/model.h"

int read_loadcase_curves(Loadcase& loadcase);
