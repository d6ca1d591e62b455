/*
 * Builds the print page from the pages already written. The page list is made in reading order,
 * each page is read back from the html directory, and only its body is copied, with navigation
 * lines dropped and a page break set into the wrapper of every page but the last. The output file
 * is opened before any page is read, and the whole text is written in one call at the end.
 */
#include "report/html/print_page.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "process/made_directories.h"
#include "process/output_files.h"
#include "report/html/page_files.h"
#include "report/html/pages.h"
#include "run/messages.h"
#include "run/model.h"
#include "run/output_names.h"
#include "run/rated_records.h"
#include "run/text.h"

namespace {

constexpr const char* kHead =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<html lang=\"de-de\">\n"
    "<head>\n"
    "<meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">\n"
    "<title>AlleSeiten</title>\n"
    "</head>\n"
    "<body>\n";
constexpr const char* kTail = "</body>\n</html>";
// Set directly before the first "text-align:" of a page body; its trailing "; " separates it from
// the declaration that follows.
constexpr std::string_view kPageBreak = "page-break-after:always; ";

// Adds the trimmed text with its own line end, and nothing when the trimmed text is empty, so a
// line holding only the tag adds no empty line.
void append_trimmed_line(std::string_view text, std::string& print_page) {
  const std::string_view kept = trimmed_view(text);
  if (kept.empty()) return;
  print_page.append(kept);
  print_page += '\n';
}

struct ReportPage {
  std::string path;
  bool signal_page = false;
};

// The main page, then each loadcase page with the pages of what rates the
// loadcase: its own signal pages, or each subcase page with its signal pages.
std::vector<ReportPage> report_pages() {
  const GlobalState& state = *global_state;
  std::vector<ReportPage> pages{{html_file_path(state.html_main_page)}};
  for_each_loadcase(state, [&](const Loadcase& loadcase, int number) {
    pages.push_back({html_file_path(loadcase_page_name(number))});
    for_each_rated_record(loadcase, number, [&](const Loadcase& record, const RecordPlace& place) {
      // Subloadcase 0 is the loadcase itself, whose page is already listed, so only a real
      // subloadcase gets its own entry before its signals.
      if (place.subloadcase != 0) pages.push_back({html_file_path(subcase_page_name(place))});
      for (std::size_t k = 0; k < record.signals.size(); ++k) {
        pages.push_back({html_file_path(signal_page_name(signal_place(place, k))), true});
      }
    });
  });
  return pages;
}

// A page that the run wrote, read from the html directory it made; none when
// it cannot be read.
std::optional<std::string> read_report_page(const std::string& path) {
  const int fd = open_report_file(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  ssize_t got = 0;
  // A read interrupted by a signal (EINTR) is retried. End of file leaves got at 0 and ends the
  // loop; any other error leaves it negative and also ends the loop.
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (got < 0) return std::nullopt;
  return text;
}

}  // namespace

bool is_navigation_line(std::string_view line) {
  static constexpr std::string_view kNavigation[] = {
      ">Up to Summary<",       ">Up to Experiment<", ">Up to Loadcase<",    ">Previous Signal<", ">Next Signal<",
      ">Previous Experiment<", ">Next Experiment<",  ">Previous Loadcase<", ">Next Loadcase<",   kAllPagesName,
  };
  for (const std::string_view text : kNavigation) {
    // Matches anywhere in the line, so a line holding any of these link texts, or the print page's
    // own name, is dropped whole.
    if (line.find(text) != std::string_view::npos) return true;
  }
  return false;
}

void append_page_body(std::string_view page, bool last_page, std::string& print_page) {
  bool in_body = false;
  // Only the first "text-align:" after the <body> line gets the break, and only on a page that is
  // not last.
  bool owes_page_break = !last_page;
  while (!page.empty()) {
    const std::size_t end = page.find('\n');
    const std::size_t length = end == std::string_view::npos ? page.size() : end + 1;
    const std::string_view line = page.substr(0, length);
    // Each line keeps its '\n', so the appended lines keep the page's line ends; the final line
    // may have none.
    page.remove_prefix(length);
    if (!in_body) {
      const std::size_t body = line.find("<body>");
      if (body == std::string_view::npos) continue;
      in_body = true;
      // 6 is the length of "<body>"; only what follows the tag on that line is kept.
      append_trimmed_line(line.substr(body + 6), print_page);
      continue;
    }
    const std::size_t body_end = line.find("</body>");
    if (body_end != std::string_view::npos) {
      append_trimmed_line(line.substr(0, body_end), print_page);
      // Everything after the body end is ignored; a page with no "</body>" is copied to its end.
      return;
    }
    const std::size_t text_align = owes_page_break ? line.find("text-align:") : std::string_view::npos;
    if (text_align != std::string_view::npos) {
      print_page.append(line.substr(0, text_align));
      print_page.append(kPageBreak);
      print_page.append(line.substr(text_align));
      owes_page_break = false;
      continue;
    }
    if (!is_navigation_line(line)) print_page.append(line);
  }
}

void write_all_pages() {
  const std::string path = html_file_path(kAllPagesName);
  // Opened first, for the print page's own message when it cannot be
  // created at all; as an open output it goes if the run fails meanwhile.
  const OpenOutput output = open_output_file(path);
  if (output.file == nullptr) {
    const char* reason = std::strerror(errno);
    fatal_error_bare(strprintf("Error: File %s can't be opened", path.c_str()) + "Error: File " + kAllPagesName +
                     " can't be created (" + reason + ")");
  }
  const std::vector<ReportPage> pages = report_pages();
  std::string print_page = kHead;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::optional<std::string> page = read_report_page(pages[p].path);
    if (!page) fatal_error_bare(strprintf("Error: File %s can't be opened", pages[p].path.c_str()));
    // Example: one loadcase with two signals gives the main page, the loadcase page, signal 1 and
    // signal 2, and only signal 2 ends without a break. When the final page is a loadcase or
    // subcase page, it gets a break too.
    const bool last_page = p + 1 == pages.size() && pages[p].signal_page;
    append_page_body(*page, last_page, print_page);
  }
  print_page += kTail;
  // A file still open goes with the end of the run; a failed close has
  // removed it.
  if (std::fwrite(print_page.data(), 1, print_page.size(), output.file) != print_page.size() ||
      !close_output_file(output.id)) {
    report_create_failure(OutputKind::kOtherPage, path, errno);
  }
}
