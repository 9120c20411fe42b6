// The placement arithmetic of mark_geometry.h, integer where the driver's
// design is integer and truncating where it truncates.
#include "watermark/mark_geometry.h"

#include <cmath>

namespace {

// cos 0, 5, ..., 90 degrees to six decimals; the 60-degree entry is the
// driver's own 0.500001.
constexpr double kCos[19] = {1.000000, 0.996195, 0.984808, 0.965926, 0.939693, 0.906308, 0.866025,
                             0.819152, 0.766044, 0.707107, 0.642788, 0.573576, 0.500001, 0.422618,
                             0.342020, 0.258819, 0.173648, 0.087156, 0.000000};

// cos of 0..90 degrees.
double quadrant_cos(LONG a) {
  // Interpolates linearly between entries; a = 62 gives i = 12, f = 2 and 0.500001 + (0.422618 -
  // 0.500001) * 2 / 5 ≈ 0.469048, while a = 90 returns kCos[18] without reading past the table.
  const LONG i = a / 5, f = a % 5;
  if (f == 0) return kCos[i];
  return kCos[i] + (kCos[i + 1] - kCos[i]) * f / 5.0;
}

}  // namespace

POINT watermark_centre(LONG x, LONG y, LONG w, LONG h) {
  // x = -100 maps to 0 and 100 to w; y = 100 is the top row, e.g. x = 0 on a page with w = 4961
  // gives 2480.
  const long long px = (static_cast<long long>(x) + 100) * w / 200;
  const long long py = (100 - static_cast<long long>(y)) * h / 200;
  return POINT{static_cast<LONG>(px), static_cast<LONG>(py)};
}

void table_cos_sin(LONG degrees, double* c, double* s) {
  // Folds any sign into 0..359, e.g. -30 becomes 330.
  const LONG theta = ((degrees % 360) + 360) % 360;
  const LONG a = theta % 90;
  const double ca = quadrant_cos(a), sa = quadrant_cos(90 - a);
  // Each quadrant swaps and negates the first-quadrant pair, with sin a read as cos(90 - a); e.g.
  // 100 degrees gives cos = -sin 10 and sin = cos 10.
  switch (theta / 90) {
    case 0: *c = ca, *s = sa; break;
    case 1: *c = -sa, *s = ca; break;
    case 2: *c = -ca, *s = -sa; break;
    default: *c = sa, *s = -ca; break;
  }
}

POINT rotated_corner(LONG cx, LONG cy, LONG escapement) {
  const LONG ox = -cx / 2, oy = -cy / 2;
  if (escapement == 0) return POINT{ox, oy};
  double c = 1, s = 0;
  // Tenths are truncated to whole degrees, e.g. an escapement of 455 turns by 45.
  table_cos_sin(escapement / 10, &c, &s);
  return POINT{static_cast<LONG>(ox * c + oy * s), static_cast<LONG>(oy * c - ox * s)};
}

LONG watermark_font_height(LONG points, LONG dpi) {
  return static_cast<LONG>(-(static_cast<long long>(dpi) * points / 72));
}

// Computes 3 * dpi / 300 rounded up: 600 gives 6, and 601 gives 7.
LONG watermark_pen_width(LONG dpi) { return (3 * dpi + 299) / 300; }

BYTE watermark_grey(LONG darkness) {
  if (darkness < 0 || darkness > 100) darkness = 0;
  return static_cast<BYTE>(255 - darkness * 255 / 100);
}

bool bitmap_extent(LONG pixels, LONG pelsPerMeter, LONG zoom, LONG dpi, LONG limit, LONG* out) {
  const double ppi = pelsPerMeter > 0 ? pelsPerMeter / 1000.0 * 25.4 : 72.0;
  const double size = pixels / ppi * dpi * zoom / 100.0;
  // The test is written as !(size >= 1.0), so NaN is refused as well.
  if (!(size >= 1.0) || size > limit) return false;
  *out = static_cast<LONG>(size);
  return true;
}

RECT stamp_box(LONG w, LONG h, LONG dpi) {
  const LONG m = dpi * 5 / 600;
  return RECT{m, m, w - m, h - m};
}
