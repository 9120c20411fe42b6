// The settings derivation, step by step in the order the rest of the
// rendering core relies on: each step reads what the earlier ones left.
#include "pdev/settings_derivation.h"

#include "common/settings/printer_settings.h"
#include "pdev/page_geometry.h"

namespace {

constexpr DWORD kFontSwitches = PRIV_USE_DEVICE_FONTS | PRIV_TT_OUTLINE | PRIV_TT_BITMAP;
// Switches that a DefaultSet of 0 clears before the grey rule sets its own.
constexpr DWORD kAutomaticSwitches = kFontSwitches | PRIV_BRUSH_PATTERN | PRIV_IMPROVE_GRAY |
                                     PRIV_HALFTONE;
constexpr DWORD kSrcAnd = 0x8800C6;
constexpr SHORT kPaper61 = 61;

bool watermark_on(const DriverDevmode& s) { return s.priv.processor.watermarkFlags & 0x1; }

// The paper printed on: FitPaperSize under fit to paper, else the paper.
SHORT printed_paper(const DriverPdev* pdev) {
  const DriverDevmode& s = pdev->settings;
  return pdev_fit_to_paper(pdev) ? static_cast<SHORT>(s.priv.FitPaperSize) : s.dm.dmPaperSize;
}

void derive_layout(DriverPdev* pdev) {
  PrivateSettings& p = pdev->settings.priv;
  // MultiPage of 2 or more is the N-up count, and a negative value is the poster tile count (-9
  // gives 9 tiles). A value of 0 or 1 means neither.
  pdev->pagesPerSheet = p.MultiPage >= 2 ? static_cast<BYTE>(p.MultiPage) : 0;
  pdev->posterTiles = p.MultiPage < 0 ? static_cast<BYTE>(-p.MultiPage) : 0;
  // A poster takes its banding mode from the low six bits of posterMode.
  pdev->bandingMode = pdev->posterTiles ? (p.posterMode & 0x3F) : p.bandingMode;
}

void derive_duplex(DriverPdev* pdev) {
  DriverDevmode& s = pdev->settings;
  WORD held = s.priv.mopyFlags;
  // A held job is bit 0x100 with a low field of 1 or 2. If manual duplex is also asked for,
  // printing goes one-sided and MDuplex bit 0x100 is cleared.
  bool heldJob = (held & 0x100) && ((held & 7) == 1 || (held & 7) == 2);
  if (heldJob && pdev_manual_duplex_asked(pdev)) {
    s.dm.dmDuplex = DMDUP_SIMPLEX;
    s.priv.MDuplex &= static_cast<WORD>(~0x100);
  }
  // A poster forces one-sided printing unless MDuplex has 0x200.
  if (pdev->posterTiles && s.dm.dmDuplex != DMDUP_SIMPLEX && !(s.priv.MDuplex & 0x200))
    s.dm.dmDuplex = DMDUP_SIMPLEX;
  if (pdev->pagesPerSheet) pdev->posterTiles = 0;
}

void derive_automatic_fit(DriverPdev* pdev) {
  DriverDevmode& s = pdev->settings;
  // When fit is already on, the document's paper is recorded as the zoom source.
  if (s.priv.Scaling == 1) {
    s.priv.paper = static_cast<WORD>(s.dm.dmPaperSize);
    return;
  }
  if ((s.priv.internalInfo & 0xFF) == 2) return;
  SHORT code = s.dm.dmPaperSize;
  // A large paper turns fit on automatically, with the document's paper as the source; a low
  // internalInfo byte of 2 skips this.
  bool large = code == DMPAPER_TABLOID || code == DMPAPER_A3 || code == DMPAPER_B4 ||
               (code == DMPAPER_USER &&
                (s.priv.customPaperWidth >= 2160 || s.priv.customPaperHeight > 4064));
  if (!large) return;
  s.priv.Scaling = 1;
  s.priv.paper = static_cast<WORD>(code);
}

BOOL derive_geometry(DriverPdev* pdev) {
  DriverDevmode& s = pdev->settings;
  // Under fit, the zoom source and target are loaded as well, and any missing paper fails the
  // whole derivation.
  if (!load_page_geometry(pdev, s.dm.dmPaperSize, &pdev->page)) return FALSE;
  bool fit = pdev_fit_to_paper(pdev);
  if (fit && (!load_page_geometry(pdev, static_cast<SHORT>(s.priv.paper), &pdev->zoomSource) ||
              !load_page_geometry(pdev, static_cast<SHORT>(s.priv.FitPaperSize), &pdev->zoomTarget)))
    return FALSE;
  bool landscape = (s.dm.dmFields & DM_ORIENTATION) && s.dm.dmOrientation == DMORIENT_LANDSCAPE;
  if (!pdev->pagesPerSheet) {
    // Without N-up, the swap and the rotation both follow the orientation. With N-up, rotation is
    // landscape exclusive-or two-up: portrait 2-up rotates, and so does landscape 4-up.
    pdev->landscapeSwap = pdev->nupRotation = landscape ? 1 : 0;
  } else {
    pdev->landscapeSwap = 0;
    bool two = pdev->pagesPerSheet == 2;
    pdev->nupRotation = (landscape && !two) || (!landscape && two) ? 1 : 0;
  }
  // The copy in force is the one DrvResetPDEV carries over to a new context.
  pdev->nupRotationInForce = pdev->nupRotation;
  // The geometries were loaded before landscapeSwap was known, so they are reloaded now. Custom
  // paper without fit keeps its whole-sheet area instead.
  bool reload = !(s.dm.dmPaperSize == DMPAPER_USER && !fit);
  PageGeometry* used[3] = {&pdev->page, fit ? &pdev->zoomSource : nullptr,
                           fit ? &pdev->zoomTarget : nullptr};
  for (PageGeometry* g : used) {
    if (!g) continue;
    if (reload) reload_imageable(pdev, g);
    // The orientation rule must come after the reload, since it turns the box that was just
    // loaded.
    apply_orientation_rule(pdev, g);
  }
  return TRUE;
}

void derive_job_state(DriverPdev* pdev) {
  DWORD memory = pdev->printerSettings ? pdev->printerSettings->freeMemory : 0;
  // freeMemory is scaled by 1024, and missing printer settings give 0.
  pdev->printerMemory = memory * 1024;
  pdev->pageNumber = 0;
  pdev->copies = pdev->settings.dm.dmCopies;
}

void drop_to_600(DriverPdev* pdev) {
  pdev->settings.dm.dmPrintQuality = 600;
  pdev->halfResolution = 0;
  pdev->settings.priv.ResExt = 0;
}

void derive_resolution(DriverPdev* pdev) {
  DriverDevmode& s = pdev->settings;
  PrivateSettings& p = s.priv;
  // Half resolution applies only at 1200 dpi with deviceCaps bit 0x20000.
  bool halfMode = s.dm.dmPrintQuality == 1200 && (p.deviceCaps & 0x20000);
  pdev->halfResolution = halfMode ? 600 : 0;
  p.ResExt = halfMode ? 600 : 0;
  if (s.dm.dmPrintQuality != 1200) return;
  bool unitDuplex = (p.MDuplex & 0x300) == 0x300 && s.dm.dmDuplex != DMDUP_SIMPLEX &&
                    !(p.deviceCaps & 0x80);
  bool macroPaper = printed_paper(pdev) == kPaper61 &&
                    (((p.printerCaps & 0x80000) && (p.macroMode & 0x20)) || (p.macroMode & 2));
  // Either case drops the page to 600 dpi and clears the half-resolution state set above.
  if (unitDuplex || macroPaper) drop_to_600(pdev);
}

int tiles_per_side(int tiles) {
  switch (tiles) {
    case 4: return 2;
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    default: return 1;
  }
}

void derive_poster_limit(DriverPdev* pdev) {
  DEVMODEW& dm = pdev->settings.dm;
  if (!pdev->posterTiles || !(pdev->settings.priv.posterMode & 0x80)) return;
  // Two tiles per side at 1200 dpi give m = 38400, which halves the resolution to 600. Five per
  // side give 96000, and since 48000 is still too large, 600 halves again to 300.
  long m = static_cast<long>(tiles_per_side(pdev->posterTiles)) * dm.dmPrintQuality * 16;
  if (m >= 32767 && dm.dmPrintQuality >= 600) {
    dm.dmPrintQuality = static_cast<short>(dm.dmPrintQuality / 2);
    pdev->halfResolution = 0;
    pdev->settings.priv.ResExt = 0;
    if (m / 2 >= 32767 && dm.dmPrintQuality >= 600)
      dm.dmPrintQuality = static_cast<short>(dm.dmPrintQuality / 2);
  }
}

void derive_logical(DriverPdev* pdev) {
  DEVMODEW& dm = pdev->settings.dm;
  PrivateSettings& p = pdev->settings.priv;
  // An untouched scale of 100 takes ScalingSize when Scaling is 2.
  if (dm.dmScale == 100 && p.Scaling == 2) dm.dmScale = static_cast<short>(p.ScalingSize);
  if (!pdev->pagesPerSheet && !pdev->posterTiles) {
    // 80% at 600 dpi gives 480.
    pdev->logicalResolution = static_cast<ULONG>(dm.dmScale * dm.dmPrintQuality / 100);
  } else {
    // Half resolution becomes plain 600 dpi before layout_logical_resolution reads dmPrintQuality.
    if (pdev->halfResolution) drop_to_600(pdev);
    pdev->logicalResolution = layout_logical_resolution(pdev);
  }
  // The scale is kept in 256ths: 100% gives 256, and 80% gives 204.
  pdev->logicalScale = dm.dmScale * 256 / 100;
}

void derive_grey_and_fonts(DriverPdev* pdev) {
  DriverDevmode& s = pdev->settings;
  PrivateSettings& p = s.priv;
  const ProcessorBlock& pb = p.processor;
  int r = s.dm.dmPrintQuality;
  if (p.DefaultSet == 0) {
    p.privFlags &= ~kAutomaticSwitches;
    bool plainWatermark = watermark_on(s) && pb.watermarkRop == kSrcAnd && pb.watermarkText[0] == 0;
    bool listedWatermark = watermark_on(s) && (pb.watermarkPages & 0x10);
    // Grey improvement is turned on at 600 dpi or below, or for the listed watermark cases.
    if (r <= 600 || plainWatermark || listedWatermark) p.privFlags |= PRIV_IMPROVE_GRAY;
  }
  // Any of these turns off device fonts and both TrueType modes; grey improvement and any
  // watermark are among them.
  bool fontsOff = (pdev->pagesPerSheet && !(p.printerCaps & 0x400)) || pb.pagesPerSheet < 0 ||
                  (p.bImageProcess & 0x1) || ((p.bImageProcess & 0x2) && r == 1200) ||
                  watermark_on(s) || (p.privFlags & PRIV_IMPROVE_GRAY);
  if (fontsOff) p.privFlags &= ~kFontSwitches;
  // At 1200 dpi, bitmap TrueType is switched to outline.
  if (r == 1200 && (p.privFlags & PRIV_TT_BITMAP))
    p.privFlags = (p.privFlags & ~PRIV_TT_BITMAP) | PRIV_TT_OUTLINE;
  if (printed_paper(pdev) == kPaper61) p.privFlags &= ~kFontSwitches;
}

}  // namespace

// The order matters. Duplex needs the poster count, geometry needs the fit decided, and the
// logical resolution needs the final dpi after the resolution and poster steps. The grey rule then
// reads that final dpi.
BOOL derive_settings(DriverPdev* pdev) {
  derive_layout(pdev);
  derive_duplex(pdev);
  derive_automatic_fit(pdev);
  if (!derive_geometry(pdev)) return FALSE;
  derive_job_state(pdev);
  derive_resolution(pdev);
  derive_poster_limit(pdev);
  pdev->rasterShift = 0;
  if (pdev_is_pcl(pdev)) {
    // The shift applies only to PCL: 150 dpi gives 1 and 75 dpi gives 2.
    if (pdev->settings.dm.dmPrintQuality == 150) pdev->rasterShift = 1;
    if (pdev->settings.dm.dmPrintQuality == 75) pdev->rasterShift = 2;
  }
  BYTE& macro = pdev->settings.priv.macroMode;
  // Bit 0x80 is set to mirror bit 0x2.
  macro = (macro & 2) ? (macro | 0x80) : (macro & 0x7F);
  // Only the watermark bit carries into the page's mark flags.
  pdev->marks.pageFlags = static_cast<WORD>(pdev->settings.priv.processor.watermarkFlags & kMarkWatermarkOn);
  derive_logical(pdev);
  derive_grey_and_fonts(pdev);
  return TRUE;
}
