// The curve callback of the channel library: one Curve per delivered
// (time channel, data channel) pair, collected in global_state->channel_curves.
#pragma once

#include "channel/diadem.h"

// Appends the curve of the pair and returns 1; 0 (nothing added) when a
// channel is missing or the data channel has no name. `index` is not used.
int add_channel_curve(const DiademChannel* x, const DiademChannel* y, int index);
