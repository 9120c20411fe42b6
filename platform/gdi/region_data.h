// RGNDATA, the stored form of a region that GetRegionData fills and
// ExtCreateRegion reads: a header, then nCount rectangles (right and bottom
// exclusive) from Buffer on. Applications keep it as bytes, so the layout is
// Windows' own and checked here.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// iType of RGNDATAHEADER: the only kind of region data there is.
constexpr DWORD RDH_RECTANGLES = 1;

struct RGNDATAHEADER {
  DWORD dwSize;    // of this header
  DWORD iType;     // RDH_RECTANGLES
  DWORD nCount;    // rectangles in Buffer
  DWORD nRgnSize;  // bytes of rectangles (a hint; 0 is allowed)
  RECT rcBound;
};

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];  // the rectangles, as many as rdh.nCount says
};

static_assert(offsetof(RGNDATAHEADER, dwSize) == 0);
static_assert(offsetof(RGNDATAHEADER, iType) == 4);
static_assert(offsetof(RGNDATAHEADER, nCount) == 8);
static_assert(offsetof(RGNDATAHEADER, nRgnSize) == 12);
static_assert(offsetof(RGNDATAHEADER, rcBound) == 16);
static_assert(sizeof(RGNDATAHEADER) == 32);
static_assert(offsetof(RGNDATA, Buffer) == 32);
static_assert(sizeof(RGNDATA) == 36);
static_assert(sizeof(RECT) == 16);
