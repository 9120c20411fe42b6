// STROBJ, a run of glyphs GDI passes with text: the glyphs with their
// device positions (GLYPHPOS), how they are placed (flAccel), the
// background rectangle and the string they came from, and the services a
// driver enumerates them through. The engine builds string objects (GDI
// through engine/strobj_control.h) from a realised font.
#pragma once

#include <cstddef>

#include "engine/ddi_types.h"
#include "engine/fontobj.h"
#include "kernel/windef.h"

// STROBJ.flAccel.
constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;  // each glyph where the last one's advance ends
constexpr FLONG SO_HORIZONTAL = 0x00000002;
constexpr FLONG SO_VERTICAL = 0x00000004;
constexpr FLONG SO_REVERSED = 0x00000008;                // right to left, or bottom to top
constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
constexpr FLONG SO_DO_NOT_SUBSTITUTE_DEVICE_FONT = 0x00000080;
constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;       // given as glyph indices, not text
constexpr FLONG SO_ESC_NOT_ORIENT = 0x00000200;
constexpr FLONG SO_DXDY = 0x00000400;
constexpr FLONG SO_CHARACTER_EXTRA = 0x00000800;
constexpr FLONG SO_BREAK_EXTRA = 0x00001000;

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;  // the glyph's bitmap once STROBJ_bEnum has run, else null
  POINTL ptl;      // the glyph's origin on the baseline, device pixels
};
static_assert(offsetof(GLYPHPOS, hg) == 0);
static_assert(offsetof(GLYPHPOS, pgdf) == 8);
static_assert(offsetof(GLYPHPOS, ptl) == 16);
static_assert(sizeof(GLYPHPOS) == 24);

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;      // the one advance of a fixed-pitch run, else 0
  RECTL rclBkGround;    // what an opaque background covers, device pixels
  GLYPHPOS* pgp;        // every glyph with its position
  LPWSTR pwszOrg;       // the text, or null for glyph indices
};
static_assert(offsetof(STROBJ, cGlyphs) == 0);
static_assert(offsetof(STROBJ, flAccel) == 4);
static_assert(offsetof(STROBJ, ulCharInc) == 8);
static_assert(offsetof(STROBJ, rclBkGround) == 12);
static_assert(offsetof(STROBJ, pgp) == 32);
static_assert(offsetof(STROBJ, pwszOrg) == 40);
static_assert(sizeof(STROBJ) == 48);

extern "C" {
// Restarts the enumeration of the string's glyphs.
void STROBJ_vEnumStart(STROBJ* pstro);
// Gives the next batch of glyphs in *pc and *ppgpos, each with its bitmap
// (pgdf); TRUE while more glyphs remain after this batch, FALSE with the
// last one. DDI_ERROR with ERROR_INVALID_PARAMETER for a string the engine
// did not build or a missing argument, or ERROR_NOT_ENOUGH_MEMORY.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// As STROBJ_bEnum, positions and handles only: no bitmap is made.
BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
// The code page the text was given in; 0 for Unicode text.
DWORD STROBJ_dwGetCodePage(STROBJ* pstro);
// The advance vectors of glyphs iFirst..iFirst+c-1, device pixels in
// 28.36. FALSE with ERROR_INVALID_PARAMETER for a range beyond the string,
// a foreign string or a missing array.
BOOL STROBJ_bGetAdvanceWidths(STROBJ* pstro, ULONG iFirst, ULONG c, POINTQF* pptqD);
}
