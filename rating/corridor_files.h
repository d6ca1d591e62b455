#pragma once

#include "run/model.h"

int read_corridor_files(Loadcase& loadcase);
