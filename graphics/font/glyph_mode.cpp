// DrvGetGlyphMode: glyphs always come as bitmaps, whatever the font.
#include "entry/ddi.h"

KL_EXPORT ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }
