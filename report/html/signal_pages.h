// The signal pages: images, parameters, ratings and legend of one signal.
#pragma once

#include <string>

#include "report/html/template_fill.h"
#include "run/model.h"
#include "run/output_names.h"

// The colour attribute value of a colour index, double quotes included:
// "blue", "green", "red", "black" for the named indexes (-5, -4, -3, -6 and
// -2), "#rrggbb" for an entry of the colour table, "black" for any other.
std::string html_colour_text(const ColorConfig& colors, int index);

// A time of the interval, the time shift and the delta range: 0 below 1e-6,
// one decimal when the output times are milliseconds, else four.
std::string time_text(double time, bool milliseconds);
// Whether the output time unit is the millisecond.
bool output_times_in_milliseconds(const GlobalState& state);

// The legend rows of a signal of `record`.
std::string legend_rows(const GlobalState& state, const Loadcase& record, int signal_index);

// Keywords of the signal page of the signal at `place`, which `record` holds.
PageKeywords signal_page_keywords(const GlobalState& state, const Loadcase& record, const SignalPlace& place);
