// LINEATTRS, how a path is stroked: cosmetic (one pixel wide, optionally
// styled in pixels) or geometric (a width in world units, caps, joins and
// a miter limit, optionally styled in world units). GDI fills it for
// DrvStrokePath and EngStrokePath.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

using FLOATL = float;

// A width or style entry: FLOATL for geometric lines, LONG for cosmetic.
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
static_assert(sizeof(FLOAT_LONG) == 4);

// fl.
constexpr FLONG LA_GEOMETRIC = 0x00000001;
constexpr FLONG LA_ALTERNATE = 0x00000002;  // cosmetic: every other pixel on
constexpr FLONG LA_STARTGAP = 0x00000004;   // the style array starts with a gap
constexpr FLONG LA_STYLED = 0x00000008;

// iJoin.
constexpr ULONG JOIN_ROUND = 0;
constexpr ULONG JOIN_BEVEL = 1;
constexpr ULONG JOIN_MITER = 2;

// iEndCap.
constexpr ULONG ENDCAP_ROUND = 0;
constexpr ULONG ENDCAP_SQUARE = 1;
constexpr ULONG ENDCAP_BUTT = 2;

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;   // geometric: world units (e); cosmetic: 1 (l)
  FLOATL eMiterLimit;   // miter length over line width beyond which joins are beveled
  ULONG cstyle;
  FLOAT_LONG* pstyle;   // dash, gap, dash, ... (gap first with LA_STARTGAP)
  // Position in the style where the path starts. Cosmetic lines count
  // pixels along the major axis (l), and EngStrokePath leaves it where the
  // path ended; geometric lines count world units (e).
  FLOAT_LONG elStyleState;
};
static_assert(offsetof(LINEATTRS, elWidth) == 12);
static_assert(offsetof(LINEATTRS, pstyle) == 24);
static_assert(offsetof(LINEATTRS, elStyleState) == 32);
static_assert(sizeof(LINEATTRS) == 40);
