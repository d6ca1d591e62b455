#include "plot/render.h"

int render_all_images(GlobalState&) { return 0; }
