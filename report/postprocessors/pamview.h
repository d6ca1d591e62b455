// Pamview scripts and command files (".cmdf"), and its settings file
// "PV.custom".
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/output_file.h"
#include "run/model.h"

// "PV.custom" as this run created it. It stays among the open outputs
// (process/output_files.h) until Pamview has run, so that a run that ends with
// an error removes it as it removes every unfinished output; its device and
// inode tell it from a file that the user saves under the name meanwhile.
struct CreatedPvCustom {
  std::uint64_t output_id = 0;
  dev_t device = 0;
  ino_t inode = 0;
};

// Writes "PV.custom" (the window size of the large images) into the working
// directory unless a file of that name is there; the file when it wrote one.
std::optional<CreatedPvCustom> create_pv_custom();
// Closes the "PV.custom" that this run created and moves it into "pamview",
// while the name still leads to it: a file the user put in its place stays.
void move_pv_custom(const CreatedPvCustom& created);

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
