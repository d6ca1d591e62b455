// Reading the installation's page templates and writing finished pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/output_file.h"
#include "run/model.h"

// The installation's directory of page templates and the table-sorting
// script, below the installation path.
inline constexpr const char* kTemplateDirectory = "html";
// "<installation>/html/<name>".
std::string template_path(const std::string& name);
// A whole file as it is; nullopt when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::string& path);

// Whose template cannot be read, which decides how it is reported; both end
// the run.
enum class TemplateFailure {
  // The main page: "Template file can't be opened: " to the message file
  // and standard error, the path and a line end on standard error, then
  // "In file %s".
  kMainPage,
  // Every other page: "Template file %s can't be opened" on standard error
  // only.
  kOtherPage,
};
// The template's text, or the end of the run.
std::string read_template(const std::string& name, TemplateFailure failure);

// Writes a finished page under "html/" whole; any failure ends the run with
// the create message of its `kind`.
void write_page(const std::string& name, std::string_view text, OutputKind kind);

// The run's parameters and colours, or empty ones when the run has none.
const GlobalParameters& report_parameters(const GlobalState& state);
const ColorConfig& report_colors(const GlobalState& state);
