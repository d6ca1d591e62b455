#pragma once

// Removes the output directories of an earlier run.
void remove_output_directories();
