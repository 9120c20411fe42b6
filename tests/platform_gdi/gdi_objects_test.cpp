// Objects on memory DCs: stock objects, pens, brushes, fonts and bitmaps
// through GetObjectW; selection and deletion; transfers drawing on a DIB
// section; regions and clipping; the picture limit and bad handles.
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "grey_canvas.h"
#include "kernel/errors.h"

namespace {

// Set as the last error before each failing call, so a call that fails without setting an error is
// caught.
constexpr DWORD kJunk = 0xBADC0DE;

TEST(GdiObjects, LogicalObjectsReadBackThroughGetObject) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);

  const LOGBRUSH solid{BS_SOLID, RGB(9, 8, 7), 0};
  const DWORD dashes[3] = {4, 2, 1};
  // This is a geometric user-style pen with three style entries, which GetObjectW must return
  // after the fixed part.
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT | PS_JOIN_MITER, 12, &solid, 3, dashes);
  ASSERT_NE(ext, nullptr);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);
  // A null buffer asks for the size needed, which covers the EXTLOGPEN and every style entry.
  const int need = GetObjectW(ext, 0, nullptr);
  std::vector<BYTE> buf(static_cast<size_t>(need));
  ASSERT_EQ(GetObjectW(ext, need, buf.data()), need);
  const auto* elp = reinterpret_cast<const EXTLOGPEN*>(buf.data());
  EXPECT_EQ(elp->elpWidth, 12u);
  EXPECT_EQ(elp->elpNumEntries, 3u);
  EXPECT_EQ(elp->elpStyleEntry[2], 1u);

  LOGFONTW lf{};
  lf.lfHeight = -24;
  lf.lfWeight = FW_BOLD;
  // 12 bytes are "Arial" as five char16_t plus its null.
  std::memcpy(lf.lfFaceName, u"Arial", 12);
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  ASSERT_EQ(GetObjectW(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfHeight, -24);
  EXPECT_EQ(back.lfFaceName[4], u'l');

  HBRUSH hatch = CreateHatchBrush(static_cast<int>(HS_CROSS), RGB(0, 0, 0));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectW(hatch, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, HS_CROSS);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(ext), static_cast<HGDIOBJ>(font),
                    static_cast<HGDIOBJ>(hatch)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiObjects, BadObjectsAreRefusedWithTheirError) {
  const LOGBRUSH solid{BS_SOLID, 0, 0};
  const LOGBRUSH hatched{BS_HATCHED, 0, HS_CROSS};
  struct Case {
    const char* name;
    bool failed;
    DWORD error;
  };
  auto check = [](const Case& c) {
    EXPECT_TRUE(c.failed) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  };
  SetLastError(kJunk);
  // Cosmetic pens are refused unless they are one unit wide with a solid brush, as the next case
  // also shows.
  check({"cosmetic pen wider than one", ExtCreatePen(PS_COSMETIC | PS_SOLID, 2, &solid, 0, nullptr) == nullptr,
         ERROR_INVALID_PARAMETER});
  SetLastError(kJunk);
  check({"cosmetic pen with a hatch", ExtCreatePen(PS_COSMETIC | PS_SOLID, 1, &hatched, 0, nullptr) == nullptr,
         ERROR_INVALID_PARAMETER});
  SetLastError(kJunk);
  check({"user style without entries", ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 4, &solid, 0, nullptr) == nullptr,
         ERROR_INVALID_PARAMETER});
  SetLastError(kJunk);
  check({"hatch style 6", CreateHatchBrush(6, 0) == nullptr, ERROR_INVALID_PARAMETER});
  SetLastError(kJunk);
  // 70000 x 70000 is 4.9 billion pixels, over 19 GB at 32 bits, so this case reports not enough
  // memory rather than a bad parameter.
  check({"bitmap above the picture limit", CreateBitmap(70000, 70000, 1, 32, nullptr) == nullptr,
         ERROR_NOT_ENOUGH_MEMORY});
  SetLastError(kJunk);
  // 3 bits a pixel is not an accepted depth.
  check({"bitmap of 3 bits", CreateBitmap(4, 4, 1, 3, nullptr) == nullptr, ERROR_INVALID_PARAMETER});
  SetLastError(kJunk);
  check({"select into a bad DC", SelectObject(reinterpret_cast<HDC>(0x40), GetStockObject(BLACK_PEN)) == nullptr,
         ERROR_INVALID_HANDLE});
  SetLastError(kJunk);
  check({"delete a bad handle", !DeleteObject(reinterpret_cast<HGDIOBJ>(0x40)), ERROR_INVALID_HANDLE});
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  DeleteObject(pen);
  SetLastError(kJunk);
  check({"a deleted handle", GetObjectType(pen) == 0, ERROR_INVALID_HANDLE});
}

TEST(GdiObjects, SelectedObjectsSurviveDeleteAndStockOnesAlways) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  HGDIOBJ old = SelectObject(dc, brush);
  // A new memory DC starts with the white stock brush.
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  // Deleting a brush that is still selected fails, and the brush stays usable.
  EXPECT_FALSE(DeleteObject(brush));  // still selected
  EXPECT_EQ(SelectObject(dc, old), brush);
  EXPECT_TRUE(DeleteObject(brush));
  // Deleting a stock object reports success, yet the object stays valid, as the next line checks.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  // A bitmap goes into one DC at a time.
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  ASSERT_NE(SelectObject(dc, bm), nullptr);
  SetLastError(kJunk);
  // A bitmap already selected into dc cannot also go into other.
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  DeleteDC(dc);  // releases the bitmap
  EXPECT_NE(SelectObject(other, bm), nullptr);
  DeleteDC(other);
  EXPECT_TRUE(DeleteObject(bm));
}

TEST(GdiObjects, TransfersDrawOnAMemoryDcThroughTheEngine) {
  GreyCanvas c(8, 4);
  ASSERT_NE(c.bits, nullptr);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // The black brush paints columns 1 to 3 of rows 1 and 2.
  ASSERT_TRUE(PatBlt(c.dc, 1, 1, 3, 2, PATCOPY));
  // A one-bit source: index 0 black, 1 white; its top row 0b1010...
  HDC src = CreateCompatibleDC(c.dc);
  // 0xAA is 10101010, so row 0 alternates white and black. 0xFF makes row 1 all white. The second
  // byte of each row is padding.
  const BYTE rows[4] = {0xAA, 0, 0xFF, 0};  // two rows, padded to 16 bits
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, rows);
  SelectObject(src, mono);
  // Source rows 0 and 1 land on canvas rows 2 and 3 at columns 4 to 7, giving ".#.#" and "....".
  ASSERT_TRUE(BitBlt(c.dc, 4, 2, 4, 2, src, 0, 0, SRCCOPY));
  const std::vector<std::string> want = {"........", ".###....", ".###.#.#", "........"};
  EXPECT_EQ(c.picture(), want);
  // Inverting with the destination only.
  ASSERT_TRUE(PatBlt(c.dc, 0, 0, 2, 1, DSTINVERT));
  EXPECT_EQ(c.picture()[0], "##......");
  SetLastError(kJunk);
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 1, 1, SRCCOPY));  // PatBlt takes no source
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DeleteDC(src);
  DeleteObject(mono);
}

TEST(GdiObjects, BottomUpDibSectionKeepsItsRowsWhereTheHeaderSays) {
  // 24 bits, 2 x 2, bottom-up: the top row is the last in memory.
  const BITMAPINFO bmi{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
  BYTE* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  // 2 pixels at 3 bytes each is 6 bytes a row, padded to 8.
  HBITMAP bm = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
  ASSERT_NE(bits, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, red);
  // Only the top row is painted. Bottom-up, it is the second row in memory, so bytes 8 to 13
  // become blue 0, green 0, red 255 twice.
  ASSERT_TRUE(PatBlt(dc, 0, 0, 2, 1, PATCOPY));
  // Rows of 8 bytes (6 padded to 4); blue, green, red.
  const BYTE want[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(bits, bits + 16), std::vector<BYTE>(want, want + 16));
  SelectObject(dc, old);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST(GdiObjects, StretchDibitsScalesAndMirrorsABottomUpDib) {
  GreyCanvas c(4, 2);
  // 2 x 1 bottom-up, black then white.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
  } info{{sizeof(BITMAPINFOHEADER), 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  // 0x40 is 01000000: pixel 0 is index 0 (black) and pixel 1 is index 1 (white). The row is padded
  // to 4 bytes.
  const BYTE bits[4] = {0x40, 0, 0, 0};
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(&info);
  // Stretching 2 pixels to 4 doubles each, giving "##.." on row 0.
  ASSERT_EQ(StretchDIBits(c.dc, 0, 0, 4, 1, 0, 0, 2, 1, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 1);
  // The negative width runs leftward from x 4, mirroring the source to "..##" on row 1.
  ASSERT_EQ(StretchDIBits(c.dc, 4, 1, -4, 1, 0, 0, 2, 1, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 1);
  const std::vector<std::string> want = {"##..", "..##"};
  EXPECT_EQ(c.picture(), want);
  // Larger than the picture limit: refused before anything is read.
  info.h.biWidth = 1 << 20;
  info.h.biHeight = 1 << 14;
  SetLastError(kJunk);
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 1, 0, 0, 2, 1, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // Coordinates beyond 27 bits are refused before any arithmetic on them.
  info.h.biWidth = 2;
  info.h.biHeight = 1;
  // INT_MIN is far beyond 27 bits.
  const int far = std::numeric_limits<int>::min();
  SetLastError(kJunk);
  EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 1, 0, far, 2, far, bits, bmi, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(kJunk);
  EXPECT_FALSE(PatBlt(c.dc, far, 0, 4, 1, BLACKNESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Neither refused call changed the canvas.
  EXPECT_EQ(c.picture(), want) << "nothing drawn";
}

TEST(GdiObjects, RegionAlgebraAndQueries) {
  // a covers 0 to 10, b covers 5 to 15, and d starts empty as the destination.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int complexity;
    RECT box;
  };
  // DIFF leaves an L shape, which is complex but still bounded by a's box. XOR leaves out the
  // shared square yet spans 0 to 15.
  const Case cases[] = {{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},
                        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
                        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
                        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},
                        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.complexity);
    RECT box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.complexity);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.bottom, c.box.bottom);
  }
  // XOR drops the overlap (5,5)-(10,10), so (7,7) falls in that gap, (2,2) lies in a only and
  // (12,12) in b only.
  CombineRgn(d, a, b, RGN_XOR);
  EXPECT_TRUE(PtInRegion(d, 2, 2));
  EXPECT_FALSE(PtInRegion(d, 7, 7));
  EXPECT_TRUE(PtInRegion(d, 12, 12));
  const RECT inside{6, 6, 9, 9};
  // The rectangle lies wholly inside the gap, so no part of it is in the region.
  EXPECT_FALSE(RectInRegion(d, &inside));
  // Round trip through region data.
  const DWORD size = GetRegionData(d, 0, nullptr);
  std::vector<BYTE> data(size);
  ASSERT_EQ(GetRegionData(d, size, reinterpret_cast<RGNDATA*>(data.data())), size);
  HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
  EXPECT_TRUE(EqualRgn(copy, d));
  // OffsetRgn returns the region's complexity; after the one-pixel move the regions differ.
  EXPECT_EQ(OffsetRgn(copy, 1, 0), COMPLEXREGION);
  EXPECT_FALSE(EqualRgn(copy, d));
  // Triangle (0,0) (8,0) (0,8), pixels whose top-left corner is inside
  // (x + y < 8; on the slanted right edge is out): row 0 ends at x 7, row
  // 6 at x 1.
  const POINT tri[3] = {{0, 0}, {8, 0}, {0, 8}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(t, 7, 0));
  EXPECT_FALSE(PtInRegion(t, 8, 0));
  EXPECT_FALSE(PtInRegion(t, 7, 1));
  EXPECT_TRUE(PtInRegion(t, 1, 6));
  EXPECT_FALSE(PtInRegion(t, 2, 6));
  HRGN e = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(e, 5, 5));
  // The ellipse leaves out the corner of its bounding box.
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  SetLastError(kJunk);
  // A bad second source gives RGN_ERROR with an invalid-handle error.
  EXPECT_EQ(CombineRgn(d, a, reinterpret_cast<HRGN>(0x44), RGN_OR), RGN_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HRGN r : {a, b, d, copy, t, e}) DeleteObject(r);
}

TEST(GdiObjects, ClipRegionLimitsDrawingAndFillRgnPaints) {
  GreyCanvas c(6, 3);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  // Clipping to columns 1 to 4 over all rows gives a single rectangle.
  EXPECT_EQ(IntersectClipRect(c.dc, 1, 0, 5, 3), SIMPLEREGION);
  // Cutting out columns 2 and 3 of row 1 leaves a hole, so the clip becomes complex.
  EXPECT_EQ(ExcludeClipRect(c.dc, 2, 1, 4, 2), COMPLEXREGION);
  RECT box{};
  // The clip box bounds the whole clip region, hole included.
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 5);
  ASSERT_TRUE(PatBlt(c.dc, 0, 0, 6, 3, PATCOPY));
  const std::vector<std::string> clipped = {".####.", ".#..#.", ".####."};
  EXPECT_EQ(c.picture(), clipped);
  // A null region removes the clip, leaving the whole DC drawable.
  EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
  HRGN r = CreateRectRgn(0, 1, 6, 2);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Row 1 is filled white across all six columns, which the clip would earlier have blocked.
  ASSERT_TRUE(FillRgn(c.dc, r, white));
  const std::vector<std::string> filled = {".####.", "......", ".####."};
  EXPECT_EQ(c.picture(), filled);
  // Inverting turns row 1, now all white, entirely black.
  ASSERT_TRUE(InvertRgn(c.dc, r));
  EXPECT_EQ(c.picture()[1], "######");
  DeleteObject(r);
}

}  // namespace
