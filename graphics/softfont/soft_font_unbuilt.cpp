// Until soft fonts are downloaded, every soft-font run is drawn as graphics.
#include "softfont/soft_font.h"

BOOL ensure_soft_font(DriverPdev*, FONTOBJ*, STROBJ*, BOOL, const GLYPHPOS*, ULONG) {
  return FALSE;
}

int lookup_code(DriverPdev*, FONTOBJ*, BOOL, LONG, HGLYPH) { return kSoftFontCodeNotFound; }

void purge_soft_fonts(DriverPdev*, LONG) {}
