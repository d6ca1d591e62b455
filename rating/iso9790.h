#pragma once

#include "run/model.h"

int rate_iso9790(Loadcase& loadcase);
