// FONTOBJ, the realised font GDI passes with text, and the records and
// services a driver reads it through: glyph bitmaps (GLYPHDATA, GLYPHBITS),
// the font's glyph handles and glyph set, its summary (FONTINFO) and the
// TrueType file behind it. The engine realises fonts (GDI through
// engine/font_realize.h); glyph handles of a TrueType font are its glyph
// indices. Glyph outlines (FO_PATHOBJ), the face's IFIMETRICS and the font
// transform are served elsewhere.
#pragma once

#include <cstddef>

#include "engine/ddi_types.h"
#include "kernel/windef.h"

// A 28.4 fixed-point number: 16 units a pixel.
using FIX = LONG;

// A point in (28.36, 28.36) fixed point.
struct POINTQF {
  LARGE_INTEGER x;
  LARGE_INTEGER y;
};
static_assert(sizeof(POINTQF) == 16);

struct FD_GLYPHSET;

// FONTOBJ_cGetGlyphs iMode.
constexpr ULONG FO_GLYPHBITS = 1;
constexpr ULONG FO_PATHOBJ = 2;

// FONTOBJ.flFontType: the kind of font, then simulations and hints.
constexpr FLONG FO_TYPE_RASTER = 0x00000001;
constexpr FLONG FO_TYPE_DEVICE = 0x00000002;
constexpr FLONG FO_TYPE_TRUETYPE = 0x00000004;
constexpr FLONG FO_TYPE_OPENTYPE = 0x00000008;
constexpr FLONG FO_SIM_BOLD = 0x00002000;
constexpr FLONG FO_SIM_ITALIC = 0x00004000;
constexpr FLONG FO_EM_HEIGHT = 0x00008000;
constexpr FLONG FO_GRAY16 = 0x00010000;
constexpr FLONG FO_NOGRAY16 = 0x00020000;
constexpr FLONG FO_NOHINTS = 0x00040000;
constexpr FLONG FO_NO_CHOICE = 0x00080000;
constexpr FLONG FO_CFF = 0x00100000;
constexpr FLONG FO_POSTSCRIPT = 0x00200000;
constexpr FLONG FO_MULTIPLEMASTER = 0x00400000;
constexpr FLONG FO_VERT_FACE = 0x00800000;
constexpr FLONG FO_DBCS_FONT = 0x01000000;

// FONTINFO.flCaps.
constexpr FLONG FO_DEVICE_FONT = 0x00000001;
constexpr FLONG FO_OUTLINE_CAPABLE = 0x00000002;

struct FONTOBJ {
  ULONG iUniq;          // this realisation; never 0
  ULONG iFace;          // device face index (1-based), 0 for other fonts
  ULONG cxMax;          // width in pixels of the widest glyph bitmap
  FLONG flFontType;     // FO_TYPE_ and FO_SIM_ bits
  ULONG_PTR iTTUniq;    // the TrueType face: same for every size of it
  ULONG_PTR iFile;      // the font file
  SIZE sizLogResPpi;    // device resolution, dots per inch
  ULONG ulStyleSize;    // em height in points at the device
  PVOID pvConsumer;     // the driver's own, left alone by the engine
  PVOID pvProducer;
};
static_assert(offsetof(FONTOBJ, iUniq) == 0);
static_assert(offsetof(FONTOBJ, iFace) == 4);
static_assert(offsetof(FONTOBJ, cxMax) == 8);
static_assert(offsetof(FONTOBJ, flFontType) == 12);
static_assert(offsetof(FONTOBJ, iTTUniq) == 16);
static_assert(offsetof(FONTOBJ, iFile) == 24);
static_assert(offsetof(FONTOBJ, sizLogResPpi) == 32);
static_assert(offsetof(FONTOBJ, ulStyleSize) == 40);
static_assert(offsetof(FONTOBJ, pvConsumer) == 48);
static_assert(offsetof(FONTOBJ, pvProducer) == 56);
static_assert(sizeof(FONTOBJ) == 64);

struct FONTINFO {
  ULONG cjThis;
  FLONG flCaps;
  ULONG cGlyphsSupported;
  ULONG cjMaxGlyph1;   // bytes of the largest GLYPHBITS at 1 bit a pixel
  ULONG cjMaxGlyph4;
  ULONG cjMaxGlyph8;
  ULONG cjMaxGlyph32;
};
static_assert(sizeof(FONTINFO) == 28);

// A glyph bitmap: one bit a pixel, most significant bit first, each row
// starting on a byte boundary, top row first. ptlOrigin is the top left
// pixel's offset from the glyph's origin on the baseline (y down).
struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
};
static_assert(offsetof(GLYPHBITS, aj) == 16);

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;
};

// A glyph's metrics in device space; distances in 28.4 along the
// baseline (fxD, fxA, fxAB) and along the ascent direction (fxInkTop,
// fxInkBottom, negative below the baseline); rclInk relative to the
// glyph's origin (y down); ptqD the advance vector in 28.36.
struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;
  FIX fxA;
  FIX fxAB;
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;
};
static_assert(offsetof(GLYPHDATA, hg) == 8);
static_assert(offsetof(GLYPHDATA, fxD) == 12);
static_assert(offsetof(GLYPHDATA, fxInkBottom) == 28);
static_assert(offsetof(GLYPHDATA, rclInk) == 32);
static_assert(offsetof(GLYPHDATA, ptqD) == 48);
static_assert(sizeof(GLYPHDATA) == 64);

extern "C" {
// Sets *ppvGlyph to the GLYPHDATA of the glyph *phg (one glyph; cGlyph is
// taken as 1) with its bitmap in gdf.pgb, and returns 1. The data stays
// valid while the font lives. 0 with ERROR_INVALID_PARAMETER for a font
// the engine did not realise, a mode other than FO_GLYPHBITS, a missing
// argument or a handle beyond the font's glyphs; ERROR_NOT_ENOUGH_MEMORY.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The number of glyph handles of the font's glyph set; with phg, also
// fills phg with them in the set's order (by Unicode value). 0 with
// ERROR_INVALID_PARAMETER for a foreign font.
ULONG FONTOBJ_cGetAllGlyphHandles(FONTOBJ* pfo, HGLYPH* phg);
// The whole font file (a collection's whole file) and its size in
// *pcjFile; valid while the font lives. Null with ERROR_INVALID_PARAMETER
// for a foreign font.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
// Fills at most cjSize bytes of *pfi.
void FONTOBJ_vGetInfo(FONTOBJ* pfo, ULONG cjSize, FONTINFO* pfi);
// The font's glyph set: runs of Unicode values with their glyph indices
// (GS_16BIT_HANDLES), owned by the font. Null with ERROR_INVALID_PARAMETER
// for a foreign font, or ERROR_NOT_ENOUGH_MEMORY.
FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo);
}
