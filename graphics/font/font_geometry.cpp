// Vector lengths and transforms for the font queries.
#include "font/font_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

LONG vector_length(LONGLONG x, LONGLONG y) {
  x = std::llabs(x);
  y = std::llabs(y);
  if (x == 0) return static_cast<LONG>(y);
  if (y == 0) return static_cast<LONG>(x);
  const long double sum = static_cast<long double>(x) * x + static_cast<long double>(y) * y;
  // The floating root lands within one of the answer; step to the exact one.
  auto r = static_cast<LONGLONG>(std::sqrt(sum));
  r = std::max(r, std::max(x, y));
  while (r > 0 && static_cast<long double>(r - 1) * (r - 1) >= sum) --r;
  while (static_cast<long double>(r) * r < sum) ++r;
  return static_cast<LONG>(r);
}

bool transform_fix(XFORMOBJ* xo, LONG x, LONG y, POINTL* out) {
  POINTL in{x, y};
  return XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &in, out) != FALSE;
}

bool transform_whole(XFORMOBJ* xo, LONG x, LONG y, POINTL* out) {
  POINTL in{x, y};
  return XFORMOBJ_bApplyXform(xo, XF_LTOL, 1, &in, out) != FALSE;
}
