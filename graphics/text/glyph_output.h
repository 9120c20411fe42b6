// Putting a call's characters on the page: the cursor moves before them,
// the character bytes, and the tracked cursor after them.
//
// Character bytes never become commands: a run that holds a byte below 32
// (ESC, CR, LF, FF and the other control codes the printer would act on)
// is sent as transparent print data ("\e&p{n}X" and the bytes), which the
// printer prints as characters whatever they are.
#pragma once

#include "engine/clipobj.h"
#include "engine/strobj.h"
#include "pdev/driver_pdev.h"

// One glyph ready to print.
struct PlacedGlyph {
  POINTL at;      // its reference point, in the band's pixels
  BYTE code;      // the byte that prints it
  LONG advance;   // how far the printer moves after it, in pixels
};

// Sends `count` glyphs of a string. Each goes with a cursor move of its
// own when the string has two or more glyphs without default placement,
// or when the clip is not trivial (then a glyph whose reference point lies
// outside a DC_RECT clip is left out; default placement puts each glyph
// where the advances before it end). Otherwise one move and one write.
// FALSE when a write fails.
BOOL send_glyphs(DriverPdev* pdev, const PlacedGlyph* glyphs, ULONG count, FLONG flAccel, CLIPOBJ* clip);

// Writes character bytes, as transparent print data when one of them is a
// control code.
BOOL write_character_bytes(DriverPdev* pdev, const BYTE* bytes, ULONG count);
