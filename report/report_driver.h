#pragma once

// Placeholder: will write the curve files, HTML pages and images of the run.
// It writes nothing yet.
void write_report_outputs();
