#pragma once

#include "run/model.h"

// Placeholder: will draw the images of every signal. It draws nothing yet
// and returns 0.
int render_all_images(GlobalState& state);
