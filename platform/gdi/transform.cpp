// Transform inversion and rounding.
#include "gdi/transform.h"

#include <cmath>

namespace {
// Below this a determinant is taken as zero: the transform squashes the
// plane onto a line.
constexpr double kSingular = 1e-12;

LONG round_coord(double v) {
  const double r = std::round(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483648.0) return -2147483647 - 1;
  return static_cast<LONG>(r);
}
}  // namespace

bool Transform::invertible() const {
  const double d = determinant();
  return std::isfinite(d) && std::fabs(d) > kSingular;
}

bool Transform::inverse(Transform* out) const {
  if (!invertible()) return false;
  const double d = determinant();
  Transform t;
  t.m11 = m22 / d;
  t.m12 = -m12 / d;
  t.m21 = -m21 / d;
  t.m22 = m11 / d;
  t.dx = -(dx * t.m11 + dy * t.m21);
  t.dy = -(dx * t.m12 + dy * t.m22);
  *out = t;
  return true;
}

POINT Transform::apply(POINT p) const {
  double x, y;
  apply(p.x, p.y, &x, &y);
  return POINT{round_coord(x), round_coord(y)};
}
