// Advances of resident-font characters.
#include "text/text_advance.h"

namespace {

// A face without this bit in jWinPitchAndFamily takes widths[code] as it is, with no range check
// or fallback.
constexpr BYTE kVariablePitch = 0x2;
constexpr LONG kFixedWidthEm = 8782;

struct FixedWidth {
  BYTE code;
  LONG width;
};
// Characters a resident ANSI face prints at widths of their own.
constexpr FixedWidth kFixedWidths[] = {{147, 4554}, {148, 4554}, {149, 4391}, {150, 4391}, {151, 7806}};

}  // namespace

LONG scaled_width(LONG width, LONG emPixels, LONG em) {
  if (em <= 0 || width <= 0 || emPixels <= 0) return 0;
  // Widened so width * emPixels * 100 cannot overflow: 1000 units, 50 pixels and an em of 2048
  // give 2441 hundredths, then 24 pixels.
  const LONGLONG hundredths = static_cast<LONGLONG>(width) * emPixels * 100 / em;
  return static_cast<LONG>((hundredths + 50) / 100);
}

LONG em_pixels(LONG sizeHundredths, LONG resolution) {
  // 12 points (1200) at 600 dpi: 1200 * 600 / 72 = 10000, rounded to 100 pixels.
  return static_cast<LONG>((static_cast<LONGLONG>(sizeHundredths) * resolution / 72 + 50) / 100);
}

LONG resident_advance(const ResidentWidths& face, BYTE code) {
  const IFIMETRICS* ifi = face.ifi;
  const LONG em = ifi->fwdUnitsPerEm;
  if (!(ifi->jWinPitchAndFamily & kVariablePitch)) return scaled_width(face.widths[code], face.emPixels, em);
  // Only in charset 0: code 147 at 100 em pixels gives 5186 hundredths, so 52 pixels.
  if (ifi->jWinCharSet == 0)
    for (const FixedWidth& f : kFixedWidths)
      if (f.code == code) return scaled_width(f.width, face.emPixels, kFixedWidthEm);
  BYTE c = code;
  // A code outside chFirstChar to chLastChar takes the default character's width.
  if (c < ifi->chFirstChar || c > ifi->chLastChar) c = static_cast<BYTE>(ifi->chDefaultChar);
  LONG width = face.widths[c];
  // A zero width at 160 or 128-159 borrows the space's width.
  if (width == 0 && (c == 160 || (c >= 128 && c <= 159))) width = face.widths[' '];
  return scaled_width(width, face.emPixels, em);
}
