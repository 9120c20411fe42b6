// N-up sheets and posters through the page flow of a device context, as
// GDI drives it: when a sheet is sent, where a page's pixels land on it,
// how many pages a poster ejects, and that a poster's bands cover the
// enlarged page exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "band/raster_targets.h"
#include "entry/ddi.h"
#include "output/output_stream.h"
#include "job/nup_steps.h"
#include "job_fixture.h"

namespace {

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

void set_black(SURFOBJ* so, LONG x, LONG y) {
  BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONGLONG>(y) * so->lDelta;
  row[x / 8] = static_cast<BYTE>(row[x / 8] & ~(0x80 >> (x % 8)));
}

bool black(SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + static_cast<LONGLONG>(y) * so->lDelta;
  return (row[x / 8] & (0x80 >> (x % 8))) == 0;
}

LONG black_count(SURFOBJ* so) {
  LONG n = 0;
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) n += black(so, x, y) ? 1 : 0;
  return n;
}

auto nup_settings(LONG pages, bool landscape, BYTE borders = 0) {
  return [=](DriverDevmode& s) {
    s.dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
    s.dm.dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    s.dm.dmPaperSize = 9;  // A4
    s.dm.dmPrintQuality = 600;
    s.dm.dmYResolution = 600;
    s.priv.MultiPage = static_cast<SHORT>(pages);
    s.priv.bandingMode = 0;
    s.priv.gmode = 0;
    s.priv.processor.multiLine = borders;
  };
}

// A sheet goes out when its last page ends, or at the end of the document
// with cells left empty; a page after a full sheet starts a new one.
TEST(NupJob, SheetsAreSentWhenFullOrAtTheEnd) {
  struct Case {
    LONG pages;
    int document;
    std::size_t sheets;
  } cases[] = {{4, 3, 1}, {4, 4, 1}, {4, 5, 2}, {4, 8, 2}, {2, 3, 2}, {9, 10, 2}, {25, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + "-up, " + std::to_string(c.document) + " pages");
    JobFixture f("KL600D");
    DriverPdev* pdev = f.enable(nup_settings(c.pages, false));
    ASSERT_NE(pdev, nullptr);
    f.start_job();
    ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
    for (int p = 0; p < c.document; ++p) {
      set_black(f.so(), 0, 0);  // every page has ink: every sheet sends raster
      run_page(pdev, f.so(), false);
      EXPECT_EQ(nup_sheet_open(pdev), (p + 1) % c.pages != 0) << "after page " << p + 1;
    }
    ASSERT_TRUE(DrvEndDoc(f.so(), 0));
    const std::string out = f.finish_job();
    EXPECT_EQ(count_of(out, "\f"), c.sheets);
    EXPECT_EQ(count_of(out, "\x1b*b1030M"), c.sheets);
  }
}

// Marks at three corners of the first page as GDI would draw them, and
// where they land on the open sheet (A4 at 600 dpi, worked out in
// nup_layout_test.cpp): upright pages at their cell's centred corner;
// turned pages (4-up landscape, 2-up portrait) with their top edge on the
// left and their right edge at the top.
TEST(NupJob, PagePixelsLandInTheirCell) {
  struct Case {
    LONG pages;
    bool landscape;
    POINTL topLeft, topRight, bottomLeft;
  } cases[] = {
      // 4-up portrait, page 0 at (377, 540), 1625 x 2328.
      {4, false, {377, 540}, {377 + 1624, 540}, {377, 540 + 2327}},
      // 4-up landscape, page 0 in the lower-left cell at (377, 3408 + 540),
      // 2328 x 1625 turned: 1625 wide, 2328 high.
      {4, true, {377, 3948 + 2327}, {377, 3948}, {377 + 1624, 3948 + 2327}},
      // 2-up portrait, page 0 in the lower half at (703, 3408 + 534),
      // 2339 x 3351 turned: 3351 wide, 2339 high.
      {2, false, {703, 3942 + 2338}, {703, 3942}, {703 + 3350, 3942 + 2338}},
      // 2-up landscape, page 0 upright in the upper half at (703, 534).
      {2, true, {703, 534}, {703 + 3350, 534}, {703, 534 + 2338}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.landscape ? "-up landscape" : "-up portrait"));
    JobFixture f("KL600D");
    DriverPdev* pdev = f.enable(nup_settings(c.pages, c.landscape));
    ASSERT_NE(pdev, nullptr);
    f.start_job();
    ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
    const LONG w = static_cast<LONG>(pdev->reported.horzRes), h = static_cast<LONG>(pdev->reported.vertRes);
    set_black(f.so(), 0, 0);
    set_black(f.so(), w - 1, 0);
    set_black(f.so(), 0, h - 1);
    run_page(pdev, f.so(), false);
    ASSERT_TRUE(nup_sheet_open(pdev));
    SURFOBJ* sheet = EngLockSurface(pdev->sheet.surface);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(black(sheet, c.topLeft.x, c.topLeft.y));
    EXPECT_TRUE(black(sheet, c.topRight.x, c.topRight.y));
    EXPECT_TRUE(black(sheet, c.bottomLeft.x, c.bottomLeft.y));
    EXPECT_EQ(black_count(sheet), 3);
    EngUnlockSurface(sheet);
    // The band was left white for the next page.
    EXPECT_EQ(black_count(f.so()), 0);
    ASSERT_TRUE(DrvEndDoc(f.so(), 0));
    f.finish_job();
  }
}

// Borders are drawn once a sheet, before its first page is placed.
TEST(NupJob, BordersOnTheSheet) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable(nup_settings(4, false, 1));
  ASSERT_NE(pdev, nullptr);
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
  run_page(pdev, f.so(), false);
  SURFOBJ* sheet = EngLockSurface(pdev->sheet.surface);
  ASSERT_NE(sheet, nullptr);
  // W = 4758, H = 6816: lines at x 2379 to 2381 and y 3408 to 3410.
  for (LONG y : {0L, 1000L, 6815L}) {
    EXPECT_TRUE(black(sheet, 2379, y) && black(sheet, 2381, y)) << y;
    EXPECT_FALSE(black(sheet, 2382, y)) << y;
  }
  for (LONG x : {0L, 1000L, 4757L}) EXPECT_TRUE(black(sheet, x, 3408) && black(sheet, x, 3410)) << x;
  EXPECT_EQ(black_count(sheet), 3 * 6816 + 3 * 4758 - 9);
  EngUnlockSurface(sheet);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  f.finish_job();
}

// A sheet begun at 1200 dpi and sent after the document went to 600 (a
// reset between pages) keeps its resolution: with block raster ruled out
// (a macro being saved) it goes with the 1200-dpi row method, announced as
// method 1026 since the page's resolution is not 1200.
TEST(NupJob, SheetBegunAt1200SentAt600IsMethod1026) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    nup_settings(4, false)(s);
    s.priv.macroMode = 2;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_FALSE(band_advanced_allowed(pdev));
  f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
  ASSERT_TRUE(DrvStartPage(f.so()));
  ASSERT_TRUE(nup_sheet_open(pdev));
  pdev->sheet.resolution = 1200;
  SURFOBJ* sheet = EngLockSurface(pdev->sheet.surface);
  ASSERT_NE(sheet, nullptr);
  set_black(sheet, 100, 100);
  EngUnlockSurface(sheet);
  pdev->sheet.used = 1;
  pdev->out.outputEnabled = 1;
  nup_emit_sheet(pdev);
  output_flush(pdev);
  pdev->out.outputEnabled = 0;
  EXPECT_FALSE(nup_sheet_open(pdev));
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  const std::string out = f.finish_job();
  EXPECT_EQ(count_of(out, "\x1b*b1026m"), 1u);
  EXPECT_EQ(count_of(out, "\x1b*b1027m"), 0u);
}

struct PosterCase {
  LONG tiles;
  BYTE posterMode;  // low 6 bits: banding mode (0: one poster surface)
  bool landscape = false;
};

auto poster_settings(const PosterCase& c) {
  return [=](DriverDevmode& s) {
    s.dm.dmPaperSize = 71;  // Postcard: small enough for a 25-tile surface
    s.dm.dmPrintQuality = 300;
    s.dm.dmYResolution = 300;
    s.priv.MultiPage = static_cast<SHORT>(-c.tiles);
    s.priv.posterMode = c.posterMode;
    s.priv.gmode = 0;
    if (c.landscape) {
      s.dm.dmFields |= DM_ORIENTATION;
      s.dm.dmOrientation = DMORIENT_LANDSCAPE;
    }
  };
}

// Every tile of a poster is a page: as many ejects and raster pages as
// tiles, whether GDI draws the enlarged page tile by tile or on one
// poster surface that the driver cuts.
TEST(NupJob, PosterEjectsEveryTile) {
  for (const PosterCase c : {PosterCase{4, 0x01}, PosterCase{9, 0x03}, PosterCase{4, 0x00}, PosterCase{9, 0x00},
                             PosterCase{25, 0x00}, PosterCase{4, 0x00, true}, PosterCase{4, 0x02, true}}) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles, mode " + std::to_string(c.posterMode) +
                 (c.landscape ? ", landscape" : ""));
    JobFixture f("KL600D");
    DriverPdev* pdev = f.enable(poster_settings(c));
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->posterTiles, c.tiles);
    EXPECT_EQ(pdev->band.posterSurface != 0, c.posterMode == 0);
    f.start_job();
    ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
    // Ink in every tile, so every tile sends raster.
    const LONG g = c.tiles == 4 ? 2 : c.tiles == 9 ? 3 : 5;
    const LONG w = static_cast<LONG>(pdev->reported.horzRes) / g, h = static_cast<LONG>(pdev->reported.vertRes) / g;
    if (pdev->band.posterSurface) {
      for (LONG t = 0; t < c.tiles; ++t) set_black(f.so(), (t % g) * w + 5, (t / g) * h + 5);
      run_page(pdev, f.so(), false);
      EXPECT_EQ(black_count(f.so()), 0);
    } else {
      POINTL p{};
      ASSERT_TRUE(DrvStartPage(f.so()));
      ASSERT_TRUE(DrvStartBanding(f.so(), &p));
      for (int i = 0; i < 200 && (p.x != -1 || p.y != -1); ++i) {
        set_black(f.so(), 5, 5);
        ASSERT_TRUE(DrvNextBand(f.so(), &p));
      }
    }
    ASSERT_TRUE(DrvEndDoc(f.so(), 0));
    const std::string out = f.finish_job();
    EXPECT_EQ(count_of(out, "\f"), static_cast<std::size_t>(c.tiles));
    EXPECT_EQ(count_of(out, "\x1b*b1030M"), static_cast<std::size_t>(c.tiles));
  }
}

// The bands GDI is led through cover the enlarged page exactly once: each
// band, cut to its tile's width and to the rows it holds, lies inside the
// page, no two overlap, and their areas add up to the page's.
TEST(NupJob, PosterBandsCoverThePageOnce) {
  for (LONG tiles : {4L, 9L, 16L, 25L}) {
    for (BYTE mode : {BYTE{1}, BYTE{3}}) {
      SCOPED_TRACE(std::to_string(tiles) + " tiles, " + std::to_string(mode) + " bands a tile");
      JobFixture f("KL600D");
      DriverPdev* pdev = f.enable(poster_settings(PosterCase{tiles, mode}));
      ASSERT_NE(pdev, nullptr);
      const LONG g = tiles == 4 ? 2 : tiles == 9 ? 3 : tiles == 16 ? 4 : 5;
      f.start_job();
      ASSERT_TRUE(DrvStartDoc(f.so(), nullptr, 0));
      const std::vector<POINTL> origins = run_page(pdev, f.so(), true);
      const LONG count = pdev->band.count, size = pdev->band.size, last = pdev->band.lastSize;
      ASSERT_EQ(origins.size(), static_cast<std::size_t>(tiles * count));
      // The tile is the page at the sheet's resolution.
      const LONG tw = static_cast<LONG>(pdev->reported.horzRes) / g;
      const LONG th = static_cast<LONG>(pdev->reported.vertRes) / g;
      std::vector<RECTL> rects;
      for (std::size_t i = 0; i < origins.size(); ++i) {
        const LONG rows = static_cast<LONG>(i) % count == count - 1 ? last : size;
        rects.push_back(RECTL{origins[i].x, origins[i].y, origins[i].x + tw, origins[i].y + rows});
      }
      LONGLONG area = 0;
      for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECTL& a = rects[i];
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= g * tw && a.bottom <= g * th) << "band " << i;
        area += static_cast<LONGLONG>(a.right - a.left) * (a.bottom - a.top);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          const RECTL& b = rects[j];
          const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
          EXPECT_FALSE(overlap) << "bands " << i << " and " << j;
        }
      }
      EXPECT_EQ(area, static_cast<LONGLONG>(g * tw) * (g * th));
      ASSERT_TRUE(DrvEndDoc(f.so(), 0));
      EXPECT_EQ(count_of(f.finish_job(), "\f"), static_cast<std::size_t>(tiles));
    }
  }
}

}  // namespace
