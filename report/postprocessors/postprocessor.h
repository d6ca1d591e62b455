// The report's road through an outside post-processor: its directory, its
// scripts and command files, the run of its master script and the check of
// the images it was to make.
#pragma once

#include <optional>

#include "report/postprocessors/pamview.h"

// The directory of the post-processor that OUTPUT_FORMAT chooses when
// "zelk.cfg" configures post-processors ("hypergraph", "lspost" or
// "pamview"); null when the run has none.
const char* postprocessor_directory();

// Ends the run, with the message its scripts would give, when the chosen
// post-processor has no program in "zelk.cfg".
void check_postprocessor_program();

// Creates the directory of the post-processor that OUTPUT_FORMAT chooses
// ("hypergraph", "lspost" or "pamview"; nothing when the run has none); for
// Pamview also "PV.custom" when the working directory has none: the file
// when this run created it.
std::optional<CreatedPvCustom> create_postprocessor_directory();

// Writes the chosen post-processor's scripts and command files, runs its
// master script and waits for it, moves a "PV.custom" that this run created
// into "pamview", and warns about every promised image that is missing.
void write_and_run_postprocessor(const std::optional<CreatedPvCustom>& pv_custom);
