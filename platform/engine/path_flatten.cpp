// Bézier curves of a figure replaced by lines, for cosmetic strokes and
// clip lines. A curve is cut into n equal steps of its parameter, n from
// the size of its second differences, so that no line strays more than
// about a quarter pixel from the curve.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/path_private.h"
#include "kernel/errors.h"

namespace {

constexpr double kTolerance = 4.0;  // FIX units: a quarter pixel
constexpr int kMaxSteps = 1024;

int steps_for(const POINTFIX* p) {
  double ddx = std::max(std::fabs(double(p[0].x) - 2.0 * p[1].x + p[2].x),
                        std::fabs(double(p[1].x) - 2.0 * p[2].x + p[3].x));
  double ddy = std::max(std::fabs(double(p[0].y) - 2.0 * p[1].y + p[2].y),
                        std::fabs(double(p[1].y) - 2.0 * p[2].y + p[3].y));
  double dd = std::hypot(ddx, ddy);
  int n = static_cast<int>(std::ceil(std::sqrt(dd * 0.75 / kTolerance)));
  return std::clamp(n, 1, kMaxSteps);
}

FIX lerp_round(double v) { return static_cast<FIX>(std::lround(v)); }

void add_curve(const POINTFIX* p, std::vector<POINTFIX>* out) {
  int n = steps_for(p);
  for (int i = 1; i < n; ++i) {
    double t = double(i) / n, u = 1.0 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out->push_back({lerp_round(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x),
                    lerp_round(a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y)});
  }
  out->push_back(p[3]);
}

}  // namespace

bool kl_flatten_figure(const KlFigure& figure, std::vector<POINTFIX>* out) {
  out->clear();
  const auto& pts = figure.points;
  try {
    if (pts.empty()) return true;
    out->push_back(pts[0]);
    for (size_t i = 1; i < pts.size();) {
      if (figure.control[i] && i + 2 < pts.size()) {
        POINTFIX curve[4] = {pts[i - 1], pts[i], pts[i + 1], pts[i + 2]};
        add_curve(curve, out);
        i += 3;
      } else {
        out->push_back(pts[i]);
        ++i;
      }
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}
