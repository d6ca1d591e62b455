#pragma once

// Curve files, HTML pages and images of the run.
void write_report_outputs();
