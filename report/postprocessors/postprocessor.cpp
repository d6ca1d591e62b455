/*
 * Chooses among HyperGraph, LSPOST and Pamview by curve_format, or none when post-processors are
 * not configured or the format is unset or none. postprocessor_directory gates the other three
 * functions. create_postprocessor_directory returns the PV.custom handle, which
 * write_and_run_postprocessor later takes. That function writes the files, runs the master script,
 * waits, and checks the promised images.
 */
#include "report/postprocessors/postprocessor.h"

#include <string>
#include <vector>

#include "report/output_directories.h"
#include "report/postprocessors/hypergraph.h"
#include "report/postprocessors/lspost.h"
#include "report/postprocessors/pamview.h"
#include "report/postprocessors/postprocessor_colors.h"
#include "report/postprocessors/scripts.h"
#include "run/model.h"
#include "run/output_names.h"

const char* postprocessor_directory() {
  // Without configuration there is no directory, whatever format is chosen.
  if (!global_state->postprocessor_configured) return nullptr;
  switch (global_state->parameters->curve_format) {
    case kCurveFormatHypergraph:
      return kHypergraphDirectory;
    case kCurveFormatLspost:
      return kLspostDirectory;
    case kCurveFormatPamview:
      return kPamviewDirectory;
    case kCurveFormatUnset:
    case kCurveFormatNone:
      break;
  }
  return nullptr;
}

void check_postprocessor_program() {
  // Only a configured post-processor needs a program.
  if (postprocessor_directory() == nullptr) return;
  switch (global_state->parameters->curve_format) {
    case kCurveFormatHypergraph:
      require_postprocessor_program(global_state->hypergraph_program);
      break;
    case kCurveFormatLspost:
      require_postprocessor_program(global_state->lspost_program);
      break;
    case kCurveFormatPamview:
      require_pamview_program();
      break;
    case kCurveFormatUnset:
    case kCurveFormatNone:
      break;
  }
}

std::optional<CreatedPvCustom> create_postprocessor_directory() {
  const char* directory = postprocessor_directory();
  if (directory == nullptr) return std::nullopt;
  create_output_directory(directory);
  // PV.custom is created only for Pamview, and only after its directory exists.
  if (global_state->parameters->curve_format != kCurveFormatPamview) return std::nullopt;
  return create_pv_custom();
}

void write_and_run_postprocessor(const std::optional<CreatedPvCustom>& pv_custom) {
  std::vector<std::string> images;
  switch (global_state->parameters->curve_format) {
    case kCurveFormatHypergraph: {
      warn_about_positional_colors(*global_state->colors);
      const std::string postscript = hypergraph_postscript_path();
      // HyperGraph passes "-p " as the path prefix and the PostScript path as the extra argument.
      // LSPOST uses "c=" with no extra argument. Pamview writes its own scripts.
      write_postprocessor_scripts(global_state->hypergraph_program, kHypergraphDirectory, "mvw", "-p ",
                                  postscript.c_str());
      write_hypergraph_files();
      images = hypergraph_images();
      run_master_script(master_file_path(kHypergraphDirectory, ".sh"), images);
      break;
    }
    case kCurveFormatLspost:
      warn_about_positional_colors(*global_state->colors);
      write_postprocessor_scripts(global_state->lspost_program, kLspostDirectory, "cfile", "c=", nullptr);
      write_lspost_files();
      images = lspost_images();
      run_master_script(master_file_path(kLspostDirectory, ".sh"), images);
      break;
    case kCurveFormatPamview:
      warn_about_positional_colors(*global_state->colors);
      write_pamview_files();
      images = pamview_images();
      run_master_script(master_file_path(kPamviewDirectory, ".sh"), images);
      // The move comes after the master script, so Pamview finds PV.custom in the working
      // directory while it runs.
      if (pv_custom) move_pv_custom(*pv_custom);
      break;
    case kCurveFormatUnset:
    case kCurveFormatNone:
      // Returning here skips the missing-image check, since no images were promised.
      return;
  }
  warn_about_missing_images(images);
}
