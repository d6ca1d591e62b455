// The built-in images of the report: for every signal a large and a small
// PNG image of each view, drawn off-screen.
#pragma once

#include "run/model.h"

// Draws the images of every signal into "images/". Image problems
// are notices on standard error and never stop the run. One '.' per signal
// goes to standard error.
void render_all_images(GlobalState& state);
