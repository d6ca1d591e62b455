#include "rating/report_curves.h"

#include <vector>

namespace {

void release_points(Curve& curve) { std::vector<CurvePoint>().swap(curve.points); }

}  // namespace

void release_report_curves(Loadcase& record) {
  std::vector<DataFile>& files = record.data_files;
  // The last data file holds the simulation, which the cross-correlation
  // rating reads through Signal::simulation_curve.
  for (std::size_t f = 0; f + 1 < files.size(); ++f) {
    for (Curve& curve : files[f].curves) release_points(curve);
    for (Curve& curve : files[f].resampled) release_points(curve);
  }
  for (Signal& signal : record.signals) {
    for (Curve& curve : signal.corridor) release_points(curve);
    for (Curve& curve : signal.corridor_file_curves) release_points(curve);
  }
}
