// Registration offsets: where the image sits on the sheet. Half the
// paper's first printer offset to the left and its second to the top, the
// 1200 x 600 correction, a page turned by 180 degrees, the back of a
// duplex-unit sheet and the binding offset, all in decipoints.
#include "kernel/strings.h"
#include "output/command_format.h"
#include "page/custom_page_size.h"
#include "page/page_setup.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

// Bit 0x100 of the processor's duplexMode; when set, the duplex-sheet and binding offsets below
// are not applied.
bool two_sided_by_processor(const DriverPdev* pdev) {
  return pdev->settings.priv.processor.duplexMode & 0x100;
}

// The binding offset (h, l) of the binding mode.
void binding_offset(const DriverPdev* pdev, LONG* h, LONG* l) {
  const PrivateSettings& p = pdev->settings.priv;
  // MEdge is converted with 720/254, as tenths of a millimetre to decipoints.
  const LONG g = MulDiv(p.MEdge, 720, 254);
  const bool swap = pdev->landscapeSwap;
  *h = *l = 0;
  // Modes 0 and 1 move horizontally and 2 and 3 vertically, with opposite signs. Modes 4 and 5
  // pick the axis by landscapeSwap. Any other mode gives no offset.
  switch (p.MDuplex & 0xFF) {
    case 0: *h = g; break;
    case 1: *h = -g; break;
    case 2: *l = g; break;
    case 3: *l = -g; break;
    case 4: (swap ? *h : *l) = g; break;
    case 5: (swap ? *h : *l) = -g; break;
    default: break;
  }
}

}  // namespace

bool back_side_of_duplex_sheet(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  // Only dmDuplex 2 or 3 (vertical or horizontal duplex) can have a back side. Both 0x300 bits of
  // MDuplex must also be set.
  if (s.dm.dmDuplex != 2 && s.dm.dmDuplex != 3) return false;
  if ((s.priv.MDuplex & 0x300) != 0x300 || two_sided_by_processor(pdev)) return false;
  const DWORD p = pdev->pageNumber;
  const DWORD n = pdev->pagesPerSheet;
  const bool plain = s.priv.traySeparateMode == 0 || (s.priv.extraFlags & 0x200);
  // Two pages per sheet, plain mode: pages 2, 3, 6, 7 and so on are backs (bit 1 set). Otherwise
  // pages from 2 with bit 1 clear are backs.
  if (n == 2) return plain ? (p & 2) != 0 : (p >= 2 && !(p & 2));
  if (n == 4 || n == 9 || n == 16 || n == 25)
    return plain ? p % (2 * n) >= n : (p >= n && p % (2 * n) < n);
  // One page per sheet: plain mode puts odd pages on the back; otherwise even pages above 1.
  return plain ? (p & 1) != 0 : (!(p & 1) && p > 1);
}

void registration_values(const DriverPdev* pdev, LONG* leftOut, LONG* topOut) {
  const PrivateSettings& p = pdev->settings.priv;
  const PageGeometry& g = pdev->page;
  // Micrometres / 200 yields half the offset in tenths of a millimetre, while the top divides by
  // 100 for the whole offset. Both are then converted to decipoints.
  LONG left = MulDiv(model_to_micrometres(g.printerOffsets[0]) / 200, 720, 254);
  LONG top = MulDiv(model_to_micrometres(g.printerOffsets[1]) / 100, 720, 254);
  const bool swap = pdev->landscapeSwap;
  // The 1200 x 600 correction applies only with halfResolution and printerCaps bit 0x100. It is 26
  // decipoints in landscape and 50 otherwise.
  if (pdev->halfResolution && (p.printerCaps & 0x100)) left -= swap ? 26 : 50;
  const bool turned = pdev_page_turned(pdev);
  if (turned) left = -left;
  // The top offset survives only when exactly one of landscape and turned holds, and it is then
  // negated. In every other case it is zero.
  top = (swap && !turned) || (!swap && turned) ? -top : 0;
  if (back_side_of_duplex_sheet(pdev)) {
    // On a back side, long-edge duplex mirrors the left offset and short-edge duplex mirrors the
    // top.
    if (pdev->settings.dm.dmDuplex == 2) left = -left;
    if (pdev->settings.dm.dmDuplex == 3) top = -top;
  }
  // The binding offset needs DM_DUPLEX in dmFields, MBind bit 0x2, MDuplex bit 0x100, and no
  // processor duplex.
  const bool binding = (pdev->settings.dm.dmFields & DM_DUPLEX) && (p.MBind & 0x2) &&
                       (p.MDuplex & 0x100) && !two_sided_by_processor(pdev);
  if (binding) {
    LONG h, l;
    binding_offset(pdev, &h, &l);
    if (turned) {
      h = -h;
      l = -l;
    }
    // bImageProcess bit 0 flips the vertical binding component when upright and the horizontal one
    // in landscape.
    top += (!swap && (p.bImageProcess & 1)) ? -l : l;
    left += ((p.bImageProcess & 1) && swap) ? -h : h;
  }
  *leftOut = left;
  *topOut = top;
}

BOOL registration_offsets(DriverPdev* pdev) {
  LONG left, top;
  registration_values(pdev, &left, &top);
  BOOL ok = escape_number(pdev, '&', 'l', left, 'U');
  return escape_number(pdev, '&', 'l', top, 'Z') && ok;
}
