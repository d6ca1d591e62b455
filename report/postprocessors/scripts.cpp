#include "report/postprocessors/scripts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "plot/render.h"
#include "process/made_directories.h"
#include "process/started_programs.h"
#include "process/whole_png.h"
#include "run/messages.h"
#include "run/output_names.h"
#include "run/rated_records.h"

namespace fs = std::filesystem;

namespace {

// HyperGraph may finish its PostScript after it returns: wait for it, but
// not for ever (60 rounds of 2 s).
constexpr int kPostScriptWaitRounds = 60;

// Ghostscript splits the PostScript into numbered PNG pages in "images/"
// ("%000d" is its page number).
std::string ghostscript_command() {
  return "gs -dNOPAUSE -sDEVICE=png256 -sOutputFile='" + path_in(kImagesDirectory, "curve_%000d.png") + "' -q -dBATCH";
}

// The PNG page `page` that Ghostscript wrote.
std::string page_image_path(int page) { return path_in(kImagesDirectory, strprintf("curve_%d.png", page)); }

// Whether `path`, in the images directory the run made, is a regular file
// that holds a whole PNG (up to the IEND chunk that ends it): a
// post-processor that ran out of disk space leaves files empty or cut short,
// and one that failed may leave text where a picture should be. A FIFO at
// the name is opened without waiting and is no image.
bool is_png_file(const std::string& path) {
  const int fd = open_report_file(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool whole = is_whole_png(fd);
  ::close(fd);
  return whole;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

// The program call of a script: program, command file and extra argument.
void write_program_call(OutputFile& script, const std::string& program, const std::string& command_file,
                        const char* extra_argument) {
  if (extra_argument != nullptr) {
    script.printf("%s %s %s >>& zelk.log\n", program.c_str(), command_file.c_str(), extra_argument);
  } else {
    script.printf("%s %s >>& zelk.log\n", program.c_str(), command_file.c_str());
  }
}

void write_lspost_conversion(OutputFile& script, const SignalPlace& place, SignalView view) {
  const std::string image = image_file_path(place, view, false);
  script.printf("convert %s -resize 390x254 %s\n", image.c_str(), image.c_str());
}

// LSPOST prints the small images at full size: shrink them in place. The
// loadcase scripts convert the "_res" image of every signal.
void write_lspost_conversions(OutputFile& script, int only_loadcase) {
  for_each_rated_signal(*global_state, [&](const Loadcase& record, const SignalPlace& place, std::size_t) {
    if (only_loadcase != 0 && place.loadcase != only_loadcase) return;
    write_lspost_conversion(script, place, SignalView::kExperiment);
    if (only_loadcase != 0 || record.method == kMethodZelk) write_lspost_conversion(script, place, SignalView::kResult);
  });
}

// The four pages of a signal from `page` on: exp small and large, res small
// and large.
void write_hypergraph_page_conversions(OutputFile& script, const SignalPlace& place, int page) {
  for (const SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
    script.printf("convert -rotate 90 -resize 400x300 %s %s\n", page_image_path(page++).c_str(),
                  image_file_path(place, view, false).c_str());
    script.printf("convert -rotate 90 %s %s\n", page_image_path(page++).c_str(),
                  image_file_path(place, view, true).c_str());
  }
}

// HyperGraph prints every page into one PostScript file; Ghostscript splits
// it into numbered pages, each of which becomes an image. The master script
// counts pages across loadcases, a loadcase script from 1.
void write_hypergraph_conversions(OutputFile& script, int only_loadcase) {
  const std::string postscript = hypergraph_postscript_path();
  if (only_loadcase == 0) {
    script.printf("@ zelk_wait = 0\n");
    script.printf("while ( ! -r '%s' && $zelk_wait < %d )\n", postscript.c_str(), kPostScriptWaitRounds);
    script.write("sleep 2\n");
    script.write("@ zelk_wait = $zelk_wait + 1\n");
    script.write("end\n");
    script.printf("if ( -r '%s' ) then\n", postscript.c_str());
    script.printf("%s -r100 %s\n", ghostscript_command().c_str(), postscript.c_str());
  } else {
    script.printf("%s %s\n", ghostscript_command().c_str(), postscript.c_str());
  }
  int page = 1;
  for_each_rated_signal(*global_state, [&](const Loadcase&, const SignalPlace& place, std::size_t) {
    if (only_loadcase != 0 && place.loadcase != only_loadcase) return;
    write_hypergraph_page_conversions(script, place, page);
    page += 4;
  });
  if (only_loadcase == 0) {
    script.write("else\n");
    script.printf("echo 'Error: HyperGraph wrote no %s within %d s, no images converted' >>& zelk.log\n",
                  postscript.c_str(), 2 * kPostScriptWaitRounds);
    script.write("endif\n");
  }
}

void write_one_script(const std::string& program, const std::string& directory, const std::string& extension,
                      const std::string& path_prefix, const char* extra_argument, int loadcase) {
  const auto file_path = [&](const std::string& file_extension) {
    return loadcase == 0 ? master_file_path(directory, file_extension)
                         : loadcase_file_path(directory, loadcase, file_extension);
  };
  OutputFile script(file_path(".sh"));
  script.write("#!/bin/csh -f\n");
  script.write("#\n");
  write_program_call(script, program, path_prefix + file_path("." + extension), extra_argument);
  script.write("#\n");
  const CurveFormat format = global_state->parameters->curve_format;
  if (format == kCurveFormatLspost) write_lspost_conversions(script, loadcase);
  if (format == kCurveFormatHypergraph) write_hypergraph_conversions(script, loadcase);
  write_browser_lines(script);
  finish_script(script);
}

}  // namespace

std::string csh_quoted(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else if (c == '!') {
      quoted += "'\\!'";
    } else if (c == '\n') {
      quoted += "\\\n";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string file_url(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_unreserved(byte)) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

void write_browser_lines(OutputFile& script) {
  if (!global_state->start_browser) return;
  if (!global_state->browser || global_state->browser->empty()) {
    std::fputs("Error: Environement variable BROWSER not set!", stderr);
    global_state->start_browser = false;
    return;
  }
  std::error_code error;
  const std::string cwd = fs::current_path(error).string();
  const std::string page = cwd + "/" + html_file_path(global_state->html_main_page);
  script.write("#\n");
  script.printf("%s %s &\n", csh_quoted(*global_state->browser).c_str(), csh_quoted(file_url(page)).c_str());
  script.write("#\n");
}

void finish_script(OutputFile& script) {
  script.make_executable();
  script.close();
}

void require_postprocessor_program(const Text& program) {
  if (!program) fatal_error("Error: Postprocessor not defined !");
}

void write_postprocessor_scripts(const Text& program, const std::string& directory, const std::string& extension,
                                 const std::string& path_prefix, const char* extra_argument) {
  require_postprocessor_program(program);
  write_one_script(*program, directory, extension, path_prefix, extra_argument, 0);
  for_each_loadcase(*global_state, [&](const Loadcase&, int number) {
    write_one_script(*program, directory, extension, path_prefix, extra_argument, number);
  });
}

std::vector<std::string> hypergraph_images() {
  std::vector<std::string> images;
  for_each_rated_signal(*global_state, [&](const Loadcase&, const SignalPlace& place, std::size_t) {
    for (SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
      images.push_back(image_file_path(place, view, false));
      images.push_back(image_file_path(place, view, true));
    }
  });
  return images;
}

std::vector<std::string> lspost_images() {
  std::vector<std::string> images;
  for_each_rated_signal(*global_state, [&](const Loadcase& record, const SignalPlace& place, std::size_t) {
    images.push_back(image_file_path(place, SignalView::kExperiment, true));
    images.push_back(image_file_path(place, SignalView::kExperiment, false));
    if (record.method != kMethodZelk) return;
    images.push_back(image_file_path(place, SignalView::kResult, true));
    images.push_back(image_file_path(place, SignalView::kResult, false));
  });
  return images;
}

void run_master_script(const std::string& script, const std::vector<std::string>& images) {
  // Whatever zelk has written so far comes before the script's output.
  std::fflush(stdout);
  std::fflush(stderr);
  if (global_state->log_file != nullptr) std::fflush(global_state->log_file);
  if (global_state->message_file != nullptr) std::fflush(global_state->message_file);

  run_program_and_wait({"/bin/csh", "-f", script}, images);
}

void warn_about_missing_images(const std::vector<std::string>& images) {
  int missing = 0;
  for (const std::string& image : images) {
    if (is_png_file(image)) continue;
    print_message(strprintf("Warning: the post-processor made no image %s\n", image.c_str()));
    ++missing;
  }
  warn_images_not_written(missing, static_cast<int>(images.size()));
}
