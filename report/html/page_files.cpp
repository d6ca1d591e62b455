/*
 * Shared file steps of the HTML pages: finding and reading a template below the installation path,
 * writing a finished page through an output file, and giving page builders the run's parameters
 * and colours even when the run has none.
 */
#include "report/html/page_files.h"

#include <cstdio>

#include "run/messages.h"
#include "run/output_names.h"
#include "run/text.h"

std::string template_path(const std::string& name) {
  return global_state->install_path + "/" + path_in(kTemplateDirectory, name);
}

std::optional<std::string> read_whole_file(const std::string& path) {
  const FilePtr file = open_file(path, "rb");
  if (!file) return std::nullopt;
  std::string text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  // The read loop stops when fread returns 0, which happens both at the end and on an error;
  // ferror tells the two apart, so a read error never passes as a whole file.
  if (std::ferror(file.get())) return std::nullopt;
  return text;
}

std::string read_template(const std::string& name, TemplateFailure failure) {
  const std::string path = template_path(name);
  std::optional<std::string> text = read_whole_file(path);
  if (text) return std::move(*text);
  if (failure == TemplateFailure::kOtherPage) {
    fatal_error_bare(strprintf("Template file %s can't be opened", path.c_str()));
  }
  fatal_file_error("Template file can't be opened: ", path);
}

void write_page(const std::string& name, std::string_view text, OutputKind kind) {
  OutputFile page(html_file_path(name), kind);
  page.write(text);
  page.close();
}

const GlobalParameters& report_parameters(const GlobalState& state) {
  static const GlobalParameters kNone;
  return state.parameters ? *state.parameters : kNone;
}

const ColorConfig& report_colors(const GlobalState& state) {
  static const ColorConfig kNone;
  return state.colors ? *state.colors : kNone;
}
