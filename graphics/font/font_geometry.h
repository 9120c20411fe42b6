// Lengths and transformed vectors of a device font's metrics: the font's
// notional to device transform applied to design-unit vectors, with the
// answers in 28.4 fixed point or whole device units.
#pragma once

#include "engine/xformobj.h"
#include "kernel/windef.h"

// The length of (x, y): |y| when x is 0, |x| when y is 0, otherwise the
// smallest whole r with r * r >= x * x + y * y.
LONG vector_length(LONGLONG x, LONGLONG y);
inline LONG vector_length(const POINTL& p) { return vector_length(p.x, p.y); }

// A 28.4 value rounded to a whole pixel (still 28.4).
constexpr LONG round_to_pixel(LONGLONG v) { return static_cast<LONG>((v + 8) & ~LONGLONG{15}); }

// (x, y) under the transform, in 28.4 (XF_LTOFX) or whole units (XF_LTOL);
// false when the engine cannot apply it.
bool transform_fix(XFORMOBJ* xo, LONG x, LONG y, POINTL* out);
bool transform_whole(XFORMOBJ* xo, LONG x, LONG y, POINTL* out);
