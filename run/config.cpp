#include "run/config.h"

#include "run/model.h"

void read_config_file() { global_state->colors = std::make_unique<ColorConfig>(); }
