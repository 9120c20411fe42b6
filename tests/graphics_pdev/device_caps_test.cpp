// GDIINFO and DEVINFO of A4 at 600 dpi on the KL-600D, worked out by hand
// from the model's numbers: A4 is 595 x 842 points, imageable 12 12 583 830
// (landscape 12 12 830 583), so 4758 x 6816 imageable pixels with 100-pixel
// margins and a 4958 x 7016 sheet.
#include <gtest/gtest.h>

#include <string>

#include "engine/ddi_types.h"
#include "entry/ddi.h"
#include "pdev_fixture.h"

namespace {

// Expected GDIINFO values for one row: imageable pixels, size as negative micrometres, the logical
// dpi used for both axes, the margin offset and the whole sheet in pixels.
struct Expect {
  ULONG horzRes, vertRes;
  LONG horzSize, vertSize;
  ULONG logPixels;
  LONG offsetX, offsetY, physX, physY;
};

struct Case {
  const char* name;
  std::function<void(DriverDevmode&)> change;
  Expect e;
};

// Puts every record in the state the header works from: A4 portrait at 600 dpi and 100 percent,
// with no fit or N-up. DefaultSet 1 keeps the derivation from choosing its own flags, and
// privFlags is replaced rather than added to.
void base(DriverDevmode& r) {
  r.dm.dmPaperSize = DMPAPER_A4;
  r.dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_SCALE;
  r.dm.dmOrientation = DMORIENT_PORTRAIT;
  r.dm.dmPrintQuality = 600;
  r.dm.dmScale = 100;
  r.priv.DefaultSet = 1;
  r.priv.privFlags = PRIV_ALWAYS;
  r.priv.gmode = 0;
  r.priv.Scaling = 0;
  r.priv.MultiPage = 0;
}

TEST(DeviceCaps, GdiInfoTable) {
  const Case cases[] = {
      {"portrait", [](DriverDevmode&) {},
       {4758, 6816, -201422, -288544, 600, 100, 100, 4958, 7016}},
      {"landscape", [](DriverDevmode& r) { r.dm.dmOrientation = DMORIENT_LANDSCAPE; },
       {6816, 4758, -288544, -201422, 600, 100, 100, 7016, 4958}},
      // Cells of 2379 x 3408 less half the margin; the landscape logical
      // page (6816 wide) limits: 600 x 2329 / 6816 = 205.
      {"N-up 4", [](DriverDevmode& r) { r.priv.MultiPage = 4; },
       {1625, 2328, -201422, -288544, 205, 34, 34, 1693, 2397}},
      // Two pages: the half sheet against the turned page gives 295.
      {"N-up 2", [](DriverDevmode& r) { r.priv.MultiPage = 2; },
       {2339, 3351, -201422, -288544, 295, 49, 49, 2437, 3449}},
      // Measured on the landscape page, then the sheet is put back upright.
      {"N-up 4 landscape",
       [](DriverDevmode& r) {
         r.priv.MultiPage = 4;
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
       },
       {2328, 1625, -288544, -201422, 205, 34, 34, 2397, 1693}},
      // Half the scale: sizes in micrometres grow, the logical resolution halves.
      {"scale 50", [](DriverDevmode& r) { r.dm.dmScale = 50; },
       {4758, 6816, -402872, -577144, 300, 100, 100, 4958, 7016}},
      {"poster 4", [](DriverDevmode& r) { r.priv.MultiPage = -4; },
       {9516, 13632, -201422, -288544, 1200, 200, 200, 9916, 14032}},
      // Legal (4900 x 8200 imageable pixels) fitted to A4: 83 percent.
      {"fit Legal to A4",
       [](DriverDevmode& r) {
         // Every Legal pixel value is scaled by 0.83: 4900 to 4067, 8200 to 6806, the 100-pixel
         // offset to 83, and 600 dpi to 498.
         r.dm.dmPaperSize = DMPAPER_LEGAL;
         r.priv.Scaling = 1;
         r.priv.FitPaperSize = DMPAPER_A4;
       },
       {4067, 6806, -207433, -347133, 498, 83, 83, 4233, 6972}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdevFixture fx("KL600D");
    DriverPdev* pdev = fx.enable([&](DriverDevmode& r) {
      base(r);
      c.change(r);
    });
    ASSERT_NE(pdev, nullptr);
    // fx.gdi_ is the buffer the fixture handed to DrvEnablePDEV, zeroed before each enable.
    const GDIINFO& g = fx.gdi_;
    EXPECT_EQ(g.ulVersion, 0x400u);
    EXPECT_EQ(g.ulTechnology, DT_RASPRINTER);
    EXPECT_EQ(g.ulHorzRes, c.e.horzRes);
    EXPECT_EQ(g.ulVertRes, c.e.vertRes);
    // Negative sizes are micrometres: 4758 pixels at 600 dpi are 4758 x 25400 / 600 = 201422, and
    // 6816 give 288544.
    EXPECT_EQ(static_cast<LONG>(g.ulHorzSize), c.e.horzSize);
    EXPECT_EQ(static_cast<LONG>(g.ulVertSize), c.e.vertSize);
    EXPECT_EQ(g.ulLogPixelsX, c.e.logPixels);
    EXPECT_EQ(g.ulLogPixelsY, c.e.logPixels);
    // The offset is the 12-point margin at 600 dpi: 12 x 600 / 72 = 100 pixels.
    EXPECT_EQ(g.ptlPhysOffset.x, c.e.offsetX);
    EXPECT_EQ(g.ptlPhysOffset.y, c.e.offsetY);
    EXPECT_EQ(g.szlPhysSize.cx, c.e.physX);
    EXPECT_EQ(g.szlPhysSize.cy, c.e.physY);
    EXPECT_EQ(g.ulPanningHorzRes, g.ulHorzRes);
    EXPECT_EQ(g.ulAspectX, 600u);
    // With 600 dpi on both axes, the diagonal is the square root of 600 squared plus 600 squared,
    // about 848.5, kept as 848.
    EXPECT_EQ(g.ulAspectXY, 848u);
    EXPECT_EQ(g.denStyleStep, 24);
    EXPECT_EQ(g.cBitsPixel, 1u);
    EXPECT_EQ(g.ulNumPalReg, 2u);
    EXPECT_EQ(g.ulHTPatternSize, HT_PATSIZE_8x8_M);
    EXPECT_EQ(g.flHTFlags, HT_FLAG_HAS_BLACK_DYE);
    EXPECT_EQ(g.ciDevice.Red.x, 6400);
    EXPECT_EQ(g.ciDevice.Magenta.Y, 65534);
    EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 210);
    // The device dpi is 6 per percent of dmScale as the derivation left it: 600 at 100, 300 at 50.
    EXPECT_EQ(g.ulDevicePelsDPI, static_cast<ULONG>(6 * pdev->settings.dm.dmScale));
    // The context keeps its own copy of what it reported, and that copy must match the buffer.
    EXPECT_EQ(pdev->reported.horzRes, g.ulHorzRes);
    EXPECT_EQ(pdev->reported.logPixelsY, g.ulLogPixelsY);
    if (pdev->pagesPerSheet) {  // the sheet under N-up pages stays upright
      // 595 x 256 is the A4 width in points in 256ths, so even landscape N-up keeps the portrait
      // width.
      EXPECT_EQ(pdev->page.width, 595 * 256);
      EXPECT_EQ(pdev->page.rotated, 0u);
    }
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

TEST(DeviceCaps, DevInfoTable) {
  struct DevCase {
    const char* name;
    std::function<void(DriverDevmode&)> change;
    FLONG caps;
    ULONG format;
    USHORT ditherX, ditherY;
    ULONG fonts;
    const char16_t* face;
    LONG height;
    // Rows that leave these out run on this model with the 8x8 pattern size; only the last row
    // changes both.
    const char* model = "KL600D";
    ULONG pattern = HT_PATSIZE_8x8_M;
  } cases[] = {
      {"raster", [](DriverDevmode&) {}, 0x10808430, BMF_1BPP, 32, 16, 0, u"", 0},
      {"HP-GL/2 mode, brush patterns, no journal",
       [](DriverDevmode& r) {
         // Replacing privFlags leaves brush patterns as the only flag; with gmode 1 the caps
         // differ from the raster row, though the dither stays 32 x 16.
         r.priv.gmode = 1;
         r.priv.privFlags = PRIV_BRUSH_PATTERN;
       },
       0x211F, BMF_1BPP, 32, 16, 0, u"", 0},
      {"grey rendering", [](DriverDevmode& r) { r.priv.privFlags |= PRIV_IMPROVE_GRAY; }, 0x420,
       BMF_8BPP, 8, 8, 0, u"", 0},
      {"device fonts", [](DriverDevmode& r) { r.priv.privFlags |= PRIV_USE_DEVICE_FONTS; },
       0x10808430, BMF_1BPP, 32, 16, 10, u"Brougham", -83},
      {"Japanese without device fonts",
       [](DriverDevmode& r) {
         // These locale settings change the default face, though no device fonts are counted and
         // its height stays 0.
         r.priv.localeVariant = 11;
         r.priv.extraFlags |= 0x8;
       },
       0x10808430, BMF_1BPP, 32, 16, 0, u"ＭＳ Ｐゴシック", 0},
      {"grey rendering at 1200 dpi",
       [](DriverDevmode& r) {
         // At 1200 dpi on the other model, the grey dither cell grows from 8 x 8 to 16 x 16 and
         // the halftone pattern size in GDIINFO changes as well.
         r.dm.dmPrintQuality = 1200;
         r.priv.privFlags |= PRIV_IMPROVE_GRAY;
       },
       0x420, BMF_8BPP, 16, 16, 0, u"", 0, "KL1200", 15},
  };
  for (const DevCase& c : cases) {
    SCOPED_TRACE(c.name);
    PdevFixture fx(c.model);
    DriverPdev* pdev = fx.enable([&](DriverDevmode& r) {
      base(r);
      c.change(r);
    });
    ASSERT_NE(pdev, nullptr);
    const DEVINFO& d = fx.dev_;
    EXPECT_EQ(d.flGraphicsCaps, c.caps);
    EXPECT_EQ(d.iDitherFormat, c.format);
    EXPECT_EQ(d.cxDither, c.ditherX);
    EXPECT_EQ(d.cyDither, c.ditherY);
    // The context keeps the dither width it reported.
    EXPECT_EQ(pdev->ditherWidth, c.ditherX);
    EXPECT_EQ(d.cFonts, c.fonts);
    EXPECT_EQ(std::u16string(d.lfDefaultFont.lfFaceName), std::u16string(c.face));
    EXPECT_EQ(d.lfDefaultFont.lfHeight, c.height);
    EXPECT_NE(d.hpalDefault, nullptr);
    // DEVINFO hands GDI the same palette the context holds as pdev->palette.
    EXPECT_EQ(d.hpalDefault, pdev->palette);
    EXPECT_EQ(fx.gdi_.ulHTPatternSize, c.pattern);
    // Only rows that report device fonts also get the ANSI variable font checked here.
    if (c.fonts) {
      EXPECT_EQ(std::u16string(d.lfAnsiVarFont.lfFaceName), u"Arial");
      EXPECT_EQ(d.lfAnsiVarFont.lfPitchAndFamily, 0x22);
    }
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev));
  }
}

}  // namespace
