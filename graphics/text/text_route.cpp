// Routing a text call. Printer text needs the band's pixels to be the
// printer's own coordinates; layouts that move or turn the page as they
// send it (the landscape swap, N-up, posters, a half turn) and HBP
// printers, which have no text, get graphics.
#include "text/text_route.h"

#include <cstring>

#include "engine/eng_text.h"
#include "engine/xformobj.h"
#include "kernel/errors.h"
#include "pdev/settings_derivation.h"
#include "text/code_page.h"
#include "text/substitution_table.h"

namespace {

constexpr FSHORT kFaceItalic = 0x1;
constexpr FSHORT kFaceBold = 0x20;

// Upright and scaled alike both ways: eM11 and eM22 positive and equal in
// their upper 16 bits, no eM12. eM21 is not examined.
bool upright_transform(FONTOBJ* font) {
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  XFORML m{};
  if (!xo || XFORMOBJ_iGetXform(xo, &m) == DDI_ERROR) return false;
  if (!(m.eM11 > 0) || m.eM12 != 0 || !(m.eM22 > 0)) return false;
  std::uint32_t a, d;
  std::memcpy(&a, &m.eM11, sizeof a);
  std::memcpy(&d, &m.eM22, sizeof d);
  return (a >> 16) == (d >> 16);
}

bool printable_layout(const DriverPdev* pdev) {
  return pdev_is_pcl(pdev) && !pdev->landscapeSwap && !pdev->pagesPerSheet && !pdev->posterTiles &&
         !pdev_page_turned(pdev);
}

TextWay without_substitution(const DriverPdev* pdev, bool eligible, TextRoute* out) {
  const DWORD flags = pdev->settings.priv.privFlags;
  if (flags & PRIV_TT_OUTLINE) {
    out->outline = TRUE;
    return eligible ? TextWay::SoftFont : TextWay::Graphics;
  }
  const bool bitmapsAllowed = (flags & PRIV_TT_BITMAP) && pdev->halfResolution != 600 &&
                              pdev->settings.dm.dmPrintQuality >= 300;
  return bitmapsAllowed ? TextWay::SoftFont : TextWay::Graphics;
}

}  // namespace

bool truetype_eligible(FONTOBJ* font) {
  if (!(font->flFontType & FO_TYPE_TRUETYPE)) return false;
  ULONG size = 0;
  const auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(font, &size));
  if (!file || size == 0 || file[0] == 't') return false;
  const IFIMETRICS* ifi = FONTOBJ_pifi(font);
  if (!ifi) return false;
  if ((font->flFontType & FO_SIM_BOLD) && !(ifi->fsSelection & kFaceBold)) return false;
  if ((font->flFontType & FO_SIM_ITALIC) && !(ifi->fsSelection & kFaceItalic)) return false;
  return upright_transform(font);
}

bool route_text(const DriverPdev* pdev, FONTOBJ* font, STROBJ* text, TextRoute* out) {
  *out = TextRoute{TextWay::Graphics, 0, FALSE};
  if (font->flFontType & FO_TYPE_DEVICE) {
    if (font->iFace < 1 || font->iFace > pdev->deviceFontCount) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    *out = TextRoute{TextWay::DeviceFace, font->iFace, FALSE};
    return true;
  }
  if (!printable_layout(pdev)) return true;
  const bool eligible = truetype_eligible(font);
  const DWORD flags = pdev->settings.priv.privFlags;
  if (eligible && pdev->deviceFontCount > 0 && (flags & PRIV_USE_DEVICE_FONTS) &&
      !(text->flAccel & SO_GLYPHINDEX_TEXTOUT)) {
    const ULONG face = substituting_face(FONTOBJ_pifi(font), pdev->modelData);
    if (face != 0) {
      if (face <= pdev->deviceFontCount && passes_code_page(text)) {
        *out = TextRoute{TextWay::Substitution, face, FALSE};
      } else {
        // A substitution that the string's characters rule out is
        // downloaded whatever the resolution.
        out->outline = (flags & PRIV_TT_OUTLINE) ? TRUE : FALSE;
        out->way = TextWay::SoftFont;
      }
      return true;
    }
  }
  out->way = without_substitution(pdev, eligible, out);
  return true;
}
