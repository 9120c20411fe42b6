// Whether a string's soft fonts are addressed in blocks of 224 glyphs, and
// which kind of soft font a font becomes. Block mode is needed when the
// glyph handles cannot serve as the character codes of one 256-code font:
// glyph-index text, handles beyond a byte, or handles that are not the
// characters they stand for.
#include <algorithm>
#include <iterator>

#include "engine/ifimetrics.h"
#include "pdev/driver_pdev.h"
#include "softfont/cp1252_upper.h"
#include "softfont/soft_font.h"

namespace {

constexpr BYTE kEastAsianCharSets[] = {128, 129, 134, 136};
constexpr BYTE kDefaultCharSet = 1;
constexpr DWORD kCharSetsExamined = 16;

// The Unicode values Windows-1252 puts at 128-159, sorted.
constexpr WORD kCp1252Unicode[] = {128,  129,  141,  142,  143,  144,  157,  158,  338,  339,  352,
                                   353,  376,  402,  710,  732,  8211, 8212, 8216, 8217, 8218, 8220,
                                   8221, 8222, 8224, 8225, 8226, 8230, 8240, 8249, 8250, 8482};

bool east_asian(BYTE charSet) {
  return std::find(std::begin(kEastAsianCharSets), std::end(kEastAsianCharSets), charSet) !=
         std::end(kEastAsianCharSets);
}

bool hpgl_block_mode(const GLYPHPOS* run, const WCHAR* text, ULONG count) {
  for (ULONG i = 0; i < count; ++i) {
    if (run[i].hg > 255) {
      const HGLYPH first = run[0].hg;
      return first >= 256 && !std::binary_search(std::begin(kCp1252Unicode), std::end(kCp1252Unicode), first);
    }
    if (text[i] > 255) return true;
  }
  return run[0].hg != text[0];
}

bool raster_block_mode(const GLYPHPOS* run, const WCHAR* text, ULONG count) {
  const HGLYPH first = run[0].hg;
  const WCHAR c = text[0];
  if (first < 32 || first > 255) return true;
  if (first == c) return false;
  for (ULONG i = 0; i < count; ++i)
    if (run[i].hg > 255 || text[i] > 255) return true;
  if (c < 0x80 || c > 0x9F) return true;
  for (DWORD code = kCp1252FirstCode; code <= kCp1252LastCode; ++code)
    if (kCp1252Upper[code - kCp1252FirstCode] == c && first == code) return false;
  return true;
}

}  // namespace

void soft_font_decide_block_mode(DriverPdev* pdev, STROBJ* text, const GLYPHPOS* run, ULONG count) {
  bool on = false;
  if (!text || (text->flAccel & SO_GLYPHINDEX_TEXTOUT) || !text->pwszOrg) {
    on = true;
  } else if (run && count) {
    on = pdev->settings.priv.gmode ? hpgl_block_mode(run, text->pwszOrg, count)
                                   : raster_block_mode(run, text->pwszOrg, count);
  }
  pdev->text.blockMode = on ? TRUE : FALSE;
}

BOOL soft_font_outline_wanted(DriverPdev* pdev, FONTOBJ* font) {
  if (!(pdev->settings.priv.privFlags & PRIV_TT_OUTLINE) || !(font->flFontType & FO_TYPE_TRUETYPE)) return FALSE;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi || east_asian(ifi->jWinCharSet)) return FALSE;
  if (ifi->dpCharSets > 0) {
    const BYTE* sets = reinterpret_cast<const BYTE*>(ifi) + ifi->dpCharSets;
    for (DWORD i = 0; i < kCharSetsExamined && sets[i] != kDefaultCharSet; ++i)
      if (east_asian(sets[i])) return FALSE;
  }
  return TRUE;
}
