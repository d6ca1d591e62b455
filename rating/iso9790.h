#pragma once

#include "run/model.h"

void rate_iso9790(Loadcase& loadcase);
