// For GDI: string objects to pass with text, built from a realised font,
// and the underline and strike-out rectangles that go with them. Not part
// of the driver interface.
#pragma once

#include "engine/font_realize.h"
#include "engine/strobj.h"
#include "kernel/windef.h"

struct KlTextRun {
  const WCHAR* text = nullptr;  // UTF-16 text, or glyph indices with glyph_indices
  ULONG count = 0;
  bool glyph_indices = false;   // ETO_GLYPH_INDEX
  POINTL origin{0, 0};          // device position of the first glyph's origin, on the baseline
  // Device positions of every glyph (from lpDx), or null: each glyph where
  // the one before ends, by the font's advances (default placement).
  const POINTL* positions = nullptr;
  // The background rectangle, or null: the text's cell, from ascent to
  // descent and from the first origin to the end of the last advance.
  const RECTL* background = nullptr;
  DWORD code_page = 0;          // what STROBJ_dwGetCodePage reports; 0 for Unicode
};

// A string object of `run` in `font`, which must outlive it. Glyph indices
// beyond the face become glyph 0. Null with ERROR_INVALID_PARAMETER for a
// null font, or text missing with a count; ERROR_NOT_ENOUGH_MEMORY.
STROBJ* kl_engine_create_strobj(KlFont* font, const KlTextRun& run);
void kl_engine_delete_strobj(STROBJ* pstro);

// A run in one of a driver's device faces, which the engine cannot draw:
// GDI gives the glyph handles, their advances and positions, and the
// face's ascent and descent for the cell.
struct KlDeviceRun {
  const HGLYPH* glyphs = nullptr;
  const LONG* advances = nullptr;   // whole pixels along the baseline
  const POINTL* positions = nullptr;
  ULONG count = 0;
  const WCHAR* text = nullptr;      // null for glyph indices
  LONG ascent = 0;
  LONG descent = 0;
  const RECTL* background = nullptr;  // null: the cell
  DWORD code_page = 0;
};

// A string object of a device-face run: enumerated like any other, its
// glyphs without bitmaps. Null with ERROR_INVALID_PARAMETER for a run
// without glyphs, advances or positions where it has a count;
// ERROR_NOT_ENOUGH_MEMORY.
STROBJ* kl_engine_create_device_strobj(const KlDeviceRun& run);

// The rectangles EngTextOut and DrvTextOut take as prclExtra for a string
// in `font`: the underline and the strike-out as the font's LOGFONTW asks,
// along the string's horizontal extent (from the first origin to the end
// of the last advance), then an all-zero rectangle. Returns how many
// rectangles precede it (0 to 2); rotated text gets none.
ULONG kl_font_extra_rects(const KlFont* font, const STROBJ* pstro, RECTL out[3]);
