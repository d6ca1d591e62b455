#pragma once

// Writes the results file; returns 0.
int write_results_file();
