// The csh scripts that start a post-processor, turn what it prints into the
// report's images and start the browser; running the master script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/output_file.h"
#include "run/model.h"

// `word` as one csh word in single quotes: a quote becomes '\'', a '!'
// '\!' (csh expands it even inside quotes), a line end \ and the line end.
std::string csh_quoted(std::string_view word);
// "file://" and `path` with every byte other than letters, digits and
// "-._~/" percent-encoded: no shell character is left in it.
std::string file_url(std::string_view path);

// The browser lines that end a master or loadcase script when the browser
// is to be started; without a browser the notice on standard error instead,
// once, after which no script starts one.
void write_browser_lines(OutputFile& script);

// Closes the script and makes it executable (as chmod +x does).
void finish_script(OutputFile& script);

// Ends the run with "Error: Postprocessor not defined !" when the chosen
// post-processor's program is absent (its key missing from zelk.cfg).
void require_postprocessor_program(const Text& program);

// HyperGraph or LSPOST: writes "<directory>/master.sh" and one
// "<directory>/loadcase_%d.sh" per loadcase. `program` is the command line of
// zelk.cfg, `path_prefix` stands before each command file's path, and
// `extra_argument` (null for none) follows it.
void write_postprocessor_scripts(const Text& program, const std::string& directory, const std::string& extension,
                                 const std::string& path_prefix, const char* extra_argument);

// The images that HyperGraph's master script converts (the four views of
// every rated signal, subloadcase signals included) and that LSPOST's
// master command file prints (every signal, the "_res" pair for the default
// method).
std::vector<std::string> hypergraph_images();
std::vector<std::string> lspost_images();

// Runs "/bin/csh -f <script>" with standard input /dev/null and zelk's own
// standard output and error, and waits for it. What it does is not examined.
// `images` are those it makes: a signal that ends the run leaves each of them
// whole or absent, and nothing of the script running
// (process/started_programs.h).
void run_master_script(const std::string& script, const std::vector<std::string>& images);

// A warning in zelk.msg (and on standard error) for every image of `images`
// that is missing, empty or no PNG file, and then, as the built-in images
// close, "Warning: N of M images were not written".
void warn_about_missing_images(const std::vector<std::string>& images);
