// Private to the engine: the pixels of a cosmetic line by the grid
// intersection diamond rule. Pixel centres sit at whole coordinates. A line
// that is mostly horizontal lights one pixel per column it crosses, the
// pixel nearest the line there, the upper one on a tie; a mostly vertical
// one lights one per row, the left one on a tie. The first pixel is in,
// the last out (columns from round(x0) up to, not including, round(x1),
// halves rounded down).
#pragma once

#include <cstdlib>

#include "engine/pathobj.h"
#include "kernel/windef.h"

namespace kl_cosmetic {

// ceil(n / d) for d > 0.
inline LONGLONG ceil_div(LONGLONG n, LONGLONG d) {
  LONGLONG q = n / d;
  return (n % d != 0 && n > 0) ? q + 1 : q;
}

// The pixel of a FIX coordinate, halves going to the lower pixel.
inline LONGLONG pixel_of(FIX v) { return ceil_div(static_cast<LONGLONG>(v) - 8, 16); }

}  // namespace kl_cosmetic

__extension__ using KlWide = __int128;

// Calls visit(x, y, i) for the pixels i = 0, 1, ... of the line from a to
// b, in order, that fall in the rows and columns of `area` (the others are
// skipped, not walked); returns the number of pixels of the whole line.
template <typename Visit>
LONGLONG kl_cosmetic_line(POINTFIX a, POINTFIX b, const RECTL& area, Visit&& visit) {
  using kl_cosmetic::pixel_of;
  LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x, dy = static_cast<LONGLONG>(b.y) - a.y;
  if (dx == 0 && dy == 0) return 0;
  bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Walk the major axis as "u", the minor as "v".
  FIX u0 = x_major ? a.x : a.y, v0 = x_major ? a.y : a.x;
  LONGLONG du = x_major ? dx : dy, dv = x_major ? dy : dx;
  LONGLONG first = pixel_of(u0), last = pixel_of(x_major ? b.x : b.y);
  LONGLONG step = du > 0 ? 1 : -1;
  LONGLONG count = (last - first) * step;
  if (count <= 0) return 0;
  if (du < 0) {
    du = -du;
    dv = -dv;
  }
  // Pixels i whose major coordinate first + i * step lies in [lo, hi).
  LONGLONG lo = x_major ? area.left : area.top, hi = x_major ? area.right : area.bottom;
  LONGLONG i0 = step > 0 ? lo - first : first - (hi - 1);
  LONGLONG i1 = step > 0 ? hi - first : first - lo + 1;
  i0 = i0 < 0 ? 0 : i0;
  i1 = i1 > count ? count : i1;
  LONGLONG vlo = x_major ? area.top : area.left, vhi = x_major ? area.bottom : area.right;
  for (LONGLONG i = i0; i < i1; ++i) {
    LONGLONG c = first + i * step;
    // v at u = 16c is v0 + (16c - u0) * dv / du; its pixel rounds halves down.
    KlWide num = KlWide(v0) * du + (KlWide(16) * c - u0) * dv - KlWide(8) * du;
    KlWide den = KlWide(16) * du;
    KlWide q = num / den;
    if (num % den != 0 && num > 0) ++q;
    if (q < vlo || q >= vhi) continue;
    auto r = static_cast<LONG>(q);
    if (x_major)
      visit(static_cast<LONG>(c), r, i);
    else
      visit(r, static_cast<LONG>(c), i);
  }
  return count;
}
