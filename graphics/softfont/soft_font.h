// Downloaded soft fonts: the text path's way to print a TrueType font the
// printer does not hold. Fonts and glyphs are sent on demand, and fonts the
// current page does not need are deleted when the printer's memory runs
// short.
#pragma once

#include "engine/winddi.h"

struct DriverPdev;

// No downloaded code for a glyph: the caller draws the call as graphics.
constexpr int kSoftFontCodeNotFound = -1;

// Finds or creates the soft font for a run of glyphs, downloads the glyphs
// of the run it lacks and selects it. In block mode the run is split where
// the block changes. FALSE when the font cannot be made or a write fails.
BOOL ensure_soft_font(DriverPdev* pdev, FONTOBJ* font, STROBJ* text, BOOL outline,
                      const GLYPHPOS* run, ULONG count);

// The byte under which a glyph was downloaded, or kSoftFontCodeNotFound.
int lookup_code(DriverPdev* pdev, FONTOBJ* font, BOOL outline, LONG blockBase, HGLYPH glyph);

// Deletes the soft fonts last used on a page other than currentPage (0 means
// every font with a recorded page).
void purge_soft_fonts(DriverPdev* pdev, LONG currentPage);
