// GDIINFO of a device context. Sizes are in pixels at the job resolution,
// scaled to the fitted paper under fit to paper and to the logical
// resolution under N-up and poster.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pdev/device_caps.h"
#include "pdev/page_geometry.h"
#include "pdev/settings_derivation.h"
#include "pdev/units.h"

namespace {

// Device colour description reported when halftoning is off; halftone settings supply their own.
constexpr COLORINFO kDefaultColorInfo = {
    {6400, 3300, 0}, {3000, 6000, 0}, {1500, 600, 0}, {0, 0, 0}, {0, 0, 65534}, {0, 0, 0},
    {3127, 3290, 10000}, 10000, 10000, 10000, 2720, 1730, 1720, 1068, 320, 210};

// Extents of the imageable rectangle, left to right and bottom to top, in model units.
LONG imageable_width(const PageGeometry& g) { return g.imageable[2] - g.imageable[0]; }
LONG imageable_height(const PageGeometry& g) { return g.imageable[3] - g.imageable[1]; }

struct Scaler {
  LONG z;       // fit percentage, or 100
  bool layout;  // N-up or poster
  LONG L, r;
  // Applies the fit percentage, then under N-up or poster the ratio of logical to job resolution.
  // Example: 2400 px at 50% with L = 150, r = 300 gives 1200, then 600. 64-bit arithmetic keeps
  // the products from overflowing.
  LONG operator()(LONG px) const {
    std::int64_t v = px;
    if (z != 100) v = v * z / 100;
    if (layout && r) v = v * L / r;
    return static_cast<LONG>(v);
  }
};

}  // namespace

LONG fit_percentage(const DriverPdev* pdev) {
  if (!pdev_fit_to_paper(pdev)) return 100;
  const PageGeometry& s = pdev->zoomSource;
  const PageGeometry& t = pdev->zoomTarget;
  LONG sw = imageable_width(s), sh = imageable_height(s);
  if (sw <= 0 || sh <= 0) return 100;
  // Uses the smaller of the two ratios so both sides fit, truncated. Example: widths 200 to 150
  // and heights 300 to 270 give 75 and 90, so 75.
  std::int64_t zx = std::int64_t{100} * imageable_width(t) / sw;
  std::int64_t zy = std::int64_t{100} * imageable_height(t) / sh;
  return static_cast<LONG>(std::min(zx, zy));
}

void build_gdiinfo(DriverPdev* pdev, GDIINFO* out) {
  const DriverDevmode& set = pdev->settings;
  const PrivateSettings& p = set.priv;
  const PageGeometry& g = pdev->page;
  // A missing or non-positive resolution counts as 300 dpi, and a missing scale as 100%.
  const LONG r = set.dm.dmPrintQuality > 0 ? set.dm.dmPrintQuality : 300;
  const LONG s = set.dm.dmScale > 0 ? set.dm.dmScale : 100;
  const LONG L = static_cast<LONG>(pdev->logicalResolution);
  const bool layout = pdev->pagesPerSheet || pdev->posterTiles;
  const bool grey = p.privFlags & PRIV_IMPROVE_GRAY;
  const bool halftone = p.privFlags & PRIV_HALFTONE;
  const LONG z = fit_percentage(pdev);
  const Scaler scale{z, layout, L, r};

  GDIINFO gi{};
  gi.ulVersion = 0x400;
  gi.ulTechnology = DT_RASPRINTER;
  LONG pxW = model_to_pixels(imageable_width(g), r);
  LONG pxH = model_to_pixels(imageable_height(g), r);
  if (s == 100) {
    // GDIINFO takes negative sizes as micrometres. Example: 2400 px at 300 dpi gives 2400 * 25400
    // / 300 = 203200, stored as -203200. A scale other than 100 divides the physical size by the
    // scale instead.
    gi.ulHorzSize = static_cast<ULONG>(-(pxW * 25400 / r));
    gi.ulVertSize = static_cast<ULONG>(-(pxH * 25400 / r));
  } else {
    gi.ulHorzSize = static_cast<ULONG>(-(model_to_micrometres(imageable_width(g)) * 100 / s));
    gi.ulVertSize = static_cast<ULONG>(-(model_to_micrometres(imageable_height(g)) * 100 / s));
  }
  gi.ulHorzRes = static_cast<ULONG>(scale(pxW));
  gi.ulVertRes = static_cast<ULONG>(scale(pxH));
  gi.cBitsPixel = grey ? 8 : 1;
  gi.cPlanes = 1;
  gi.ulNumColors = grey || (p.extraFlags & 0x20) ? 8 : 2;
  gi.flRaster = 0;
  ULONG logPixels;
  // Fit to paper scales the logical resolution by the fit percentage. Scaling applies only
  // together with N-up or poster; otherwise the logical resolution stands.
  if (pdev_fit_to_paper(pdev)) logPixels = static_cast<ULONG>(z * L / 100);
  else if (s == 100 || !layout) logPixels = static_cast<ULONG>(L);
  else logPixels = static_cast<ULONG>(s * L / 100);
  gi.ulLogPixelsX = gi.ulLogPixelsY = logPixels;
  gi.flTextCaps = 7;
  // The aspect is at least 300, and the diagonal is about √2 times it: 600 gives 848.
  const LONG aspect = std::max<LONG>(r, 300);
  gi.ulAspectX = gi.ulAspectY = static_cast<ULONG>(aspect);
  gi.ulAspectXY = static_cast<ULONG>(aspect * 1414 / 1000);
  gi.xStyleStep = 1;
  gi.yStyleStep = 1;
  gi.denStyleStep = r / 25;
  gi.ptlPhysOffset.x = scale(model_to_pixels(g.imageable[0], r));
  // The imageable top is measured from the bottom edge, so height minus top is the offset from the
  // sheet's top.
  gi.ptlPhysOffset.y = scale(model_to_pixels(g.height - g.imageable[3], r));
  gi.szlPhysSize.cx = scale(model_to_pixels(g.width, r));
  gi.szlPhysSize.cy = scale(model_to_pixels(g.height, r));
  gi.ulNumPalReg = grey ? 256 : 2;
  gi.ciDevice = halftone ? p.halftoneInfo.ColorInfo : kDefaultColorInfo;
  // With halftoning, the device pixel size comes from the halftone settings' DevPelsDPI instead of
  // the job resolution.
  gi.ulDevicePelsDPI = static_cast<ULONG>(s * (halftone ? static_cast<LONG>(p.halftoneInfo.DevPelsDPI) : r) / 100);
  gi.ulPrimaryOrder = PRIMARY_ORDER_ABC;
  if (halftone) {
    ULONG size = p.halftoneInfo.HTPatternSize;
    gi.ulHTPatternSize = size > HT_PATSIZE_USER ? HT_PATSIZE_8x8_M : size;
  } else {
    gi.ulHTPatternSize = HT_PATSIZE_USER;
  }
  gi.ulHTOutputFormat = HT_FORMAT_1BPP;
  gi.flHTFlags = HT_FLAG_HAS_BLACK_DYE;
  gi.ulPanningHorzRes = gi.ulHorzRes;
  gi.ulPanningVertRes = gi.ulVertRes;
  *out = gi;
}

void build_gdiinfo_for_layout(DriverPdev* pdev, GDIINFO* out) {
  const DEVMODEW& dm = pdev->settings.dm;
  bool landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
  // Only N-up in landscape takes the turned path; everything else is measured as it stands.
  if (!pdev->pagesPerSheet || !landscape) {
    build_gdiinfo(pdev, out);
    return;
  }
  PageGeometry& g = pdev->page;
  bool user = g.paperIndex == kCustomPaperIndex;
  // landscapeSwap is set only for the measurement, and the page geometry is turned with it. Both
  // are put back after build_gdiinfo.
  pdev->landscapeSwap = 1;
  // The custom size was turned by the derivation already (its area is the
  // whole sheet): turning it again would move its area off the sheet.
  if (!user) {
    reload_imageable(pdev, &g);
    std::swap(g.width, g.height);
    apply_orientation_rule(pdev, &g);
  }
  build_gdiinfo(pdev, out);
  pdev->landscapeSwap = 0;
  // Restores the custom size's imageable corner exchange; other papers reload their imageable
  // area. Every case then swaps width and height back.
  if (user) std::swap(g.imageable[2], g.imageable[3]);
  else reload_imageable(pdev, &g);
  std::swap(g.width, g.height);
  g.rotated = 0;  // the sheet under the turned pages is upright
}
