/*
 * Defines the run-wide state pointer; it starts null, which the message functions check before
 * use.
 */
#include "run/model.h"

GlobalState* global_state = nullptr;
