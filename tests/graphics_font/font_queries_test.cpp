// The font queries on a device context's faces, with answers worked by
// hand from the records: DrvQueryFont (and a bitmap face's rescaling),
// DrvQueryFontTree, DrvQueryFontData, DrvQueryAdvanceWidths and
// DrvGetGlyphMode, each with its errors.
//
// Faces of the fixture's model used here: 1 "Brougham" (scalable, fixed
// pitch), 4 "Helsinki" (resource 53: em 2048, win ascender 1854, descender
// 434, font box bottom -621 and top 2007, widest 2079, underscore 150 at
// -67, strikeout at 530, 'A' 1366 and '@' 2079 wide), 10 "Brougham12"
// (resource 77: a bitmap face, em 50, win ascender 42 and descender 15,
// every character 30 wide, underscore 2 at -10, strikeout at 13).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/fd_devicemetrics.h"
#include "engine/font_queries.h"
#include "engine/fontobj.h"
#include "entry/ddi.h"
#include "engine/eng_modules.h"
#include "entry/process_state.h"
#include "font/bitmap_rescale.h"
#include "font/font_resource.h"
#include "font_dc.h"
#include "kernel/errors.h"

namespace {

constexpr DWORD kJunk = 0xDEADBEEF;
constexpr ULONG kBrougham = 1, kHelsinki = 4, kBrougham12 = 10;
// 50 pixels to Helsinki's em of 2048, exact in binary.
constexpr float kHelsinki50 = 50.0f / 2048.0f;

DHPDEV dh(DriverPdev* p) { return reinterpret_cast<DHPDEV>(p); }
DWORD invalid() { return static_cast<DWORD>(ERROR_INVALID_PARAMETER); }

class FontQueries : public ::testing::Test {
 protected:
  DriverPdev* enable(short dpi) {
    DriverPdev* p = dc_.enable(dpi);
    EXPECT_NE(p, nullptr);
    return p;
  }
  FontDc dc_;
};

TEST_F(FontQueries, QueryFontAnswersTheFacesMetricsAndRefusesOtherIndices) {
  DriverPdev* pdev = enable(300);
  ASSERT_NE(pdev, nullptr);
  ULONG_PTR id = 99;
  IFIMETRICS* ifi = DrvQueryFont(dh(pdev), 0, kHelsinki, &id);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(id, 0u);
  EXPECT_EQ(ifi, font_metrics(pdev->fontRecords[kHelsinki - 1]));
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);

  for (ULONG face : {0u, kFaceCount + 1, 0xFFFFFFFFu}) {
    SetLastError(kJunk);
    id = 99;
    EXPECT_EQ(DrvQueryFont(dh(pdev), 0, face, &id), nullptr) << face;
    EXPECT_EQ(GetLastError(), invalid()) << face;
    EXPECT_EQ(id, 0u);
  }
  DriverPdev foreign{};
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryFont(dh(&foreign), 0, 1, &id), nullptr);
  EXPECT_EQ(GetLastError(), invalid());
}

TEST_F(FontQueries, BitmapFacesAreRescaledOnceForTheResolution) {
  struct Case {
    short dpi;
    FWORD em, winAscender, winDescender, typoDescender, maxCharInc;
    RECTL box;
    WORD width;
  };
  // At 300 dpi as stated; doubled at 600, the typo descender -9 like
  // every other length (not by the square of the factor).
  const Case cases[] = {
      {300, 50, 42, 15, -9, 30, {-24, 49, 37, -15}, 30},
      {600, 100, 84, 30, -18, 60, {-48, 98, 74, -30}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    DriverPdev* pdev = enable(c.dpi);
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->settings.dm.dmPrintQuality, c.dpi);
    for (int call = 0; call < 2; ++call) {  // a second call changes nothing
      IFIMETRICS* ifi = DrvQueryFont(dh(pdev), 0, kBrougham12, nullptr);
      ASSERT_NE(ifi, nullptr);
      EXPECT_EQ(ifi->fwdUnitsPerEm, c.em);
      EXPECT_EQ(ifi->fwdWinAscender, c.winAscender);
      EXPECT_EQ(ifi->fwdWinDescender, c.winDescender);
      EXPECT_EQ(ifi->fwdTypoDescender, c.typoDescender);
      EXPECT_EQ(ifi->fwdTypoLineGap, 0);
      EXPECT_EQ(ifi->fwdMaxCharInc, c.maxCharInc);
      EXPECT_EQ(ifi->fwdAveCharWidth, c.maxCharInc);
      EXPECT_EQ(ifi->rclFontBox.left, c.box.left);
      EXPECT_EQ(ifi->rclFontBox.top, c.box.top);
      EXPECT_EQ(ifi->rclFontBox.right, c.box.right);
      EXPECT_EQ(ifi->rclFontBox.bottom, c.box.bottom);
      EXPECT_EQ(ifi->fwdUnderscorePosition, -10);  // not among the scaled metrics
      EXPECT_EQ(ifi->ptlAspect.x, c.dpi);
      EXPECT_EQ(ifi->ptlAspect.y, c.dpi);
      const auto* h = font_header(pdev->fontRecords[kBrougham12 - 1]);
      EXPECT_EQ(h->widths['A'], c.width);
      EXPECT_EQ(h->widths[0], 0);
    }
  }
  // The driver's own resource is never written.
  ULONG size = 0;
  void* resource = EngFindResource(graphics_process_state().module, 77, kFontMetricResourceType, &size);
  ASSERT_NE(resource, nullptr);
  EXPECT_EQ(font_metrics(resource)->fwdUnitsPerEm, 50);
}

// The resolutions the model does not offer, on a copy of the record.
TEST(BitmapRescale, QuadrupledAt1200HalvedAt150QuarteredAt75) {
  const std::string path = KLGR64_PATH;
  std::u16string wide(path.begin(), path.end());
  HANDLE module = EngLoadModule(wide.data());
  ASSERT_NE(module, nullptr);
  ULONG size = 0;
  void* resource = EngFindResource(module, 77, kFontMetricResourceType, &size);
  ASSERT_NE(resource, nullptr);
  struct Case {
    LONG dpi;
    FWORD em, winDescender, typoDescender;
    LONG boxLeft;
    WORD width;
    LONG aspect;
  };
  const Case cases[] = {
      {1200, 200, 60, -36, -96, 120, 1200},
      {150, 25, 7, -4, -12, 15, 150},  // -9 / 2, toward zero
      {75, 12, 3, -2, -6, 7, 75},  // -9 / 4
      {0, 50, 15, -9, -24, 30, 300},  // no resolution: left alone
  };
  for (const Case& c : cases) {
    std::vector<ULONGLONG> copy((size + 7) / 8);
    std::memcpy(copy.data(), resource, size);
    rescale_bitmap_face(copy.data(), c.dpi);
    rescale_bitmap_face(copy.data(), c.dpi);
    const IFIMETRICS* ifi = font_metrics(copy.data());
    EXPECT_EQ(ifi->fwdUnitsPerEm, c.em) << c.dpi;
    EXPECT_EQ(ifi->fwdWinDescender, c.winDescender) << c.dpi;
    EXPECT_EQ(ifi->fwdTypoDescender, c.typoDescender) << c.dpi;
    EXPECT_EQ(ifi->rclFontBox.left, c.boxLeft) << c.dpi;
    EXPECT_EQ(font_header(copy.data())->widths['A'], c.width) << c.dpi;
    EXPECT_EQ(ifi->ptlAspect.x, c.aspect) << c.dpi;
    EXPECT_EQ(ifi->ptlAspect.y, c.aspect) << c.dpi;
  }
  EngFreeModule(module);
}

TEST_F(FontQueries, FontTreeGivesTheSharedGlyphSetAndNoKerningPairs) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  ULONG_PTR id = 99;
  void* glyphs = DrvQueryFontTree(dh(pdev), 0, kHelsinki, QFT_GLYPHSET, &id);
  EXPECT_EQ(glyphs, graphics_process_state().deviceGlyphSet);
  EXPECT_NE(glyphs, nullptr);
  EXPECT_EQ(id, 0u);
  for (ULONG face = 1; face <= kFaceCount; ++face) {
    SetLastError(kJunk);
    EXPECT_EQ(DrvQueryFontTree(dh(pdev), 0, face, QFT_KERNPAIRS, &id), nullptr) << face;
    EXPECT_EQ(GetLastError(), kJunk) << face;
  }
  struct Bad {
    ULONG face, mode;
  };
  for (const Bad& b : {Bad{1, QFT_LIGATURES}, Bad{1, 0}, Bad{1, 4}, Bad{0, QFT_GLYPHSET},
                       Bad{kFaceCount + 1, QFT_KERNPAIRS}}) {
    SetLastError(kJunk);
    id = 99;
    EXPECT_EQ(DrvQueryFontTree(dh(pdev), 0, b.face, b.mode, &id), nullptr) << b.face << " " << b.mode;
    EXPECT_EQ(GetLastError(), invalid()) << b.face << " " << b.mode;
    EXPECT_EQ(id, 0u);
  }
}

TEST_F(FontQueries, GlyphAdvanceAndInkThroughTheFontsTransform) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  FontObject font(kHelsinki, kHelsinki50);
  GLYPHDATA gd;
  std::memset(&gd, 0x5A, sizeof gd);
  EXPECT_EQ(DrvQueryFontData(dh(pdev), font.get(), QFD_GLYPHANDBITMAP, 'A', &gd, nullptr, 0), 0);
  EXPECT_EQ(gd.hg, static_cast<HGLYPH>('A'));
  // (4096, 0) becomes 1600 in 28.4; 1366 * 1600 >> 12 = 533, a pixel 528.
  EXPECT_EQ(gd.fxD, 528);
  EXPECT_EQ(gd.fxAB, 528);
  EXPECT_EQ(gd.fxA, 0);
  EXPECT_EQ(gd.ptqD.x.u.HighPart, 528);
  EXPECT_EQ(gd.ptqD.x.u.LowPart, 0u);
  EXPECT_EQ(gd.ptqD.y.u.HighPart, 0);
  EXPECT_EQ(gd.ptqD.y.u.LowPart, 0u);
  // Box bottom -621 is -243 in 28.4, a pixel -240; top 2007 is 784.
  EXPECT_EQ(gd.fxInkBottom, -240);
  EXPECT_EQ(gd.fxInkTop, 784);
  // Not written: the ink rectangle and the glyph definition.
  EXPECT_EQ(gd.rclInk.left, 0x5A5A5A5A);
  EXPECT_EQ(gd.gdf.pgb, reinterpret_cast<GLYPHBITS*>(0x5A5A5A5A5A5A5A5Aull));
  // Without a GLYPHDATA, nothing to fill.
  EXPECT_EQ(DrvQueryFontData(dh(pdev), font.get(), QFD_GLYPHANDBITMAP, 'A', nullptr, nullptr, 0), 0);
}

TEST_F(FontQueries, MaxExtentsOfAProportionalFace) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  FontObject font(kHelsinki, kHelsinki50);
  FD_DEVICEMETRICS dm;
  std::memset(&dm, 0x5A, sizeof dm);
  EXPECT_EQ(DrvQueryFontData(dh(pdev), font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), 124);
  EXPECT_EQ(dm.flRealizedType, 0u);
  EXPECT_EQ(dm.pteBase.x, 1.0f);
  EXPECT_EQ(dm.pteBase.y, 0.0f);
  EXPECT_EQ(dm.pteSide.x, 0.0f);
  EXPECT_EQ(dm.pteSide.y, -1.0f);
  // (2079, 0) in whole pixels: 50.76, so 51.
  EXPECT_EQ(dm.cxMax, 51u);
  EXPECT_EQ(dm.lD, 0);
  // Ascender 1854 is 724 in 28.4, a pixel 720; descender 434 + 180 is 240.
  EXPECT_EQ(dm.fxMaxAscender, 720);
  EXPECT_EQ(dm.fxMaxDescender, 240);
  // c = 800; e = 12800 * 72 / 600 = 1536; p = 1; internal leading
  // 240 * 50 / 2048 = 6; external (600 / 72 = 8, less 6) * 16 = 32.
  EXPECT_EQ(dm.lNonLinearExtLeading, 32);
  EXPECT_EQ(dm.lNonLinearIntLeading, 0x5A5A5A5A);  // not written for proportional faces
  EXPECT_EQ(dm.ptlUnderline1.x, 0);
  EXPECT_EQ(dm.ptlUnderline1.y, 2);     // 67 units: 1.64
  EXPECT_EQ(dm.ptlStrikeOut.y, -13);    // -530 units: -12.94
  EXPECT_EQ(dm.ptlULThickness.y, 4);    // 150 units: 3.66
  EXPECT_EQ(dm.ptlSOThickness.x, 0);
  EXPECT_EQ(dm.ptlSOThickness.y, 4);
  EXPECT_EQ(dm.cyMax, 0x5A5A5A5Au);     // left as GDI had it
}

TEST_F(FontQueries, MaxExtentsOfARescaledBitmapFace) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  ASSERT_NE(DrvQueryFont(dh(pdev), 0, kBrougham12, nullptr), nullptr);  // em 100 now
  FontObject font(kBrougham12, 1.0f);
  FD_DEVICEMETRICS dm;
  std::memset(&dm, 0x5A, sizeof dm);
  EXPECT_EQ(DrvQueryFontData(dh(pdev), font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), 124);
  EXPECT_EQ(dm.cxMax, 60u);
  EXPECT_EQ(dm.lD, 60);  // fixed pitch
  EXPECT_EQ(dm.fxMaxAscender, 84 * 16);
  EXPECT_EQ(dm.fxMaxDescender, 30 * 16);  // whole-unit widths: nothing added
  EXPECT_EQ(dm.lNonLinearExtLeading, 0);
  EXPECT_EQ(dm.lNonLinearIntLeading, 0);
  EXPECT_EQ(dm.ptlUnderline1.y, 10);
  EXPECT_EQ(dm.ptlStrikeOut.y, -13);
  EXPECT_EQ(dm.ptlULThickness.y, 2);
  EXPECT_EQ(dm.ptlSOThickness.y, 2);
}

TEST_F(FontQueries, FontDataErrors) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  FontObject font(kHelsinki, kHelsinki50);
  FD_DEVICEMETRICS dm{};
  GLYPHDATA gd{};
  const DHPDEV d = dh(pdev);
  // The size alone when there is nowhere to write.
  EXPECT_EQ(DrvQueryFontData(d, font.get(), QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), 124);
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryFontData(d, font.get(), QFD_GLYPHANDOUTLINE, 'A', &gd, nullptr, 0), FD_ERROR);
  EXPECT_EQ(DrvQueryFontData(d, font.get(), 0, 'A', &gd, nullptr, 0), FD_ERROR);
  EXPECT_EQ(GetLastError(), kJunk);

  for (ULONG face : {0u, kFaceCount + 1}) {
    FontObject outside(face, kHelsinki50);
    SetLastError(kJunk);
    EXPECT_EQ(DrvQueryFontData(d, outside.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), FD_ERROR);
    EXPECT_EQ(GetLastError(), invalid()) << face;
  }
  // A font whose transform GDI cannot give.
  FontObject noTransform(kHelsinki, 1.0f, false);
  EXPECT_EQ(DrvQueryFontData(d, noTransform.get(), QFD_GLYPHANDBITMAP, 'A', &gd, nullptr, 0), FD_ERROR);
  // A buffer too small for the metrics is not written.
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryFontData(d, font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm - 1), FD_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A glyph handle beyond the glyph set.
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryFontData(d, font.get(), QFD_GLYPHANDBITMAP, 256, &gd, nullptr, 0), FD_ERROR);
  EXPECT_EQ(GetLastError(), invalid());
  DriverPdev foreign{};
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryFontData(dh(&foreign), font.get(), QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm), FD_ERROR);
  EXPECT_EQ(GetLastError(), invalid());
}

TEST_F(FontQueries, AdvanceWidthsInWholePixelsOf28Point4) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  const DHPDEV d = dh(pdev);
  FontObject helsinki(kHelsinki, kHelsinki50);
  HGLYPH glyphs[] = {'A', '@', 0, 127};
  USHORT widths[5] = {1, 1, 1, 1, 0x5A5A};
  // 1366 and 2079 units at 1600 per 4096: 533.6 and 812.1, rounded to a
  // pixel 528 and 816; codes the face lacks are 0.
  for (ULONG mode : {QAW_GETWIDTHS, QAW_GETEASYWIDTHS}) {
    EXPECT_EQ(DrvQueryAdvanceWidths(d, helsinki.get(), mode, glyphs, widths, 4), TRUE) << mode;
    EXPECT_EQ(widths[0], 528);
    EXPECT_EQ(widths[1], 816);
    EXPECT_EQ(widths[2], 0);
    EXPECT_EQ(widths[3], 0);
    EXPECT_EQ(widths[4], 0x5A5A);
  }
  // The rescaled bitmap face at device size: 60 pixels.
  ASSERT_NE(DrvQueryFont(d, 0, kBrougham12, nullptr), nullptr);
  FontObject brougham12(kBrougham12, 1.0f);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, brougham12.get(), QAW_GETWIDTHS, glyphs, widths, 1), TRUE);
  EXPECT_EQ(widths[0], 60 * 16);
  // Brougham at 10 points, 600 dpi: 8782 units to 83 pixels; every
  // character 5270 units, 49.8 pixels.
  FontObject brougham(kBrougham, 83.0f / 8782.0f);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, brougham.get(), QAW_GETWIDTHS, glyphs, widths, 2), TRUE);
  EXPECT_EQ(widths[0], 50 * 16);
  EXPECT_EQ(widths[1], 50 * 16);
}

TEST_F(FontQueries, AdvanceWidthsErrors) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  const DHPDEV d = dh(pdev);
  FontObject font(kHelsinki, kHelsinki50);
  HGLYPH glyphs[] = {'A', 300};
  USHORT widths[2] = {7, 7};
  // No glyphs: TRUE, nothing written.
  EXPECT_EQ(DrvQueryAdvanceWidths(d, font.get(), QAW_GETWIDTHS, glyphs, widths, 0), TRUE);
  EXPECT_EQ(widths[0], 7);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, font.get(), QAW_GETWIDTHS, nullptr, nullptr, 0), TRUE);
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, font.get(), 2, glyphs, widths, 1), FALSE);
  EXPECT_EQ(GetLastError(), invalid());
  FontObject outside(kFaceCount + 1, kHelsinki50);
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, outside.get(), QAW_GETWIDTHS, glyphs, widths, 1), FALSE);
  EXPECT_EQ(GetLastError(), invalid());
  FontObject noTransform(kHelsinki, 1.0f, false);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, noTransform.get(), QAW_GETWIDTHS, glyphs, widths, 1), FALSE);
  // A handle outside the glyph set fails before anything is written.
  SetLastError(kJunk);
  EXPECT_EQ(DrvQueryAdvanceWidths(d, font.get(), QAW_GETWIDTHS, glyphs, widths, 2), FALSE);
  EXPECT_EQ(GetLastError(), invalid());
  EXPECT_EQ(widths[0], 7);
  EXPECT_EQ(widths[1], 7);
}

TEST_F(FontQueries, GlyphsAreAlwaysBitmaps) {
  DriverPdev* pdev = enable(600);
  ASSERT_NE(pdev, nullptr);
  FontObject font(kHelsinki, kHelsinki50);
  EXPECT_EQ(DrvGetGlyphMode(dh(pdev), font.get()), FO_GLYPHBITS);
  EXPECT_EQ(DrvGetGlyphMode(dh(pdev), nullptr), FO_GLYPHBITS);
}

}  // namespace
