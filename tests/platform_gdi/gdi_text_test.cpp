// Text on memory DCs drawn by the engine and measured in logical units:
// a 20-pixel Courier New (served by a metric-compatible monospaced face,
// every advance 0.6 em, so 12 pixels), the extent and character widths,
// the character extra, and text clipped to its rectangle.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "gdi/gdi_draw.h"
#include "grey_canvas.h"
#include "kernel/errors.h"

namespace {

// Stored as the last error before each failing call, so a matching GetLastError afterwards proves
// that the call set its own code.
constexpr DWORD kJunk = 0xBADC0DE;

HFONT courier(LONG height, bool underline = false, bool strike = false) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike;
  // The size of the u"" literal includes its terminating zero, so the face name lands
  // null-terminated in the zeroed LOGFONTW.
  std::memcpy(lf.lfFaceName, u"Courier New", sizeof(u"Courier New"));
  return CreateFontIndirectW(&lf);
}

TEST(GdiText, MeasuresComeInLogicalUnits) {
  GreyCanvas c(8, 8);
  // A negative height asks for the character height in pixels, here 20, which gives the 12-pixel
  // advances checked below.
  HFONT font = courier(-20);
  HGDIOBJ old = SelectObject(c.dc, font);
  INT widths[3] = {};
  ASSERT_TRUE(GetCharWidth32W(c.dc, 'A', 'C', widths));
  EXPECT_EQ(widths[0], 12);
  EXPECT_EQ(widths[2], 12);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmAveCharWidth, 12);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"ABC", 3, &size));
  // Three advances of 12 give 36.
  EXPECT_EQ(size.cx, 36);
  EXPECT_EQ(size.cy, tm.tmHeight);
  // SetTextCharacterExtra answers the previous extra, which starts at 0 on a fresh DC.
  EXPECT_EQ(SetTextCharacterExtra(c.dc, 3), 0);
  EXPECT_EQ(GetTextCharacterExtra(c.dc), 3);
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"ABC", 3, &size));
  // The extra is added for each of the three characters: 36 + 3 × 3 = 45.
  EXPECT_EQ(size.cx, 45);
  // Twice the logical unit: half the measures.
  SetMapMode(c.dc, MM_ANISOTROPIC);
  // The window extent keeps its default of 1, so a viewport extent of 2 makes one logical unit two
  // device pixels.
  SetViewportExtEx(c.dc, 2, 2, nullptr);
  SetTextCharacterExtra(c.dc, 0);
  HFONT big = courier(-10);  // 20 pixels again
  SelectObject(c.dc, big);
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc, u"ABC", 3, &size));
  // Each 12-pixel advance is 6 logical units, so three characters give 18.
  EXPECT_EQ(size.cx, 18);
  char16_t face[32] = {};
  const int n = GetTextFaceW(c.dc, 32, face);
  EXPECT_GT(n, 1);
  // The count n includes the terminating zero, since the last character written is 0.
  EXPECT_EQ(face[n - 1], 0);
  // With no buffer, the call answers the length it would need, which is the same n.
  EXPECT_EQ(GetTextFaceW(c.dc, 0, nullptr), n);
  SelectObject(c.dc, old);
  DeleteObject(font);
  DeleteObject(big);
}

TEST(GdiText, ClippedTextStaysInsideItsRectangle) {
  GreyCanvas c(40, 30);
  HFONT font = courier(-20);
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  const RECT box{5, 5, 20, 20};
  // Drawn from (2, 2), three 12-pixel Ws run from x 2 to 38, past both sides of the box, so only
  // the clip keeps the pixels inside it.
  ASSERT_TRUE(ExtTextOutW(c.dc, 2, 2, ETO_CLIPPED, &box, u"WWW", 3, nullptr));
  int inside = 0, outside = 0;
  // Every non-white pixel counts as inside or outside the box, whose right and bottom edges are
  // exclusive.
  for (LONG y = 0; y < c.height; ++y)
    for (LONG x = 0; x < c.width; ++x)
      if (c.at(x, y) != 0xFF) ++(x >= 5 && x < 20 && y >= 5 && y < 20 ? inside : outside);
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  // An opaque rectangle without text fills with the background colour.
  SetBkColor(c.dc, RGB(0, 0, 0));
  const RECT fill{30, 20, 34, 25};
  // A null string with count 0 only fills the rectangle; black is palette index 0 of the grey
  // canvas.
  ASSERT_TRUE(ExtTextOutW(c.dc, 0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr));
  EXPECT_EQ(c.at(30, 20), 0);
  EXPECT_EQ(c.at(33, 24), 0);
  // Column 34 is the exclusive right edge of the fill, so it stays white.
  EXPECT_EQ(c.at(34, 24), 0xFF);
  SelectObject(c.dc, old);
  DeleteObject(font);
}

TEST(GdiText, BadCallsFailWithTheirErrors) {
  GreyCanvas c(4, 4);
  SIZE size{};
  INT widths[2];
  SetLastError(kJunk);
  // A null string with a nonzero count is rejected.
  EXPECT_FALSE(ExtTextOutW(c.dc, 0, 0, 0, nullptr, nullptr, 3, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::vector<char16_t> long_text(0x10001, u'a');
  SetLastError(kJunk);
  // A count of 0x10001, one past 65536, is expected to be rejected even though the buffer is real.
  EXPECT_FALSE(ExtTextOutW(c.dc, 0, 0, 0, nullptr, long_text.data(), 0x10001, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  // A negative count fails as well.
  EXPECT_FALSE(TextOutW(c.dc, 0, 0, u"a", -1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  // A first character after the last one is an empty range and fails.
  EXPECT_FALSE(GetCharWidth32W(c.dc, 'b', 'a', widths));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunk);
  EXPECT_FALSE(GetTextExtentPoint32W(c.dc, u"a", 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A made-up handle value that names no DC.
  HDC bad = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1234));
  SetLastError(kJunk);
  EXPECT_FALSE(GetTextExtentPoint32W(bad, u"a", 1, &size));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // This call has no BOOL result, so its failure shows as 0x80000000 read as an int.
  EXPECT_EQ(GetTextCharacterExtra(bad), static_cast<int>(0x80000000u));
}

}  // namespace
