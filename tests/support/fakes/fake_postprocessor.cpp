// Stands in for HyperGraph, LSPOST and Pamview in the end-to-end tests. It
// reads a command file as the real program would: every curve that it names
// must be exactly one record of the curve file it opens (a title that two
// records share reaches only the first; Pamview also tells records apart by
// the 12-column name of their first line), and LSPOST's "select 1-N" must
// count the records of the open file. Then it writes the pictures the
// command file asks for (one PostScript file for HyperGraph, PNG images for
// the others) and prints one line, which the calling script appends to
// zelk.log; problems are printed as lines that begin with "ERROR".
//
//   fake_postprocessor hypergraph [-nops] -p <file.mvw> <out.ps>
//   fake_postprocessor lspost c=<file.cfile>
//   fake_postprocessor pamview [-empty <image>] [-text <image>] [-cut <image> <bytes>] [-trail <image>]
//                              [-own-settings] -cmdf <file.cmdf>
//
// Pamview's options play what goes wrong around it: -empty leaves that
// image with 0 bytes (a full disk), -text writes a line of text in its
// place, -cut keeps only the first <bytes> of the picture (counted from its
// end when negative: a disk that filled up while it was written), -trail
// writes a line of text after the whole picture, and -own-settings saves
// the user's own "PV.custom" over the one the run made, as an editor does (a
// new file renamed over the name).
//
// A slow picture: the image that FAKE_HOLD_IMAGE names is written in two
// pieces, as tests/support/fakes/bin/convert writes its output; see there.
// A talkative program: FAKE_TERMINAL_TEXT is written to the controlling
// terminal (/dev/tty), past the script's redirections.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int error_count = 0;

void error(const std::string& text) {
  std::printf("ERROR %s\n", text.c_str());
  ++error_count;
}

std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) error("cannot open " + path.string());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> read_lines_if_present(const fs::path& path) {
  return fs::exists(path) ? read_lines(path) : std::vector<std::string>{};
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A quoted text: what stands between the first two double quotes.
std::string quoted(const std::string& text) {
  const std::size_t open = text.find('"');
  const std::size_t close = text.find('"', open + 1);
  if (open == std::string::npos || close == std::string::npos) return text;
  return text.substr(open + 1, close - open - 1);
}

// ---- curve files -------------------------------------------------------

std::vector<std::string> xydata_titles(const fs::path& path) {
  std::vector<std::string> titles;
  for (const std::string& line : read_lines(path)) {
    if (starts_with(line, "XYDATA, ")) titles.push_back(line.substr(8));
  }
  return titles;
}

int curveplot_record_count(const fs::path& path) {
  const std::vector<std::string> lines = read_lines(path);
  if (lines.empty() || lines[0] != "Curveplot") error(path.string() + " has no Curveplot header");
  int count = 0;
  for (const std::string& line : lines) count += line == "endcurve";
  return count;
}

// Pamview curves: a first line with the point count (columns 1-5), the
// name (columns 6-17) and the number of header lines (columns 18-22), the
// header with its "Title" line, then the points.
struct PamviewRecord {
  std::string title;
  std::string name;
};

std::vector<PamviewRecord> pamview_records(const fs::path& path) {
  const std::vector<std::string> lines = read_lines(path);
  std::vector<PamviewRecord> records;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::string& first = lines[at];
    if (first.size() < 22) {
      error(path.string() + ": bad curve head \"" + first + "\"");
      break;
    }
    const int points = std::stoi(first.substr(0, 5));
    const int header = std::stoi(first.substr(17, 5));
    for (int k = 1; k <= header && at + k < lines.size(); ++k) {
      if (starts_with(lines[at + k], "Title ")) records.push_back({lines[at + k].substr(6), first.substr(5, 12)});
    }
    at += 1 + static_cast<std::size_t>(header + points);
  }
  return records;
}

// The records of `titles` that `name` reaches; an error unless exactly one.
void expect_title(const std::vector<std::string>& titles, const std::string& name, const fs::path& file) {
  std::size_t found = 0;
  for (const std::string& title : titles) found += title == name;
  if (found == 0) error("curve \"" + name + "\" is no record of " + file.string());
  if (found > 1) error("curve \"" + name + "\" names " + std::to_string(found) + " records of " + file.string());
}

void expect_pamview_curve(const std::vector<PamviewRecord>& records, const std::string& name, const fs::path& file) {
  std::vector<std::string> titles;
  for (const PamviewRecord& record : records) titles.push_back(record.title);
  expect_title(titles, name, file);
  for (const PamviewRecord& record : records) {
    if (record.title != name) continue;
    std::size_t same_name = 0;
    for (const PamviewRecord& other : records) same_name += other.name == record.name;
    if (same_name > 1) error("curve \"" + name + "\" shares its name \"" + record.name + "\" in " + file.string());
  }
}

// ---- pictures ----------------------------------------------------------

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A white RGB picture with a frame and a diagonal, as a plot would look.
std::string png_picture(int width, int height) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    for (int x = 0; x < width; ++x) {
      const bool ink = x == 0 || y == 0 || x == width - 1 || y == height - 1 || x * height / width == height - 1 - y;
      raw += std::string(3, ink ? '\0' : '\xff');
    }
  }
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  std::string ihdr;
  put32(ihdr, static_cast<std::uint32_t>(width));
  put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

void write_png(const fs::path& path, int width, int height) {
  std::ofstream(path, std::ios::binary) << png_picture(width, height);
}

// The PNG signature and the header chunk: the first piece of a slow picture.
constexpr std::size_t kFirstPiece = 33;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Notes the signal in signalled_writers.txt and ends by it.
extern "C" void record_signal(int signal_number) {
  char line[16];
  const int length = std::snprintf(line, sizeof line, "%d\n", signal_number);
  const int fd = ::open("signalled_writers.txt", O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<std::size_t>(length));
    ::close(fd);
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// Writes the picture in two pieces; between them it notes its process id and
// group in held_writers.txt and waits until the file FAKE_HOLD_UNTIL names
// exists, with the ending signals ignored when FAKE_HOLD_STUBBORN is set, else
// noting each signal that FAKE_RECORD_SIGNALS names (numbers) when it gets it.
void write_png_slowly(const fs::path& path, int width, int height) {
  const std::string png = png_picture(width, height);
  std::ofstream(path, std::ios::binary) << png.substr(0, kFirstPiece);
  if (!environment("FAKE_HOLD_STUBBORN").empty()) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal_number, SIG_IGN);
  } else {
    std::istringstream numbers(environment("FAKE_RECORD_SIGNALS"));
    for (int signal_number = 0; numbers >> signal_number;) ::signal(signal_number, record_signal);
  }
  std::ofstream("held_writers.txt", std::ios::app) << ::getpid() << " " << ::getpgrp() << "\n";
  while (!fs::exists(environment("FAKE_HOLD_UNTIL"))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::ofstream(path, std::ios::binary | std::ios::app) << png.substr(kFirstPiece);
}

void write_postscript(const fs::path& path, int pages) {
  std::ofstream ps(path, std::ios::binary);
  ps << "%!PS-Adobe-3.0\n%%Pages: " << pages << "\n%%EndComments\n";
  for (int page = 1; page <= pages; ++page) {
    ps << "%%Page: " << page << " " << page
       << "\n"
       // A landscape plot on the portrait page, as a plotting program prints it.
       << "gsave 612 0 translate 90 rotate\n"
       << "newpath 72 72 moveto 720 72 lineto 720 540 lineto 72 540 lineto closepath 2 setlinewidth stroke\n"
       << "newpath 72 72 moveto 720 540 lineto stroke\n"
       << "/Helvetica findfont 36 scalefont setfont 100 480 moveto (page " << page << ") show grestore\n"
       << "showpage\n";
  }
  ps << "%%EOF\n";
}

// ---- programs ----------------------------------------------------------

int hypergraph(const fs::path& command_file, const fs::path& postscript, bool write_ps) {
  std::map<int, fs::path> plot_files;
  std::map<int, std::vector<std::string>> titles;
  int pages = 0;
  int curves = 0;
  std::string curve;
  for (const std::string& raw : read_lines(command_file)) {
    const std::string line = raw.substr(std::min(raw.find_first_not_of(' '), raw.size()));
    int number = 0;
    char path[4096] = {};
    if (std::sscanf(line.c_str(), "{ PLOT_FILE_%d = \"%4095[^\"]\" }", &number, path) == 2) {
      plot_files[number] = command_file.parent_path() / path;
      titles[number] = xydata_titles(plot_files[number]);
    } else if (starts_with(line, "*BeginPage()")) {
      ++pages;
    } else if (starts_with(line, "*BeginCurve(On, ")) {
      curve = quoted(line);
      ++curves;
    } else if (std::sscanf(line.c_str(), "*Filename({PLOT_FILE_%d})", &number) == 1) {
      if (plot_files.count(number) == 0)
        error("PLOT_FILE_" + std::to_string(number) + " is not declared");
      else
        expect_title(titles[number], curve, plot_files[number]);
    } else if (starts_with(line, "*Request(") && quoted(line) != curve) {
      error("request \"" + quoted(line) + "\" inside curve \"" + curve + "\"");
    }
  }
  if (write_ps) write_postscript(postscript, pages);
  std::printf("fake hypergraph: %d pages, %d curves found in %zu curve files%s\n", pages, curves, plot_files.size(),
              write_ps ? "" : ", no PostScript written");
  return error_count == 0 ? 0 : 1;
}

int lspost(const fs::path& command_file) {
  int records = 0;
  int selections = 0;
  int images = 0;
  fs::path open_file;
  for (const std::string& line : read_lines(command_file)) {
    int first = 0;
    int last = 0;
    if (starts_with(line, "open xydata ")) {
      open_file = line.substr(12);
      records = curveplot_record_count(open_file);
    } else if (std::sscanf(line.c_str(), "xyplot 1 select %d-%d", &first, &last) == 2) {
      if (first != 1 || last != records) {
        error(line + ": " + open_file.string() + " holds " + std::to_string(records) + " curves");
      }
      ++selections;
    } else if (std::sscanf(line.c_str(), "xyplot 1 select %d", &first) == 1) {
      if (first < 1 || first > records) error(line + ": no such curve in " + open_file.string());
      ++selections;
    } else if (starts_with(line, "print win#1 PNG/I file ")) {
      std::string image = quoted(line);
      image = image.substr(std::min(image.find_first_not_of(' '), image.size()));
      write_png(image, 780, 508);
      ++images;
    } else if (line == "exit") {
      break;
    }
  }
  std::printf("fake lspost: %d images, %d selections checked\n", images, selections);
  return error_count == 0 ? 0 : 1;
}

// Width and height from the line after "SSW2D:".
void read_window(const std::string& line, int& width, int& height) {
  if (std::sscanf(line.c_str(), "%d %d", &width, &height) != 2) error("bad window size \"" + line + "\"");
}

// What the Pamview stand-in is to do wrong.
struct PamviewMishaps {
  std::string empty_image;
  std::string text_image;
  std::string cut_image;
  long cut_bytes = 0;
  std::string trail_image;
  bool own_settings = false;
};

// The user's own settings: a window of another size.
constexpr const char* kOwnSettings = "SSW2D:\n640 512\nEND\n";

void write_picture(const fs::path& image, int width, int height, const PamviewMishaps& mishaps) {
  if (image == mishaps.empty_image) {
    std::ofstream(image, std::ios::binary);
  } else if (image == mishaps.text_image) {
    std::ofstream(image, std::ios::binary) << "Pamview: no licence for PNG output\n";
  } else if (image == mishaps.cut_image) {
    const std::string png = png_picture(width, height);
    const long size = static_cast<long>(png.size());
    const long kept = mishaps.cut_bytes < 0 ? size + mishaps.cut_bytes : mishaps.cut_bytes;
    std::ofstream(image, std::ios::binary) << png.substr(0, static_cast<std::size_t>(std::clamp(kept, 0L, size)));
  } else if (image == mishaps.trail_image) {
    std::ofstream(image, std::ios::binary) << png_picture(width, height) << "Pamview: page 2\n";
  } else if (image == environment("FAKE_HOLD_IMAGE")) {
    write_png_slowly(image, width, height);
  } else {
    write_png(image, width, height);
  }
}

int pamview(const fs::path& command_file, const PamviewMishaps& mishaps) {
  if (mishaps.own_settings) {
    std::ofstream("PV.custom.new", std::ios::binary) << kOwnSettings;
    fs::rename("PV.custom.new", "PV.custom");
  }
  int width = 640;
  int height = 480;
  const std::vector<std::string> custom = read_lines_if_present("PV.custom");
  for (std::size_t k = 0; k + 1 < custom.size(); ++k) {
    if (custom[k] == "SSW2D:") read_window(custom[k + 1], width, height);
  }
  const std::vector<std::string> lines = read_lines(command_file);
  std::vector<PamviewRecord> records;
  fs::path open_file;
  fs::path image;
  int curves = 0;
  int images = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const std::string next = k + 1 < lines.size() ? lines[k + 1] : "";
    if (starts_with(line, "OPENEXTERN: ")) {
      open_file = line.substr(12);
      records = pamview_records(open_file);
    } else if (line == "CRVATT:") {
      expect_pamview_curve(records, quoted(next), open_file);
      ++curves;
    } else if (line == "SSW2D:") {
      read_window(next, width, height);
    } else if (starts_with(line, "PSFILE: ")) {
      image = line.substr(8);
    } else if (line == "PSOK:") {
      write_picture(image, width, height, mishaps);
      ++images;
    } else if (line == "QUIT:") {
      break;
    }
  }
  std::printf("fake pamview: %d images, %d curves found\n", images, curves);
  return error_count == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A program that talks to the user's terminal whatever its output is
  // redirected to: FAKE_TERMINAL_TEXT is written there first.
  if (const std::string text = environment("FAKE_TERMINAL_TEXT"); !text.empty()) {
    std::ofstream("/dev/tty") << text << std::endl;
  }
  if (args.size() == 4 && args[0] == "hypergraph" && args[1] == "-p") return hypergraph(args[2], args[3], true);
  if (args.size() == 5 && args[0] == "hypergraph" && args[1] == "-nops" && args[2] == "-p") {
    return hypergraph(args[3], args[4], false);
  }
  if (args.size() == 2 && args[0] == "lspost" && starts_with(args[1], "c=")) return lspost(args[1].substr(2));
  if (!args.empty() && args[0] == "pamview") {
    PamviewMishaps mishaps;
    std::size_t k = 1;
    for (; k + 1 < args.size() && args[k] != "-cmdf"; ++k) {
      if (args[k] == "-empty") {
        mishaps.empty_image = args[++k];
      } else if (args[k] == "-text") {
        mishaps.text_image = args[++k];
      } else if (args[k] == "-cut" && k + 2 < args.size()) {
        mishaps.cut_image = args[++k];
        mishaps.cut_bytes = std::stol(args[++k]);
      } else if (args[k] == "-trail") {
        mishaps.trail_image = args[++k];
      } else if (args[k] == "-own-settings") {
        mishaps.own_settings = true;
      } else {
        break;
      }
    }
    if (k + 2 == args.size() && args[k] == "-cmdf") return pamview(args[k + 1], mishaps);
  }
  std::printf("ERROR fake_postprocessor: unexpected arguments\n");
  return 2;
}
