// ISO9790 rating of the mean test curve against the limits of a corridor
// file: 10, 5 or 0 per signal.
#pragma once

#include "run/model.h"

// For every signal of the loadcase or subloadcase (method ISO9790), with the
// limit curves that read_corridor_files prepared in
// Signal::corridor_file_curves, by Signal::y_norm_mode: corridor (the mean
// within the two limits widened by Signal::small_threshold; the evaluation
// interval becomes the limits' time span), peak (the peak within a band or a
// time window, Signal::iso_time_window), or a lower / upper peak limit with
// or without the 5-point step. Stores the result in Signal::corridor_rating
// and logs each signal. Warns through print_message and rates 0 when no
// point of the mean curve lies in the evaluation interval. A signal without
// corridor curves ends the run.
void rate_iso9790(Loadcase& loadcase);
