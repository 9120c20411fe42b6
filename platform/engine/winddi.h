// The graphics engine interface (winddi) as the driver sees it: the records
// GDI and the driver exchange, the DDI function indices, and the Eng*
// services, gathered from the engine's headers. Records the driver only
// passes along are declared incomplete (engine/ddi_types.h) until a caller
// needs their fields.
#pragma once

#include "engine/brushobj.h"
#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/devinfo.h"
#include "engine/eng_blt.h"
#include "engine/eng_device.h"
#include "engine/eng_modules.h"
#include "engine/eng_path.h"
#include "engine/eng_palette.h"
#include "engine/eng_surface.h"
#include "engine/eng_text.h"
#include "engine/eng_time.h"
#include "engine/fontobj.h"
#include "engine/gdiinfo.h"
#include "engine/lineattrs.h"
#include "engine/pathobj.h"
#include "engine/strobj.h"
#include "engine/wingdi.h"
#include "engine/xformobj.h"
#include "engine/xlateobj.h"
#include "kernel/windef.h"

// DDI function indices (the subset the driver hooks).
constexpr ULONG INDEX_DrvEnablePDEV = 0;
constexpr ULONG INDEX_DrvCompletePDEV = 1;
constexpr ULONG INDEX_DrvDisablePDEV = 2;
constexpr ULONG INDEX_DrvEnableSurface = 3;
constexpr ULONG INDEX_DrvDisableSurface = 4;
constexpr ULONG INDEX_DrvResetPDEV = 7;
constexpr ULONG INDEX_DrvRealizeBrush = 12;
constexpr ULONG INDEX_DrvDitherColor = 13;
constexpr ULONG INDEX_DrvStrokePath = 14;
constexpr ULONG INDEX_DrvFillPath = 15;
constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
constexpr ULONG INDEX_DrvBitBlt = 18;
constexpr ULONG INDEX_DrvCopyBits = 19;
constexpr ULONG INDEX_DrvStretchBlt = 20;
constexpr ULONG INDEX_DrvTextOut = 23;
constexpr ULONG INDEX_DrvEscape = 24;
constexpr ULONG INDEX_DrvDrawEscape = 25;
constexpr ULONG INDEX_DrvQueryFont = 26;
constexpr ULONG INDEX_DrvQueryFontTree = 27;
constexpr ULONG INDEX_DrvQueryFontData = 28;
constexpr ULONG INDEX_DrvSendPage = 32;
constexpr ULONG INDEX_DrvStartPage = 33;
constexpr ULONG INDEX_DrvEndDoc = 34;
constexpr ULONG INDEX_DrvStartDoc = 35;
constexpr ULONG INDEX_DrvGetGlyphMode = 37;
constexpr ULONG INDEX_DrvDestroyFont = 43;
constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
constexpr ULONG INDEX_DrvStartBanding = 57;
constexpr ULONG INDEX_DrvNextBand = 58;

constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00020000;
constexpr ULONG DRVQUERY_USERMODE = 1;
constexpr LONG FD_ERROR = -1;

struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};
static_assert(sizeof(DRVENABLEDATA) == 16);

struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;
};

constexpr FLONG GS_UNICODE_HANDLES = 0x00000001;
constexpr FLONG GS_8BIT_HANDLES = 0x00000002;
constexpr FLONG GS_16BIT_HANDLES = 0x00000004;

struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};

extern "C" {
// Builds a glyph set for `cChars` characters from `nFirstChar` of the ANSI
// code page `nCodePage` (0 for the system code page), glyph handles being
// the character codes. The record is one GlobalAlloc block.
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);
}
