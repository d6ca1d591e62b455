#pragma once

// Everything the run writes after the results file: the output directories
// "curves", "html" and "images", the table-sorting script, the curve files,
// the HTML pages, and then the images (or the post-processor's files).
// Ends the run when a file cannot be written.
void write_report_outputs();
