#include "rating/curve_times.h"

#include "rating/vector_lanes.h"

namespace {

// Points per round: the checks run without a branch within a round and stop
// after the first round that fails.
constexpr std::size_t kRound = 64;

// Whether each time from points[begin + 1] on to points[end - 1] follows
// the one before it: strictly above, or at least equal.
template <bool kStrict>
bool times_follow_plain(const CurvePoint* p, std::size_t begin, std::size_t end) {
  bool follow = true;
  for (std::size_t i = begin + 1; i < end; ++i) follow &= kStrict ? p[i].x > p[i - 1].x : p[i].x >= p[i - 1].x;
  return follow;
}

template <bool kStrict>
bool times_follow_plain(const CurvePoint* p, std::size_t size) {
  // Rounds overlap by a point, so every pair is in one.
  for (std::size_t i = 0; i + 1 < size; i += kRound) {
    if (!times_follow_plain<kStrict>(p, i, i + kRound + 1 < size ? i + kRound + 1 : size)) return false;
  }
  return true;
}

bool same_times_plain(const CurvePoint* p, const CurvePoint* q, std::size_t size) {
  for (std::size_t begin = 0; begin < size; begin += kRound) {
    const std::size_t end = begin + kRound < size ? begin + kRound : size;
    bool same = true;
    for (std::size_t i = begin; i < end; ++i) same &= p[i].x == q[i].x;
    if (!same) return false;
  }
  return true;
}

// Two points per vector: lanes (x, y, x, y), of which the x lanes count.
constexpr unsigned kTimeLanes = 0b0101;

template <bool kStrict>
__attribute__((target("avx2"))) bool times_follow_4(const CurvePoint* p, std::size_t size) {
  std::size_t i = 0;
  for (; i + kRound + 1 <= size; i += kRound) {
    Mask4 follow = {-1, -1, -1, -1};
    for (std::size_t k = i; k < i + kRound; k += 2) {
      Lanes4 before, after;
      load(before, p + k);
      load(after, p + k + 1);
      follow &= kStrict ? after > before : after >= before;
    }
    if ((lanes_that_hold(follow) & kTimeLanes) != kTimeLanes) return false;
  }
  return times_follow_plain<kStrict>(p + i, size - i);
}

__attribute__((target("avx2"))) bool same_times_4(const CurvePoint* p, const CurvePoint* q, std::size_t size) {
  std::size_t i = 0;
  for (; i + kRound <= size; i += kRound) {
    Mask4 same = {-1, -1, -1, -1};
    for (std::size_t k = i; k < i + kRound; k += 2) {
      Lanes4 a, b;
      load(a, p + k);
      load(b, q + k);
      same &= a == b;
    }
    if ((lanes_that_hold(same) & kTimeLanes) != kTimeLanes) return false;
  }
  return same_times_plain(p + i, q + i, size - i);
}

}  // namespace

bool times_ascend(const CurvePoint* points, std::size_t size) {
  return vector_lanes() >= 4 ? times_follow_4<true>(points, size) : times_follow_plain<true>(points, size);
}

bool times_never_fall(const CurvePoint* points, std::size_t size) {
  return vector_lanes() >= 4 ? times_follow_4<false>(points, size) : times_follow_plain<false>(points, size);
}

bool same_times(const CurvePoint* p, const CurvePoint* q, std::size_t size) {
  return vector_lanes() >= 4 ? same_times_4(p, q, size) : same_times_plain(p, q, size);
}
