// CLIPOBJ, the clip region GDI passes with a drawing call, and the
// enumeration of its rectangles. The engine makes clip objects (the host
// through engine/clip_control.h): trivial, single-rectangle and complex
// regions (a list of rectangles). The drawing calls accept any of them, and
// foreign ones that are trivial or rectangular.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// iDComplexity: DC_TRIVIAL means no clipping at all; DC_RECT clips to
// rclBounds; DC_COMPLEX has a region to enumerate.
constexpr BYTE DC_TRIVIAL = 0;
constexpr BYTE DC_RECT = 1;
constexpr BYTE DC_COMPLEX = 3;

// iFComplexity.
constexpr BYTE FC_RECT = 1;
constexpr BYTE FC_RECT4 = 2;
constexpr BYTE FC_COMPLEX = 3;

// iMode.
constexpr BYTE TC_RECTANGLES = 4;
constexpr BYTE TC_PATHOBJ = 2;

// fjOptions.
constexpr BYTE OC_BANK_CLIP = 1;

// CLIPOBJ_cEnumStart iType and iDirection.
constexpr ULONG CT_RECTANGLES = 0;
constexpr ULONG CD_RIGHTDOWN = 0;
constexpr ULONG CD_LEFTDOWN = 1;
constexpr ULONG CD_RIGHTUP = 2;
constexpr ULONG CD_LEFTUP = 3;
constexpr ULONG CD_ANY = 4;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;  // bounds of the region, right and bottom exclusive
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};
static_assert(offsetof(CLIPOBJ, iUniq) == 0);
static_assert(offsetof(CLIPOBJ, rclBounds) == 4);
static_assert(offsetof(CLIPOBJ, iDComplexity) == 20);
static_assert(offsetof(CLIPOBJ, iFComplexity) == 21);
static_assert(offsetof(CLIPOBJ, iMode) == 22);
static_assert(offsetof(CLIPOBJ, fjOptions) == 23);
static_assert(sizeof(CLIPOBJ) == 24);

// What CLIPOBJ_bEnum fills: a count, then that many rectangles.
struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};
static_assert(offsetof(ENUMRECTS, arcl) == 4);

extern "C" {
// Starts an enumeration of the region's rectangles in direction
// iDirection (CD_RIGHTDOWN: rows from the top, each from the left;
// CD_LEFTDOWN, CD_RIGHTUP, CD_LEFTUP likewise; CD_ANY: as stored); returns
// their number when cLimit is not 0 and the number does not exceed it,
// else 0xFFFFFFFF. Only clip objects made by the engine can be enumerated.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
// Fills the ENUMRECTS at pul (cj bytes) with as many of the next
// rectangles as fit; TRUE while more remain. FALSE with ERROR_INVALID_PARAMETER for a buffer too
// small for one rectangle or a clip object the engine did not make.
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
}
