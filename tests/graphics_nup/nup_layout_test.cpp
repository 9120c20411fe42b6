// The N-up layout of a device context against values worked out by hand
// from the layout rules for the KL600D model at 600 dpi, on A4 and Letter,
// portrait and landscape, 2 to 25 pages a sheet: the logical resolution,
// the page GDI draws, the sheet, and where every page of a sheet goes.
//
// A4's portrait imageable area is 12 12 583 830 points, its landscape area
// 12 12 830 583: at 600 dpi (via 300 dpi, 25/6 pixels a point) the sheet
// is W = 4758 by H = 6816 pixels with edges of 100, and the logical page
// 6816 x 4758 in landscape. For 4 pages (g = 2): cells 2379 x 3408,
// U = 600 x (2379 - 50) = 1397400, V = 600 x (3408 - 50) = 2014800, and
// the resolution is min(U/W, V/H, U/l, V/m) = min(293, 295, 205, 423) =
// 205. A portrait page is drawn 4758 x 205 / 600 = 1625 by 2328 pixels and
// centred in its cell at ((2379 - 1625) / 2, (3408 - 2328) / 2) =
// (377, 540); a landscape page, 2328 x 1625, is turned a quarter and
// centred the same way. The other rows follow the same steps (Letter:
// 12 12 600 780, W = 4900, H = 6400).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "job/nup_steps.h"
#include "job_fixture.h"
#include "nup/sheet_layout.h"

namespace {

struct LayoutCase {
  const char* paper;
  SHORT paperCode;
  bool landscape;
  LONG pages;
  ULONG logical;     // L
  LONG pageWidth;    // the page GDI draws, at L
  LONG pageHeight;
  LONG sheetWidth;   // W, H
  LONG sheetHeight;
  LONG cellWidth;
  LONG cellHeight;
  POINTL centre;     // the page's corner inside its cell
};

const LayoutCase kCases[] = {
    {"A4", 9, false, 2, 295, 2339, 3351, 4758, 6816, 4758, 3408, {703, 534}},
    {"A4", 9, true, 2, 295, 3351, 2339, 4758, 6816, 4758, 3408, {703, 534}},
    {"A4", 9, false, 4, 205, 1625, 2328, 4758, 6816, 2379, 3408, {377, 540}},
    {"A4", 9, true, 4, 205, 2328, 1625, 4758, 6816, 2379, 3408, {377, 540}},
    {"A4", 9, false, 9, 135, 1070, 1533, 4758, 6816, 1586, 2272, {258, 369}},
    {"A4", 9, true, 9, 135, 1533, 1070, 4758, 6816, 1586, 2272, {258, 369}},
    {"A4", 9, false, 16, 100, 793, 1136, 4758, 6816, 1189, 1704, {198, 284}},
    {"A4", 9, true, 16, 100, 1136, 793, 4758, 6816, 1189, 1704, {198, 284}},
    {"A4", 9, false, 25, 79, 626, 897, 4758, 6816, 951, 1363, {162, 233}},
    {"A4", 9, true, 25, 79, 897, 626, 4758, 6816, 951, 1363, {162, 233}},
    {"Letter", 1, false, 2, 295, 2409, 3146, 4900, 6400, 4900, 3200, {877, 395}},
    {"Letter", 1, true, 2, 295, 3146, 2409, 4900, 6400, 4900, 3200, {877, 395}},
    {"Letter", 1, false, 4, 225, 1837, 2400, 4900, 6400, 2450, 3200, {306, 400}},
    {"Letter", 1, true, 4, 225, 2400, 1837, 4900, 6400, 2450, 3200, {306, 400}},
    {"Letter", 1, false, 9, 148, 1208, 1578, 4900, 6400, 1633, 2133, {212, 277}},
    {"Letter", 1, true, 9, 148, 1578, 1208, 4900, 6400, 1633, 2133, {212, 277}},
    {"Letter", 1, false, 16, 110, 898, 1173, 4900, 6400, 1225, 1600, {163, 213}},
    {"Letter", 1, true, 16, 110, 1173, 898, 4900, 6400, 1225, 1600, {163, 213}},
    {"Letter", 1, false, 25, 87, 710, 928, 4900, 6400, 980, 1280, {135, 176}},
    {"Letter", 1, true, 25, 87, 928, 710, 4900, 6400, 980, 1280, {135, 176}},
};

// Which page of a sheet each cell holds, row by row from the top ("/"
// between rows). 2 pages: the upper half, then the lower one. Upright
// pages read left to right, top to bottom; pages turned a quarter (4 to 25
// landscape pages, 2 portrait ones) run up the sheet, so turning the sheet
// a quarter clockwise reads them left to right, top to bottom.
const char* cell_order(LONG pages, bool landscape) {
  switch (pages) {
    case 2: return landscape ? "0/1" : "1/0";
    case 4: return landscape ? "1 3/0 2" : "0 1/2 3";
    case 9: return landscape ? "2 5 8/1 4 7/0 3 6" : "0 1 2/3 4 5/6 7 8";
    case 16:
      return landscape ? "3 7 11 15/2 6 10 14/1 5 9 13/0 4 8 12" : "0 1 2 3/4 5 6 7/8 9 10 11/12 13 14 15";
    case 25:
      return landscape ? "4 9 14 19 24/3 8 13 18 23/2 7 12 17 22/1 6 11 16 21/0 5 10 15 20"
                       : "0 1 2 3 4/5 6 7 8 9/10 11 12 13 14/15 16 17 18 19/20 21 22 23 24";
    default: return "";
  }
}

// Page index -> (column, row) from the picture.
std::vector<POINTL> cells_of(const char* picture, LONG pages) {
  std::vector<POINTL> at(static_cast<std::size_t>(pages), POINTL{-1, -1});
  std::string text(picture);
  LONG row = 0;
  std::stringstream rows(text);
  std::string line;
  while (std::getline(rows, line, '/')) {
    std::stringstream cols(line);
    LONG column = 0, k = 0;
    while (cols >> k) at[static_cast<std::size_t>(k)] = POINTL{column++, row};
    ++row;
  }
  return at;
}

std::string name_of(const LayoutCase& c) {
  return std::string(c.paper) + (c.landscape ? " landscape " : " portrait ") + std::to_string(c.pages) + "-up";
}

TEST(NupLayout, EveryLayoutOrientationAndPaper) {
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(name_of(c));
    JobFixture f("KL600D");
    DriverPdev* pdev = f.enable([&](DriverDevmode& s) {
      s.dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
      s.dm.dmOrientation = c.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      s.dm.dmPaperSize = c.paperCode;
      s.dm.dmPrintQuality = 600;
      s.dm.dmYResolution = 600;
      s.priv.MultiPage = static_cast<SHORT>(c.pages);
    });
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->pagesPerSheet, c.pages);
    EXPECT_EQ(pdev->logicalResolution, c.logical);
    EXPECT_EQ(pdev->reported.horzRes, static_cast<ULONG>(c.pageWidth));
    EXPECT_EQ(pdev->reported.vertRes, static_cast<ULONG>(c.pageHeight));
    const bool quarter = c.landscape != (c.pages == 2);
    EXPECT_EQ(pdev->nupRotation != 0, quarter);
    // The surface GDI draws on holds the page as drawn.
    SURFOBJ* so = f.so();
    EXPECT_GE(so->sizlBitmap.cx, c.pageWidth);
    EXPECT_GE(so->sizlBitmap.cy, c.pageHeight);
    EXPECT_LT(so->sizlBitmap.cx, c.pageWidth + 32);
    ASSERT_TRUE(nup_open_sheet(pdev));
    EXPECT_EQ(pdev->sheet.width, c.sheetWidth);
    EXPECT_EQ(pdev->sheet.height, c.sheetHeight);

    const std::vector<POINTL> cells = cells_of(cell_order(c.pages, c.landscape), c.pages);
    for (LONG k = 0; k < c.pages; ++k) {
      SheetLayoutInput in{};
      in.sheetWidth = pdev->sheet.width;
      in.sheetHeight = pdev->sheet.height;
      in.pagesPerSheet = c.pages;
      in.pageIndex = k;
      in.rotationInForce = pdev->nupRotationInForce != 0;
      in.quarterTurn = pdev->nupRotation != 0;
      in.pageWidth = static_cast<LONG>(pdev->reported.horzRes);
      in.pageHeight = static_cast<LONG>(pdev->reported.vertRes);
      const PagePlace p = nup_page_place(in);
      const POINTL cell = cells[static_cast<std::size_t>(k)];
      EXPECT_EQ(p.cell.left, cell.x * c.cellWidth) << "page " << k;
      EXPECT_EQ(p.cell.top, cell.y * c.cellHeight) << "page " << k;
      EXPECT_EQ(p.origin.x, cell.x * c.cellWidth + c.centre.x) << "page " << k;
      EXPECT_EQ(p.origin.y, cell.y * c.cellHeight + c.centre.y) << "page " << k;
    }
    nup_delete_sheet(pdev);
  }
}

// A custom paper size under landscape N-up: GDI is told of a landscape
// page, and the sheet under it is the whole paper upright, its area from
// the sheet's corner (the raster methods place the sheet by it).
TEST(NupLayout, CustomSizeLandscapeSheetIsTheUprightPaper) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.dm.dmFields |= DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    s.dm.dmOrientation = DMORIENT_LANDSCAPE;
    s.dm.dmPaperSize = DMPAPER_USER;
    s.dm.dmPaperWidth = 1800;   // tenths of a millimetre
    s.dm.dmPaperLength = 2500;
    s.priv.customPaperWidth = 1800;
    s.priv.customPaperHeight = 2500;
    s.priv.MultiPage = 4;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_EQ(pdev->page.paperIndex, kCustomPaperIndex);
  const PageGeometry& g = pdev->page;
  EXPECT_LT(g.width, g.height);
  EXPECT_EQ(g.imageable[0], 0);
  EXPECT_EQ(g.imageable[1], 0);
  EXPECT_EQ(g.imageable[2], g.width);
  EXPECT_EQ(g.imageable[3], g.height);
  EXPECT_GT(pdev->reported.horzRes, pdev->reported.vertRes);
  EXPECT_EQ(g.rotated, 0u);
}

// A band's rectangle on the sheet: upright, turned a quarter (its rows
// become columns, the surface's columns past the page above it), turned a
// half (its rows counted from the page's bottom, the surface's extra
// columns to the left); the binding shift moves the page, not its cell.
TEST(NupLayout, BandRectangles) {
  SheetLayoutInput in{};
  in.sheetWidth = 1000;
  in.sheetHeight = 1400;
  in.pagesPerSheet = 4;
  in.pageIndex = 3;
  in.pageWidth = 300;
  in.pageHeight = 400;
  in.shift = POINTL{10, -20};
  const PagePlace up = nup_page_place(in);
  // Cell (1, 1): 500..1000 x 700..1400, page centred at (100, 150).
  EXPECT_EQ(up.cell.left, 500);
  EXPECT_EQ(up.cell.top, 700);
  EXPECT_EQ(up.origin.x, 610);
  EXPECT_EQ(up.origin.y, 830);
  RECTL r = nup_band_rect(up, in, BandTurn::None, 64, 32, 304);
  EXPECT_EQ(r.left, 610);
  EXPECT_EQ(r.top, 894);
  EXPECT_EQ(r.right, 914);
  EXPECT_EQ(r.bottom, 926);

  in.quarterTurn = true;
  in.rotationInForce = true;
  const PagePlace turned = nup_page_place(in);
  // Page 3 of a turned sheet: top-right cell; the 400 x 300 turned page
  // centred at (50, 200).
  EXPECT_EQ(turned.cell.left, 500);
  EXPECT_EQ(turned.cell.top, 0);
  EXPECT_EQ(turned.origin.x, 560);
  EXPECT_EQ(turned.origin.y, 180);
  r = nup_band_rect(turned, in, BandTurn::Quarter, 64, 32, 304);
  EXPECT_EQ(r.left, 624);
  EXPECT_EQ(r.right, 656);
  EXPECT_EQ(r.top, 176);     // 4 surface columns past the page's right edge
  EXPECT_EQ(r.bottom, 480);  // the page's left edge at the turned page's bottom

  SheetLayoutInput two = in;
  two.pagesPerSheet = 2;
  two.quarterTurn = false;
  two.pageIndex = 0;
  two.shift = POINTL{0, 0};
  const PagePlace half = nup_page_place(two);
  // Rotation in force: the first page takes the lower half.
  EXPECT_EQ(half.cell.top, 700);
  EXPECT_EQ(half.origin.y, 850);
  r = nup_band_rect(half, two, BandTurn::Half, 0, 100, 304);
  EXPECT_EQ(r.top, 850 + 300);
  EXPECT_EQ(r.bottom, 850 + 400);
  EXPECT_EQ(r.left, 350 - 4);
  EXPECT_EQ(r.right, 350 + 300);
  EXPECT_EQ(nup_band_turn(2, true, false), BandTurn::Half);
  EXPECT_EQ(nup_band_turn(2, false, false), BandTurn::None);
  EXPECT_EQ(nup_band_turn(4, true, true), BandTurn::Quarter);
}

}  // namespace
