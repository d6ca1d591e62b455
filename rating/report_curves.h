// Curves that, once the corridor rating has run, only the report reads.
#pragma once

#include "run/model.h"

// Releases the points of the tests' curves (as read and on the grid), of the
// corridors and of the corridor files' curves of `record`. The
// cross-correlation and total ratings read only the mean and the simulation
// curves, so a run without report outputs calls this after the corridor
// rating: the next loadcase reuses the memory instead of asking the system
// for more. The records, their headers and the simulation's curves stay.
void release_report_curves(Loadcase& record);
