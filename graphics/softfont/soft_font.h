// Downloaded soft fonts: the text path's way to print a TrueType font the
// printer does not hold. Fonts and glyphs are sent on demand, and fonts the
// current page does not need are deleted when the printer's memory runs
// short.
#pragma once

#include "engine/winddi.h"

struct DriverPdev;

// No downloaded code for a glyph: the caller draws the call as graphics.
constexpr int kSoftFontCodeNotFound = -1;

// Decides, from a string's first run, whether its soft fonts are
// addressed in blocks of 224 glyphs (DriverPdev::text.blockMode).
void soft_font_decide_block_mode(DriverPdev* pdev, STROBJ* text, const GLYPHPOS* run, ULONG count);
// The block a glyph belongs to in block mode; 0xFFFF otherwise. This is
// the blockBase lookup_code takes.
LONG soft_font_block_base(const DriverPdev* pdev, HGLYPH glyph);
// TRUE when a font is to be downloaded as outlines: outlines asked for,
// a TrueType font, and no East Asian character set.
BOOL soft_font_outline_wanted(DriverPdev* pdev, FONTOBJ* font);

// Finds or creates the soft font for a run of glyphs, downloads the glyphs
// of the run it lacks and selects it. In block mode the run is split where
// the block changes, and the last part's font is left selected: a caller
// writes the codes of each part after ensuring that part. FALSE when the
// font cannot be made or a write fails. A font whose file cannot be used
// is not an error: its glyphs stay unfound.
BOOL ensure_soft_font(DriverPdev* pdev, FONTOBJ* font, STROBJ* text, BOOL outline,
                      const GLYPHPOS* run, ULONG count);

// The byte under which a glyph was downloaded, or kSoftFontCodeNotFound.
int lookup_code(DriverPdev* pdev, FONTOBJ* font, BOOL outline, LONG blockBase, HGLYPH glyph);

// The design advance (hmtx) of the glyph an outline soft font prints
// under `code`, and the font's em (head.unitsPerEm): the glyph is the
// handle itself in block mode, else the code's glyph through the font's
// cmap, as it was downloaded. FALSE when the font file gives neither.
BOOL soft_font_outline_width(const DriverPdev* pdev, FONTOBJ* font, HGLYPH glyph, int code, WORD* width, WORD* em);

// Deletes the soft fonts last used on a page other than currentPage (0 means
// every font with a recorded page).
void purge_soft_fonts(DriverPdev* pdev, LONG currentPage);
