// FD_DEVICEMETRICS, the realised extents of a font that a font provider
// reports for QFD_MAXEXTENTS.
#pragma once

#include <cstddef>

#include "engine/pathobj.h"
#include "engine/xformobj.h"
#include "kernel/windef.h"

using FLOATL = float;

// Two single-precision floats, 8 bytes, so pteBase and pteSide each take two 4-byte slots.
struct POINTE {
  FLOATL x;
  FLOATL y;
};

// Four floats forming a 2x2 matrix of 16 bytes. At offset 76 it ends at 92, where
// lNonLinearExtLeading starts.
struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};

// Every field is 4 bytes or built of 4-byte parts, so the offsets run on without padding.
struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;  // unit vector of the baseline in device space
  POINTE pteSide;  // unit vector of the ascent direction
  LONG lD;         // advance of every glyph of a fixed-pitch font, else 0
  // These two are FIX values, unlike the plain LONG and POINTL extents around them.
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  // Four POINTL pairs of 8 bytes each fill offsets 32 to 64.
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  // A single reserved LONG at offset 120, the last 4 of the 124 bytes.
  LONG alReserved[1];
};
// The asserts pin each offset and the total of 124 bytes (4 + 8 + 8 + 4 + 8 + 32 + 12 + 16 + 28 +
// 4), so any change in type or order fails to compile.
static_assert(offsetof(FD_DEVICEMETRICS, pteBase) == 4);
static_assert(offsetof(FD_DEVICEMETRICS, pteSide) == 12);
static_assert(offsetof(FD_DEVICEMETRICS, lD) == 20);
static_assert(offsetof(FD_DEVICEMETRICS, fxMaxAscender) == 24);
static_assert(offsetof(FD_DEVICEMETRICS, fxMaxDescender) == 28);
static_assert(offsetof(FD_DEVICEMETRICS, ptlUnderline1) == 32);
static_assert(offsetof(FD_DEVICEMETRICS, ptlStrikeOut) == 40);
static_assert(offsetof(FD_DEVICEMETRICS, ptlULThickness) == 48);
static_assert(offsetof(FD_DEVICEMETRICS, ptlSOThickness) == 56);
static_assert(offsetof(FD_DEVICEMETRICS, cxMax) == 64);
static_assert(offsetof(FD_DEVICEMETRICS, cyMax) == 68);
static_assert(offsetof(FD_DEVICEMETRICS, cjGlyphMax) == 72);
static_assert(offsetof(FD_DEVICEMETRICS, fdxQuantized) == 76);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearExtLeading) == 92);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearIntLeading) == 96);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearMaxCharWidth) == 100);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearAvgCharWidth) == 104);
static_assert(offsetof(FD_DEVICEMETRICS, lMinA) == 108);
static_assert(offsetof(FD_DEVICEMETRICS, lMinC) == 112);
static_assert(offsetof(FD_DEVICEMETRICS, lMinD) == 116);
static_assert(sizeof(FD_DEVICEMETRICS) == 124);
