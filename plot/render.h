// The built-in images of the report: for every signal a large and a small
// PNG image of each view, drawn off-screen.
#pragma once

#include "run/model.h"

// Draws the images of every signal into "images/". Image problems never
// stop the run: each image that is not written gets a warning (zelk.msg and
// standard error) beside the renderer's and the file's notices, and the
// phase closes with "Warning: N of M images were not written". One '.' per
// signal goes to standard error.
void render_all_images(GlobalState& state);

// The close of an image phase in which images were not made (by the
// renderer or a post-processor): "Warning: N of M images were not written";
// nothing when every image was made.
void warn_images_not_written(int not_written, int meant);
