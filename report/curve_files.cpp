#include "report/curve_files.h"

#include <string>

#include "report/curve_names.h"
#include "run/messages.h"
#include "run/output_names.h"

namespace {

// The Pamview first line holds the point count in five columns.
constexpr std::size_t kPamviewMaxPoints = 99999;
constexpr std::size_t kPamviewTitleWidth = 12;

// The texts of a record as they are printed: absent ones empty, none
// breaking its line.
std::string line_text(const Text& text) { return safe_curve_title(text); }

void write_xydata(OutputFile& file, const Curve& curve, const std::string& title, double x_offset) {
  file.printf("XYDATA, %s\n", title.c_str());
  for (const CurvePoint& p : curve.points) file.printf("%16e    %16e\n", p.x + x_offset, p.y);
  file.write("ENDATA\n\n");
}

void write_curveplot(OutputFile& file, const Curve& curve, const std::string& title, bool header, double x_offset) {
  if (header) {
    file.write("Curveplot\n\n");
    file.printf("%s [%s]\n", line_text(curve.x_name).c_str(), line_text(curve.x_unit).c_str());
    file.printf("%s [%s]\n", line_text(curve.y_name).c_str(), line_text(curve.y_unit).c_str());
    file.write("\n");
  }
  file.printf("%s #pts=%zu\n", title.c_str(), curve.points.size());
  for (const CurvePoint& p : curve.points) file.printf("%20e%20e\n", p.x + x_offset, p.y);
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
  file.printf("%s\n", line_text(curve.y_name).c_str());
  file.printf("%s\n", line_text(curve.x_name).c_str());
  file.printf("Title %s\n", title.c_str());
  file.printf("Abs_unit %s\n", curve.x_unit ? line_text(curve.x_formula).c_str() : "");
  file.printf("Ord_unit %s\n", curve.y_unit ? line_text(curve.y_formula).c_str() : "");
  for (const CurvePoint& p : curve.points) file.printf("%20e%20e\n", p.x + x_offset, p.y);
}

// One record under `title` (the curve's own, or the name the file gives it).
void write_record(OutputFile& file, const Curve& curve, const std::string& title, int format, bool header,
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
    default:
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

// Writes the records of one file; the first one written carries the file
// header, so a Curveplot file has exactly one, before its first record.
class CurveFileWriter {
 public:
  CurveFileWriter(const std::string& path, int format) : file_(path), format_(format) {}

  void add(const Curve& curve) { add_titled(curve, safe_curve_title(curve.title), 0.0); }
  // A curve the record may lack (absent when its rating step did not run).
  void add(const Curve* curve) {
    if (curve != nullptr) add(*curve);
  }
  void add_titled(const Curve& curve, const std::string& title, double x_offset) {
    write_record(file_, curve, title, format_, !header_written_, x_offset);
    header_written_ = true;
  }
  void close() { file_.close(); }

 private:
  OutputFile file_;
  int format_;
  bool header_written_ = false;
};

// The two vertical lines at the ends of the evaluation interval.
void add_interval_ends(CurveFileWriter& writer, const Signal& signal) {
  if (!signal.mean_curve) return;
  writer.add(interval_end_curve(*signal.mean_curve, signal, signal.t_min, "t_min"));
  writer.add(interval_end_curve(*signal.mean_curve, signal, signal.t_max, "t_max"));
}

// The reference shifted by the best cross-correlation shift, the corridor
// and the interval ends: the tail that both views of the default method share.
void add_reference_corridor_and_interval(CurveFileWriter& writer, const Signal& signal) {
  if (signal.mean_curve) writer.add_titled(*signal.mean_curve, "cc_reference", -signal.best_shift * signal.dt);
  const std::vector<Curve>& corridor =
      signal.corridor_file_curves.empty() ? signal.corridor : signal.corridor_file_curves;
  for (const Curve& limit : corridor) writer.add(limit);
  add_interval_ends(writer, signal);
}

// The curve of signal n in data file `file`, when there is one.
const Curve* data_file_curve(const Loadcase& record, std::size_t file, std::size_t n) {
  const std::vector<Curve>& curves = record.data_files[file].curves;
  return n < curves.size() ? &curves[n] : nullptr;
}

void write_iso9790_files(const Signal& signal, const SignalPlace& place, int format, const std::string& extension) {
  CurveFileWriter exp(curve_file_path(place, SignalView::kExperiment, extension), format);
  exp.add(signal.mean_curve.get());
  for (const Curve& limit : signal.corridor_file_curves) exp.add(limit);
  add_interval_ends(exp, signal);
  exp.close();
}

void write_default_files(const Loadcase& record, std::size_t n, const SignalPlace& place, int format,
                         const std::string& extension) {
  const Signal& signal = record.signals[n];
  const std::size_t files = record.data_files.size();

  CurveFileWriter exp(curve_file_path(place, SignalView::kExperiment, extension), format);
  // Every test; the last data file is the simulation, unless it is the only one.
  if (files > 0) exp.add(data_file_curve(record, 0, n));
  for (std::size_t f = 1; f + 1 < files; ++f) exp.add(data_file_curve(record, f, n));
  if (files > 1) exp.add(signal.mean_curve.get());
  add_reference_corridor_and_interval(exp, signal);
  exp.close();

  CurveFileWriter res(curve_file_path(place, SignalView::kResult, extension), format);
  if (files > 1) res.add(signal.mean_curve.get());
  res.add(signal.simulation_curve);
  add_reference_corridor_and_interval(res, signal);
  res.close();
}

}  // namespace

void write_curve(OutputFile& file, const Curve& curve, int format, bool header, double x_offset) {
  write_record(file, curve, safe_curve_title(curve.title), format, header, x_offset);
}

void write_signal_curve_files(const Loadcase& record, int loadcase, int subloadcase) {
  if (!global_state->parameters) return;
  const GlobalParameters& p = *global_state->parameters;
  const int format = p.curve_format;
  if (p.curve_extension == nullptr ||
      (format != kCurveFormatHypergraph && format != kCurveFormatLspost && format != kCurveFormatPamview)) {
    return;
  }
  const std::string extension = p.curve_extension;
  for (std::size_t n = 0; n < record.signals.size(); ++n) {
    const SignalPlace place{loadcase, subloadcase, static_cast<int>(n) + 1};
    if (record.method == kMethodIso9790) {
      write_iso9790_files(record.signals[n], place, format, extension);
    } else {
      write_default_files(record, n, place, format, extension);
    }
  }
}
