#include "report/curve_files.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "report/scientific_number.h"
#include "run/curve_names.h"
#include "run/distinct_titles.h"
#include "run/messages.h"
#include "run/output_names.h"

namespace {

// The Pamview first line holds the point count in five columns.
constexpr std::size_t kPamviewMaxPoints = 99999;
constexpr std::size_t kPamviewTitleWidth = 12;

// One point a line: x and y as "%<width>e", with `gap` between them.
struct PointLineLayout {
  int width;
  std::string_view gap;
};
constexpr PointLineLayout kXydataLines{16, "    "};  // "%16e    %16e\n"
constexpr PointLineLayout kColumnLines{20, ""};      // "%20e%20e\n" of Curveplot and Pamview

// The lines are formatted into a buffer of about this size and handed to the
// file whole: a formatted write per point costs more than the rating.
constexpr std::size_t kPointBufferBytes = std::size_t{1} << 20;

void write_point_lines(OutputFile& file, const std::vector<CurvePoint>& points, double x_offset,
                       const PointLineLayout& layout) {
  const std::size_t column = std::max(static_cast<std::size_t>(layout.width), kScientificMaxLength);
  const std::size_t line_room = 2 * column + layout.gap.size() + 1;
  const std::size_t lines_per_buffer = std::max<std::size_t>(kPointBufferBytes / line_room, 1);
  const std::size_t size = std::min(points.size(), lines_per_buffer) * line_room;
  const auto buffer = std::make_unique_for_overwrite<char[]>(size);
  char* out = buffer.get();
  for (const CurvePoint& p : points) {
    if (static_cast<std::size_t>(out - buffer.get()) + line_room > size) {
      file.write({buffer.get(), static_cast<std::size_t>(out - buffer.get())});
      out = buffer.get();
    }
    out = format_scientific(out, p.x + x_offset, layout.width);
    out = std::copy(layout.gap.begin(), layout.gap.end(), out);
    out = format_scientific(out, p.y, layout.width);
    *out++ = '\n';
  }
  file.write({buffer.get(), static_cast<std::size_t>(out - buffer.get())});
}

void write_xydata(OutputFile& file, const Curve& curve, const std::string& title, double x_offset) {
  file.printf("XYDATA, %s\n", title.c_str());
  write_point_lines(file, curve.points, x_offset, kXydataLines);
  file.write("ENDATA\n\n");
}

void write_curveplot(OutputFile& file, const Curve& curve, const std::string& title, bool header, double x_offset) {
  if (header) {
    file.write("Curveplot\n\n");
    file.printf("%s [%s]\n", safe_curve_title(curve.x_name).c_str(), safe_curve_title(curve.x_unit).c_str());
    file.printf("%s [%s]\n", safe_curve_title(curve.y_name).c_str(), safe_curve_title(curve.y_unit).c_str());
    file.write("\n");
  }
  file.printf("%s #pts=%zu\n", title.c_str(), curve.points.size());
  write_point_lines(file, curve.points, x_offset, kColumnLines);
  file.write("endcurve\n");
}

void write_pamview(OutputFile& file, const Curve& curve, const std::string& title, double x_offset) {
  if (curve.points.size() > kPamviewMaxPoints) {
    file.fail_with(strprintf("Error: Curve %s has %zu points; a Pamview curve file holds at most %zu per curve",
                             title.c_str(), curve.points.size(), kPamviewMaxPoints));
  }
  std::string name = title.substr(0, kPamviewTitleWidth);
  name.resize(kPamviewTitleWidth, ' ');
  file.printf("%5zu%s%5d\n", curve.points.size(), name.c_str(), 6);
  file.write("\n");
  file.printf("%s\n", safe_curve_title(curve.y_name).c_str());
  file.printf("%s\n", safe_curve_title(curve.x_name).c_str());
  file.printf("Title %s\n", title.c_str());
  file.printf("Abs_unit %s\n", curve.x_unit ? safe_curve_title(curve.x_formula).c_str() : "");
  file.printf("Ord_unit %s\n", curve.y_unit ? safe_curve_title(curve.y_formula).c_str() : "");
  write_point_lines(file, curve.points, x_offset, kColumnLines);
}

// One record under `title` (the curve's own, or the name the file gives it).
void write_record(OutputFile& file, const Curve& curve, const std::string& title, CurveFormat format, bool header,
                  double x_offset) {
  switch (format) {
    case kCurveFormatHypergraph:
      write_xydata(file, curve, title, x_offset);
      break;
    case kCurveFormatLspost:
      write_curveplot(file, curve, title, header, x_offset);
      break;
    case kCurveFormatPamview:
      write_pamview(file, curve, title, x_offset);
      break;
    case kCurveFormatUnset:
    case kCurveFormatNone:
      break;
  }
}

// A vertical line at time t across the plot range, labelled like the mean.
Curve interval_end_curve(const Curve& mean, const Signal& signal, double t, const char* title) {
  Curve end;
  end.x_name = mean.x_name;
  end.x_unit = mean.x_unit;
  end.x_formula = mean.x_formula;
  end.y_name = mean.y_name;
  end.y_unit = mean.y_unit;
  end.y_formula = mean.y_formula;
  end.title = title;
  end.points = {{t, signal.plot_y_min}, {1.0001 * t, signal.plot_y_max}};
  return end;
}

void add(std::vector<CurveRecord>& records, CurveRole role, int index, const Curve* curve, std::string title,
         double x_offset = 0.0) {
  if (curve != nullptr) records.push_back({role, index, std::move(title), curve, x_offset});
}

void add_curve(std::vector<CurveRecord>& records, CurveRole role, int index, const Curve* curve) {
  if (curve != nullptr) add(records, role, index, curve, safe_curve_title(curve->title));
}

void add_corridor(std::vector<CurveRecord>& records, const std::vector<Curve>& corridor) {
  for (std::size_t k = 0; k < corridor.size(); ++k) {
    add_curve(records, k < 2 ? CurveRole::kInnerCorridor : CurveRole::kOuterCorridor, static_cast<int>(k),
              &corridor[k]);
  }
}

// The two vertical lines at the ends of the evaluation interval, labelled like the mean.
void add_interval_ends(std::vector<CurveRecord>& records, const Signal& signal) {
  add(records, CurveRole::kIntervalStart, 0, signal.mean_curve.get(), "t_min");
  add(records, CurveRole::kIntervalEnd, 0, signal.mean_curve.get(), "t_max");
}

// The reference shifted by the best cross-correlation shift, the corridor
// (the corridor file's curves when the signal has them) and the interval
// ends: the tail that both views of the default method share.
void add_reference_corridor_and_interval(std::vector<CurveRecord>& records, const Signal& signal) {
  add(records, CurveRole::kReference, 0, signal.mean_curve.get(), "cc_reference", -signal.best_shift * signal.dt);
  add_corridor(records, signal.corridor_file_curves.empty() ? signal.corridor : signal.corridor_file_curves);
  add_interval_ends(records, signal);
}

// The curve of signal n in data file `file`, when there is one.
const Curve* data_file_curve(const Loadcase& record, std::size_t file, std::size_t n) {
  const std::vector<Curve>& curves = record.data_files[file].curves;
  return n < curves.size() ? &curves[n] : nullptr;
}

// A post-processor finds a curve by its name: a title that reads back as
// the name of an earlier record of the file is made distinct.
void make_titles_distinct(std::vector<CurveRecord>& records, CurveFormat format) {
  std::vector<std::string> titles;
  titles.reserve(records.size());
  for (const CurveRecord& record : records) titles.push_back(record.title);
  titles = distinct_titles(titles, format);
  for (std::size_t k = 0; k < records.size(); ++k) records[k].title = std::move(titles[k]);
}

// Writes one file; the first record carries the file header, so a Curveplot
// file has exactly one, before its first record.
void write_curve_file(const std::string& path, const std::vector<CurveRecord>& records, const Signal& signal,
                      CurveFormat format) {
  OutputFile file(path);
  bool header = true;
  for (const CurveRecord& record : records) {
    if (record.role == CurveRole::kIntervalStart || record.role == CurveRole::kIntervalEnd) {
      const double t = record.role == CurveRole::kIntervalStart ? signal.t_min : signal.t_max;
      write_record(file, interval_end_curve(*record.curve, signal, t, record.title.c_str()), record.title, format,
                   header, record.x_offset);
    } else {
      write_record(file, *record.curve, record.title, format, header, record.x_offset);
    }
    header = false;
  }
  file.close();
}

}  // namespace

SignalView curve_file_view(const Loadcase& record, SignalView view) {
  return record.method == kMethodIso9790 ? SignalView::kExperiment : view;
}

std::vector<CurveRecord> curve_file_records(const Loadcase& record, std::size_t signal_index, SignalView view,
                                            CurveFormat format) {
  std::vector<CurveRecord> records;
  const Signal& signal = record.signals[signal_index];
  const std::size_t files = record.data_files.size();

  if (record.method == kMethodIso9790) {
    add_curve(records, CurveRole::kMean, 0, signal.mean_curve.get());
    add_corridor(records, signal.corridor_file_curves);
    add_interval_ends(records, signal);
    make_titles_distinct(records, format);
    return records;
  }
  if (view == SignalView::kExperiment) {
    // Every test; the last data file is the simulation, unless it is the only one.
    const std::size_t tests = files > 1 ? files - 1 : files;
    for (std::size_t f = 0; f < tests; ++f) {
      add_curve(records, CurveRole::kTest, static_cast<int>(f), data_file_curve(record, f, signal_index));
    }
    if (files > 1) add_curve(records, CurveRole::kMean, 0, signal.mean_curve.get());
  } else {
    if (files > 1) add_curve(records, CurveRole::kMean, 0, signal.mean_curve.get());
    add_curve(records, CurveRole::kSimulation, 0, signal.simulation_curve);
  }
  add_reference_corridor_and_interval(records, signal);
  make_titles_distinct(records, format);
  return records;
}

void write_curve(OutputFile& file, const Curve& curve, CurveFormat format, bool header, double x_offset) {
  write_record(file, curve, safe_curve_title(curve.title), format, header, x_offset);
}

void write_signal_curve_files(const Loadcase& record, const RecordPlace& place) {
  if (!global_state->parameters) return;
  const GlobalParameters& p = *global_state->parameters;
  const CurveFormat format = p.curve_format;
  if (p.curve_extension == nullptr ||
      (format != kCurveFormatHypergraph && format != kCurveFormatLspost && format != kCurveFormatPamview)) {
    return;
  }
  const std::string extension = p.curve_extension;
  for (std::size_t n = 0; n < record.signals.size(); ++n) {
    // An ISO9790 record has no "_res" file.
    for (const SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
      if (curve_file_view(record, view) != view) continue;
      write_curve_file(curve_file_path(signal_place(place, n), view, extension),
                       curve_file_records(record, n, view, format), record.signals[n], format);
    }
  }
}
