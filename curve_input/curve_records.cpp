#include "curve_input/curve_records.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "curve_input/number_scan.h"

std::string file_title(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = base.find('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  return std::string(base);
}

std::uint64_t estimated_point_lines(std::uint64_t remaining_bytes, std::size_t first_line_length) {
  // The first line and its line end, then a sixteenth more for lines that
  // are a little shorter (fewer signs and digits).
  const std::uint64_t lines = remaining_bytes / (first_line_length + 1) + 1;
  return lines + lines / 16;
}

std::uint64_t bounded_point_hint(long long announced, std::uint64_t remaining_bytes) {
  if (announced <= 0) return 0;
  // A value line holds at least one character and its line end.
  return std::min<std::uint64_t>(static_cast<std::uint64_t>(announced), remaining_bytes / 2 + 1);
}

void reserve_points(std::vector<CurvePoint>& points, std::uint64_t count, bool prefault) {
  const std::uint64_t limit = points.max_size() - points.size();
  points.reserve(points.size() + static_cast<std::size_t>(std::min(count, limit)));
  if (!prefault) return;
  // Large arrays get their pages in one call instead of one page fault per
  // page as the points arrive, which costs far more on virtual machines.
  constexpr std::uintptr_t kPage = 4096;
  std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(points.data() + points.size());
  std::uintptr_t end = reinterpret_cast<std::uintptr_t>(points.data() + points.capacity());
  begin = (begin + kPage - 1) & ~(kPage - 1);
  end &= ~(kPage - 1);
  if (end < begin + (std::uintptr_t{1} << 16)) return;
  void* start = reinterpret_cast<void*>(begin);
#ifdef MADV_HUGEPAGE
  // Arrays that can hold huge pages get them: fewer pages to fault and to
  // map. Only a few arrays are this large, so the split mappings stay few.
  if (end - begin >= (std::uintptr_t{1} << 21)) ::madvise(start, end - begin, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
  ::madvise(start, end - begin, MADV_POPULATE_WRITE);
#endif
}

bool worth_prefaulting(std::uint64_t points, std::uint64_t remaining_bytes) {
  return points <= remaining_bytes / sizeof(CurvePoint) * 2;
}

void release_spare_points(std::vector<CurvePoint>& points) {
  if (points.capacity() - points.size() > points.size() / 8 + 64) points.shrink_to_fit();
}

void add_point_line(std::string_view line, const LineReader& file, std::vector<CurvePoint>& points, CutNumbers& cut,
                    PassedLines& passed) {
  CurvePoint point;
  if (scan_two_doubles(line, point.x, point.y, &cut) != 2) {
    note_passed_line(passed, line);
    return;
  }
  if (points.capacity() == 0) {
    const std::uint64_t remaining_bytes = file.remaining_bytes();
    const std::uint64_t expected = estimated_point_lines(remaining_bytes, file.typical_line_length(line.size()));
    reserve_points(points, expected, worth_prefaulting(expected, remaining_bytes));
  }
  points.push_back(point);
}
