#include "rating/curve_value.h"

#include <algorithm>
#include <cmath>

std::optional<double> curve_value_at(const Curve& curve, double x) {
  const std::vector<CurvePoint>& p = curve.points;
  if (p.empty()) return std::nullopt;
  if (p.size() == 1) {
    if (x == p[0].x) return p[0].y;
    return std::nullopt;
  }
  if (x < p.front().x || x > p.back().x) return std::nullopt;

  // Bisection over the point indices for the segment (mid, mid + 1).
  int lo = 0;
  int hi = static_cast<int>(p.size()) - 1;
  int mid = 0;
  for (;;) {
    mid = (lo + hi) / 2;
    if (p[mid].x > x) {
      hi = mid;
    } else if (p[mid + 1].x >= x) {
      break;
    } else {
      // No progress is possible only when the x values do not ascend.
      if (lo == mid) return std::nullopt;
      lo = mid;
    }
    if (lo == hi) return std::nullopt;
  }
  return interpolate_segment(p[mid], p[mid + 1], x);
}

// The bisection of curve_value_at over strictly ascending times, for the
// time of inner point j: at (lo, hi) with mid = (lo + hi) / 2 it ends on
// segment (mid, mid + 1) when mid is j - 1 or j, goes left when mid > j and
// right when mid < j - 1. Only indexes matter, so the whole tree is walked
// once, each node passing down the points it does not settle.
const std::vector<std::uint8_t>& BisectionEnds::left_of(std::size_t n) {
  for (const auto& [size, table] : tables_) {
    if (size == n) return table;
  }
  std::vector<std::uint8_t> left(n, 0);
  struct Node {
    long lo, hi, first, last;  // the bisection's range, the points that reach it
  };
  std::vector<Node> stack{{0, static_cast<long>(n) - 1, 1, static_cast<long>(n) - 2}};
  while (!stack.empty()) {
    const Node node = stack.back();
    stack.pop_back();
    if (node.first > node.last || node.hi - node.lo < 2) continue;
    const long mid = (node.lo + node.hi) / 2;
    // Point mid + 1 ends on (mid, mid + 1), its left segment; point mid on its right one.
    if (node.first <= mid + 1 && mid + 1 <= node.last) left[static_cast<std::size_t>(mid + 1)] = 1;
    stack.push_back({node.lo, mid, node.first, std::min(node.last, mid - 1)});
    stack.push_back({mid, node.hi, std::max(node.first, mid + 2), node.last});
  }
  tables_.emplace_back(n, std::move(left));
  return tables_.back().second;
}
