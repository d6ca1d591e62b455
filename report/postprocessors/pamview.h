// Pamview scripts and command files (".cmdf"), and its settings file
// "PV.custom".
#pragma once

#include <string>
#include <vector>

#include "report/output_file.h"
#include "run/model.h"

// Writes "PV.custom" (the window size of the large images) into the working
// directory unless a file of that name is there; true when it wrote one.
bool create_pv_custom();
// Moves a "PV.custom" that this run created into "pamview".
void move_pv_custom();

// "UNITNAME: ... system": the unit-system letters of the output units.
std::string pamview_unit_line(const SignalTypeTable& types);

void write_pamview_plot_header(OutputFile& file, const Loadcase& record, const Signal& signal,
                               const std::string& curve_file, const std::string& abscissa_label,
                               const std::string& ordinate_label, double xmin, double xmax);
void write_pamview_curve(OutputFile& file, const std::string& name, int number, const std::string& color);

// Ends the run with "Error: Environement variable PAMVIEW not set!" when
// zelk.cfg names no Pamview program.
void require_pamview_program();

// "pamview/master.sh", "pamview/loadcase_%d.sh" for every loadcase and two
// command files for every rated signal (a loadcase's own, or its
// subloadcases').
void write_pamview_files();
// The images that the Pamview command files print.
std::vector<std::string> pamview_images();
