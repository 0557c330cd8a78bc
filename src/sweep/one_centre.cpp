#include "sweep/one_centre.h"

namespace kelvo {

// Invariant: the cover is non-increasing in dist_sq among the directions in
// front, whatever the ties, and proj and dist_sq are the formula's own
// expressions (docs/sweep.md, O).
int least_dist_sq(const Directions& dir, const Setup& s, int n) noexcept {
  const double x = s.x[0];
  const double y = s.y[0];
  for (int i = 1; i < n; ++i) {
    if (!(s.x[i] == x && s.y[i] == y)) return -1;
  }
  const double dist = s.dist[0];
  int best = -1;
  double least = 0;
  for (int t = 0; t < DIRECTIONS; ++t) {
    const double proj = (x * dir.sun_x[t] + y * dir.sun_y[t]) / dir.length[t];
    if (proj < 0) continue;
    const double dist_sq = dist - proj * proj;
    if (best < 0 || dist_sq < least) {
      best = t;
      least = dist_sq;
    }
  }
  return best;
}

}  // namespace kelvo
