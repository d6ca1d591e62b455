#include "report/postprocessors/hypergraph.h"

#include <vector>

#include "plot/axis_ranges.h"
#include "report/curve_files.h"
#include "report/postprocessors/postprocessor_colors.h"
#include "run/curve_names.h"
#include "run/messages.h"
#include "run/rated_records.h"

namespace {

// "%s [%s]" of a name and unit, as the command files quote them.
std::string axis_label(const Text& name, const Text& unit) {
  return safe_curve_title(name) + " [" + safe_curve_title(unit) + "]";
}

std::string curve_color(const CurveRecord& record) {
  switch (record.role) {
    case CurveRole::kTest:
      return test_color_text(*global_state->colors, record.index);
    case CurveRole::kSimulation:
      return "2";
    case CurveRole::kInnerCorridor:
      return "3";
    case CurveRole::kOuterCorridor:
      return "4";
    case CurveRole::kMean:
    case CurveRole::kReference:
    case CurveRole::kIntervalStart:
    case CurveRole::kIntervalEnd:
      break;
  }
  return "0";
}

// The two declarations of a signal: its exp curve file, then its res one
// (the exp file again for an ISO9790 loadcase, which has no res file).
void write_declarations(OutputFile& file, const Loadcase& record, const SignalPlace& place, int& plot_file) {
  for (SignalView view : {SignalView::kExperiment, SignalView::kResult}) {
    const std::string path = curve_file_path(place, curve_file_view(record, view), ".dat");
    file.printf("{ PLOT_FILE_%d = \"../%s\" }\n", plot_file++, path.c_str());
  }
}

// The declarations of every signal that rates loadcase number `number`: its
// own, or those of its subloadcases.
void write_loadcase_declarations(OutputFile& file, const Loadcase& loadcase, int number, int& plot_file) {
  for_each_rated_signal(loadcase, number, [&](const Loadcase& record, const SignalPlace& place, std::size_t) {
    write_declarations(file, record, place, plot_file);
  });
}

void write_four_pages(OutputFile& file, const Loadcase& record, std::size_t signal_index, int& plot_file) {
  write_hypergraph_page(file, 1, record, signal_index, SignalView::kExperiment, false, plot_file);
  write_hypergraph_page(file, 2, record, signal_index, SignalView::kExperiment, true, plot_file);
  ++plot_file;
  write_hypergraph_page(file, 3, record, signal_index, SignalView::kResult, false, plot_file);
  write_hypergraph_page(file, 4, record, signal_index, SignalView::kResult, true, plot_file);
  ++plot_file;
}

constexpr const char* kExtension = ".mvw";
constexpr const char* kHead = "{ safe_quotes_on }\n";
constexpr const char* kId = "*Id(\"HyperGraph\", \"7.*\")\n";

}  // namespace

void write_hypergraph_axis(OutputFile& file, const std::string& label, const char* axis, double min, double max) {
  file.printf("      *BeginAxis(%s, \"Primary\", on)\n", axis);
  file.printf("        *Label(\"%s\")\n", label.c_str());
  file.write("        *Scale(Linear)\n");
  file.write("        *TicMethod(PerAxis)\n");
  file.printf("        *Min(%f)\n", min);
  file.printf("        *Max(%f)\n", max);
  file.write(
      "        *Format(Auto)\n"
      "        *Precision(2)\n"
      "        *Tics(10)\n"
      "        *Grids(1)\n"
      "        *Color(67)\n"
      "        *AutoFit(TRUE)\n"
      "        *LabelFont(\"Arial\", 0, 0, 24)\n"
      "        *TicsFont(\"Arial\", 0, 0, 24)\n"
      "      *EndAxis()\n");
}

void write_hypergraph_curve(OutputFile& file, const std::string& name, const std::string& color, int plot_file) {
  file.printf("      *BeginCurve(On, \"%s\")\n", name.c_str());
  file.printf("        *Line(1, %s, 3)\n", color.c_str());
  file.printf("        *Symbol(0, %s, 1)\n", color.c_str());
  file.write(
      "        *Shade(False)\n"
      "        *Bar(0, 0, 2)\n"
      "        *ShowInLegend(True)\n");
  for (const char* vector : {"Y", "X"}) {
    file.printf("        *BeginVector(%s, File)\n", vector);
    file.printf("          *Filename({PLOT_FILE_%d})\n", plot_file);
    file.write("          *Datatype(\"Unknown\")\n");
    file.printf("          *Request(\"%s\")\n", name.c_str());
    file.printf("          *Component(\"Column %d\")\n", vector[0] == 'Y' ? 2 : 1);
    file.write(
        "          *ScaleFactor(1)\n"
        "          *Offset(0)\n"
        "          *AxisIndex(1)\n"
        "        *EndVector()\n");
  }
  file.write("        *BeginVector(Time, File)\n");
  file.printf("          *Filename({PLOT_FILE_%d})\n", plot_file);
  file.write(
      "          *Datatype(\"Column 1\")\n"
      "          *ScaleFactor(1)\n"
      "          *Offset(0)\n"
      "        *EndVector()\n"
      "      *EndCurve()\n");
}

void write_hypergraph_page(OutputFile& file, int page, const Loadcase& record, std::size_t signal_index,
                           SignalView view, bool legend, int plot_file) {
  const Signal& signal = record.signals[signal_index];
  const auto [xmin, xmax] = plot_time_range(record, signal);
  const bool automatic_y = is_unset_low(record.min_ord) || is_unset_high(record.max_ord);
  const double ymin = automatic_y ? signal.plot_y_min : record.min_ord * signal.plot_y_min;
  const double ymax = automatic_y ? signal.plot_y_max : record.max_ord * signal.plot_y_max;
  const Curve no_curve;
  const Curve& mean = signal.mean_curve ? *signal.mean_curve : no_curve;

  file.printf("*BeginPage()   // Page %d\n", page);
  file.write("  *IsActive()\n");
  file.printf("  *Name(\"page%d\")\n", page - 1);
  file.write(
      "  *Layout(1)\n"
      "  *AnimationMode(Transient)\n"
      "  *Tag() // do not edit\n"
      "  *BeginWindow(Plot)         // Window 1\n"
      "    *IsActive()\n"
      "    *BeginPlot()\n");
  if (automatic_y) file.write("      *Autoscale(Y)\n");
  file.write(
      "      *PlotType(0)\n"
      "      *BeginPlotHeader(On)\n"
      "        *PrimaryFont(\"Arial\", 0, 0, 32)\n"
      "        *SecondaryFont(\"Arial\", 0, 0, 24)\n"
      "        *TertiaryFont(\"Arial\", 0, 0, 24)\n"
      "        *Color(0)\n");
  file.printf("        *Text(\"%s\")\n", safe_curve_title(signal.name).c_str());
  file.write(
      "        *HeaderAlignment(2)\n"
      "      *EndPlotHeader()\n");
  file.write(legend ? "      *BeginLegend(On)\n" : "      *BeginLegend(Off)\n");
  file.write(
      "        *Font(\"Arial\", 0, 0, 18)\n"
      "        *BorderWidth(1)\n"
      "        *Color(0)\n"
      "        *Leader(Left)\n"
      "        *Location(INSIDE)\n"
      "      *EndLegend()\n"
      "      *UniformAspectRatio(0)\n"
      "      *BorderColor(66)\n"
      "      *FrameColor(66)\n"
      "      *BackgroundColor(1)\n"
      "      *GridLineColor(9)\n"
      "      *ZeroLineColor(0)\n");
  write_hypergraph_axis(file, axis_label(mean.x_name, mean.x_unit), "X", xmin, xmax);
  write_hypergraph_axis(file, axis_label(mean.y_name, mean.y_unit), "Y", ymin, ymax);
  // Every record of the page's curve file but the shifted reference.
  for (const CurveRecord& curve : curve_file_records(record, signal_index, view, kCurveFormatHypergraph)) {
    if (curve.role == CurveRole::kReference) continue;
    write_hypergraph_curve(file, curve.title, curve_color(curve), plot_file);
  }
  file.write(
      "    *EndPlot()\n"
      "  *EndWindow()\n"
      "*EndPage()\n");
}

void write_hypergraph_files() {
  OutputFile master(master_file_path(kHypergraphDirectory, kExtension));
  master.write(kHead);
  int master_plot_file = 1;
  for_each_loadcase(*global_state, [&](const Loadcase& loadcase, int number) {
    write_loadcase_declarations(master, loadcase, number, master_plot_file);
  });
  master.write(kId);
  master_plot_file = 1;

  for_each_loadcase(*global_state, [&](const Loadcase& loadcase, int number) {
    OutputFile loadcase_file(loadcase_file_path(kHypergraphDirectory, number, kExtension));
    loadcase_file.write(kHead);
    int loadcase_plot_file = 1;
    write_loadcase_declarations(loadcase_file, loadcase, number, loadcase_plot_file);
    loadcase_file.write(kId);
    loadcase_plot_file = 1;
    for_each_rated_signal(loadcase, number, [&](const Loadcase& record, const SignalPlace& place, std::size_t s) {
      OutputFile signal_file(signal_file_path(kHypergraphDirectory, place, kExtension));
      signal_file.write(kHead);
      int signal_plot_file = 1;
      write_declarations(signal_file, record, place, signal_plot_file);
      signal_file.write(kId);
      signal_plot_file = 1;
      write_four_pages(master, record, s, master_plot_file);
      write_four_pages(loadcase_file, record, s, loadcase_plot_file);
      write_four_pages(signal_file, record, s, signal_plot_file);
      signal_file.close();
    });
    loadcase_file.close();
  });
  master.close();
}
