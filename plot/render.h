#pragma once

#include "run/model.h"

// Draws the images of every signal; returns 0.
int render_all_images(GlobalState& state);
