// The printer memory account: purging fonts not used on the current page
// when the counter runs short, the bytes given back, font IDs never given
// to two live fonts, and the purge of every font between reordered pages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "soft_font_fixture.h"
#include "softfont/soft_font.h"
#include "softfont/soft_font_table.h"

namespace {

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

const SoftFontTable& table(DriverPdev* pdev) { return *static_cast<SoftFontTable*>(pdev->downloadList); }

// With the counter at 0 every new glyph first deletes the fonts not used on
// the current page; the deleted fonts' bytes come back; a font made after a
// purge gets an ID no live font holds.
TEST(SoftFontMemory, EmptyCounterPurgesFontsOfEarlierPages) {
  SoftFontDc dc;
  DriverPdev* pdev = dc.pdev();
  FONTOBJ* a = dc.font(50);
  FONTOBJ* b = dc.font(60);
  FONTOBJ* c = dc.font(70);
  ASSERT_TRUE(a && b && c);
  pdev->text.blockMode = TRUE;
  pdev->printerMemory = 0;

  ASSERT_TRUE(dc.ensure(a, FALSE, {2}));  // page 1: 16385
  ASSERT_TRUE(dc.ensure(b, FALSE, {2}));  // page 1: 16386, nothing to purge (16385 is on this page)
  ASSERT_EQ(table(pdev).count, 2u);
  const LONGLONG afterTwo = pdev->printerMemory;

  pdev->pageNumber = 2;
  ASSERT_TRUE(dc.ensure(b, FALSE, {4}));  // page 2: deletes 16385, keeps 16386
  ASSERT_EQ(table(pdev).count, 1u);
  EXPECT_EQ(table(pdev).records[0].fontId, 16386);
  EXPECT_GT(pdev->printerMemory, afterTwo);  // 16385's bytes came back

  ASSERT_TRUE(dc.ensure(c, FALSE, {2}));  // a new font: not 16386 again
  ASSERT_EQ(table(pdev).count, 2u);
  EXPECT_EQ(table(pdev).records[1].fontId, 16387);
  EXPECT_EQ(lookup_code(pdev, a, FALSE, 0, 2), kSoftFontCodeNotFound);
  EXPECT_EQ(lookup_code(pdev, b, FALSE, 0, 2), 34);
  EXPECT_EQ(lookup_code(pdev, b, FALSE, 0, 4), 36);
  EXPECT_EQ(lookup_code(pdev, c, FALSE, 0, 2), 34);

  const std::string got = dc.finish();
  EXPECT_EQ(count(got, "\x1b*c2F"), 1u);
  EXPECT_NE(got.find("\x1b*c16385D\x1b*c2F"), std::string::npos);
}

// The fault this guards: an ID taken from the table's count after a purge
// lands on a font the printer still holds.
TEST(SoftFontMemory, IdsStayUniqueAcrossManyPurges) {
  SoftFontDc dc;
  DriverPdev* pdev = dc.pdev();
  pdev->text.blockMode = TRUE;
  pdev->printerMemory = 0;
  std::set<WORD> seen;
  for (int i = 0; i < 6; ++i) {
    pdev->pageNumber = static_cast<DWORD>(1 + i / 2);
    FONTOBJ* f = dc.font(40 + i);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(dc.ensure(f, FALSE, {2}));
    std::set<WORD> live;
    for (DWORD k = 0; k < table(pdev).count; ++k) live.insert(table(pdev).records[k].fontId);
    EXPECT_EQ(live.size(), table(pdev).count) << i;
    const WORD newest = table(pdev).records[table(pdev).count - 1].fontId;
    EXPECT_TRUE(seen.insert(newest).second) << i;
  }
  dc.finish();
}

// Between pages reordered for two-sided printing every font with a
// recorded page is deleted; a font that never got a glyph stays.
TEST(SoftFontMemory, PurgeForPageZeroDeletesEveryUsedFont) {
  SoftFontDc dc;
  DriverPdev* pdev = dc.pdev();
  FONTOBJ* a = dc.font(50);
  FONTOBJ* b = dc.font(60);
  ASSERT_TRUE(a && b);
  pdev->text.blockMode = TRUE;
  const LONGLONG start = pdev->printerMemory;
  ASSERT_TRUE(dc.ensure(b, FALSE, {300}));  // 16385: a block beyond the font's glyphs, nothing sent
  ASSERT_TRUE(dc.ensure(a, FALSE, {2, 4}));  // 16386, left selected
  EXPECT_LT(pdev->printerMemory, start);
  purge_soft_fonts(pdev, 0);
  ASSERT_EQ(table(pdev).count, 1u);
  EXPECT_EQ(table(pdev).records[0].fontId, 16385);
  EXPECT_EQ(pdev->text.mainSelection.fontId, -1);
  // Everything 16386 took is back; 16385's header is still counted.
  EXPECT_EQ(start - pdev->printerMemory, 64);
  const std::string got = dc.finish();
  EXPECT_NE(got.find("\x1b*c16386D\x1b*c2F"), std::string::npos);
  EXPECT_EQ(count(got, "\x1b*c2F"), 1u);
}

}  // namespace
