// What the soft-font files share among themselves: making the two kinds
// of font and sending their glyphs, and the memory account.
#pragma once

#include "engine/winddi.h"
#include "softfont/soft_font_table.h"

struct DriverPdev;

// The outcome of making a font's header.
enum class HeaderResult {
  Sent,
  Unusable,  // no header can be made from this font: its glyphs stay unfound
  Failed,    // a write failed
};

// The current point size × 100, rounded to a multiple of 25.
LONG soft_font_hundredths(ULONG pointSize);
// The current page as a record keeps it.
SHORT soft_font_page(const DriverPdev* pdev);

// Takes `bytes` from the free-memory counter and adds them to the
// font's account.
void soft_font_spend(DriverPdev* pdev, SoftFontRecord* record, DWORD bytes);
// Before a download of `need` bytes: when the counter is short, marks the
// font as used on this page, purges and names the font to the printer
// again. The record may move: returns it found anew (never null, since a
// font used on the current page is not purged), or null when a write
// failed.
SoftFontRecord* soft_font_make_room(DriverPdev* pdev, WORD fontId, DWORD need);
SoftFontRecord* soft_font_by_id(DriverPdev* pdev, WORD fontId);

HeaderResult send_bitmap_header(DriverPdev* pdev, FONTOBJ* font, WORD fontId);
HeaderResult send_outline_header(DriverPdev* pdev, FONTOBJ* font, WORD fontId);
// FALSE only when a write fails; a glyph that cannot be had is left
// undownloaded (its code is then not found).
BOOL send_bitmap_glyph(DriverPdev* pdev, FONTOBJ* font, WORD fontId, HGLYPH glyph);
BOOL send_outline_glyph(DriverPdev* pdev, FONTOBJ* font, WORD fontId, HGLYPH glyph);
