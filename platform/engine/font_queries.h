// Mode and answer codes of the font queries GDI makes of a font provider
// (DrvQueryFontFile, DrvQueryFontTree, DrvQueryFontCaps, DrvQueryFontData,
// DrvQueryAdvanceWidths, DrvGetGlyphMode). The glyph set a tree query
// returns is FD_GLYPHSET (engine/winddi.h).
#pragma once

#include "kernel/windef.h"

// DrvQueryFontFile.
constexpr ULONG QFF_DESCRIPTION = 1;
constexpr ULONG QFF_NUMFACES = 2;

// DrvQueryFontTree.
constexpr ULONG QFT_LIGATURES = 1;
constexpr ULONG QFT_KERNPAIRS = 2;
constexpr ULONG QFT_GLYPHSET = 3;

// DrvQueryFontCaps.
constexpr ULONG QC_OUTLINES = 1;
constexpr ULONG QC_1BIT = 2;
constexpr ULONG QC_4BIT = 4;

// DrvQueryFontData.
constexpr ULONG QFD_GLYPHANDBITMAP = 1;
constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
constexpr ULONG QFD_MAXEXTENTS = 3;
constexpr ULONG QFD_TT_GLYPHANDBITMAP = 4;
constexpr ULONG QFD_TT_GRAY1_BITMAP = 5;

// DrvQueryAdvanceWidths.
constexpr ULONG QAW_GETWIDTHS = 0;
constexpr ULONG QAW_GETEASYWIDTHS = 1;

// DrvGetGlyphMode: what the provider keeps in GDI's glyph cache
// (FO_GLYPHBITS and FO_PATHOBJ are with the DDI indices, engine/winddi.h).
constexpr ULONG FO_HGLYPHS = 0;
