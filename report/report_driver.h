#pragma once

// Everything the run writes after the results file: the output directories
// "curves", "html" and "images", the table-sorting script, the curve files,
// the HTML pages, and then the images (or the post-processor's files).
// Ends the run when a file cannot be written, with one exception: a built-in
// image that cannot be drawn or written is a warning, and the run goes on
// (plot/render.h).
void write_report_outputs();

// Before the rating, and so before the previous report is removed: ends the
// run when a file other than a directory or link stands at the name of an
// output directory the report will create, or such a directory or link of an
// earlier run cannot be removed whole, when a page template that the report
// will use cannot be read (with the message its page would give), or when
// the chosen post-processor has no program (with its scripts' message).
void check_report_can_be_written();
