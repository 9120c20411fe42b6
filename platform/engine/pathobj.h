// PATHOBJ, a path GDI passes with a fill or stroke: figures (subpaths) of
// lines and cubic Bézier curves in device coordinates of 28.4 fixed point
// (FIX; integer coordinates are pixel centres). GDI builds paths with
// EngCreatePath and the PATHOBJ_b...To calls; drivers read them as runs of
// points (PATHDATA) or, for cosmetic lines, as runs of pixels inside a
// clip region (CLIPLINE).
#pragma once

#include <cstddef>

#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/lineattrs.h"
#include "kernel/windef.h"

using FIX = LONG;  // 28.4 fixed point: 16 is one pixel

struct POINTFIX {
  FIX x;
  FIX y;
};

struct RECTFX {
  FIX xLeft, yTop, xRight, yBottom;
};

// PATHDATA.flags.
constexpr FLONG PD_BEGINSUBPATH = 0x00000001;  // first point starts a figure
constexpr FLONG PD_ENDSUBPATH = 0x00000002;    // last run of its figure
constexpr FLONG PD_RESETSTYLE = 0x00000004;    // styling restarts here
constexpr FLONG PD_CLOSEFIGURE = 0x00000008;   // with PD_ENDSUBPATH: back to the start
constexpr FLONG PD_BEZIERS = 0x00000010;       // groups of three: two controls, an end

// PATHOBJ.fl.
constexpr FLONG PO_BEZIERS = 0x00000001;
constexpr FLONG PO_ELLIPSE = 0x00000002;
constexpr FLONG PO_ALL_INTEGERS = 0x00000004;  // every point a whole pixel
constexpr FLONG PO_ENUM_AS_INTEGERS = 0x00000008;

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;  // lines and Bézier curves in the path
};

// One run of a figure. A run of lines lists the points the lines go to,
// after the figure's start point when it begins the figure; a run of
// Béziers continues from the last point before it, three points a curve.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};
static_assert(offsetof(PATHDATA, pptfx) == 8);

// A run of pixels of a cosmetic line, numbered from 0 at the first pixel
// of the line, both ends included.
struct RUN {
  LONG iStart;
  LONG iStop;
};

// One line of a path clipped to a region: its end points, where its first
// pixel falls in the style, and its visible runs of pixels.
struct CLIPLINE {
  POINTFIX ptfxA;
  POINTFIX ptfxB;
  LONG lStyleState;
  ULONG c;
  RUN arun[1];
};
static_assert(offsetof(CLIPLINE, arun) == 24);

// Most points a path may hold: the outline rasteriser's limit.
constexpr ULONG KL_PATH_MAX_POINTS = 32000;

extern "C" {
// An empty path. Null with ERROR_NOT_ENOUGH_MEMORY.
PATHOBJ* EngCreatePath();
// Frees a path made by EngCreatePath or CLIPOBJ_ppoGetPath.
void EngDeletePath(PATHOBJ* ppo);
// Starts a new figure at ptfx, ending the one before (a figure with no
// lines is dropped).
BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
// Lines from the current point through cptfx points. A path with no open
// figure starts one at the current point (after PATHOBJ_bCloseFigure, the
// start of the figure closed). FALSE with ERROR_INVALID_PARAMETER for a
// foreign path or null points with a count, or with
// ERROR_NOT_ENOUGH_MEMORY when the path would hold more than
// KL_PATH_MAX_POINTS points; the path is then unchanged.
BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// Cubic Béziers from the current point, three points a curve. Errors as
// PATHOBJ_bPolyLineTo, and ERROR_INVALID_PARAMETER for a count that is not
// a multiple of three.
BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
// Closes the open figure back to its start point.
BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
// Rewinds PATHOBJ_bEnum to the first run.
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
// The next run into *ppd (its points stay the path's until it changes);
// TRUE while more runs follow. An empty path gives one run of no points.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The bounds of every point of the path, control points included, right
// and bottom included. All zero for an empty path.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);
// Starts an enumeration of the path's lines (Béziers flattened) as drawn
// one pixel wide on pso and clipped to pco, styled by pla.
void PATHOBJ_vEnumStartClipLines(PATHOBJ* ppo, CLIPOBJ* pco, SURFOBJ* pso, LINEATTRS* pla);
// The next line with at least one visible pixel into the cb bytes at pcl,
// with as many of its runs as fit; TRUE while more lines follow. FALSE with
// ERROR_INVALID_PARAMETER (and pcl->c zero when it fits) for a buffer too
// small for one run or an enumeration not started.
BOOL PATHOBJ_bEnumClipLines(PATHOBJ* ppo, ULONG cb, CLIPLINE* pcl);
// The outline of the clip region as a path of closed figures, for the
// caller to free with EngDeletePath. Null with ERROR_INVALID_PARAMETER for
// a null or foreign complex clip object, or ERROR_NOT_ENOUGH_MEMORY (the
// outline needs more than KL_PATH_MAX_POINTS points).
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);
}
