// Reading KLWMARK.INI as the graphics module does: custom pages with a
// cycle, "Other" and "-1", the defaults of missing keys, style bits, the
// text cut to 31 bytes, and bitmaps found through TmpFile, then File.
#include <gtest/gtest.h>

#include <string>

#include "bmp_bytes.h"
#include "profile/profile.h"
#include "temp_system_root.h"
#include "watermark/watermark_ini.h"

namespace {

// Each test gets a fresh TempSystemRoot, and ini_ holds the path watermark_ini_path returns inside
// it.
class WatermarkIni : public ::testing::Test {
 protected:
  void SetUp() override { ini_ = watermark_ini_path(); }
  void put(const char16_t* section, const char16_t* key, const char16_t* value) {
    // A failed write ends only this helper, since a fatal gtest assertion returns from the
    // function it is in; the test's own later checks still run.
    ASSERT_TRUE(WritePrivateProfileStringW(section, key, value, ini_.c_str()));
  }
  TempSystemRoot root_;
  std::u16string ini_;
};

TEST_F(WatermarkIni, CustomPagesWithACycle) {
  put(u"P1", u"Repeat", u"2");
  put(u"P1", u"1", u"0");
  put(u"P1", u"2", u"-1");
  put(u"P2", u"3", u"1");
  put(u"P2", u"Other", u"4");
  put(u"P3", u"1", u"junk");
  struct Case {
    const char16_t* printer;
    DWORD page;
    LONG number;  // -1: no watermark
  };
  // P1 repeats every 2 pages, so page 3 reuses page 1's 0 and page 4 reuses page 2's -1. P2's page
  // 7 has no key and takes "Other". P3's "junk" yields no definition, and printer "None" has no
  // section.
  const Case cases[] = {{u"P1", 1, 0},  {u"P1", 2, -1}, {u"P1", 3, 0},  {u"P1", 4, -1}, {u"P1", 5, 0},
                        {u"P2", 3, 1},  {u"P2", 7, 4},  {u"P3", 1, -1}, {u"P3", 2, -1}, {u"None", 1, -1}};
  for (const Case& c : cases) {
    LONG n = -1;
    const bool found = custom_page_definition(ini_.c_str(), c.printer, c.page, &n);
    // A definition of -1 and no definition compare alike, since both mean no watermark.
    EXPECT_EQ(found ? n : -1, c.number) << std::string(c.printer, c.printer + 2) << " page " << c.page;
  }
}

TEST_F(WatermarkIni, TextDefinitionsTakeTheDefaultsOfMissingKeys) {
  put(kWatermarkListSection, u"0", u"Plain");
  put(kWatermarkListSection, u"1", u"Styled");
  put(u"Plain", u"Strings", u"DRAFT");
  put(u"Styled", u"Strings", u"A text far longer than thirty-one bytes");
  put(u"Styled", u"Font", u"Courier New");
  put(u"Styled", u"Size", u"40");
  put(u"Styled", u"Style", u"3");
  put(u"Styled", u"Angle", u"45");
  put(u"Styled", u"Color", u"150");
  put(u"Styled", u"x", u"250");
  put(u"Styled", u"y", u"-30");

  // The preset x of 17 is overwritten with the default 0, while the preset outline survives the
  // read.
  WatermarkLook plain{};
  plain.outline = true;
  plain.x = 17;
  ASSERT_TRUE(read_definition(ini_.c_str(), 0, &plain));
  EXPECT_STREQ(plain.text, "DRAFT");
  EXPECT_EQ(std::u16string(plain.font.lfFaceName), u"Arial");
  EXPECT_EQ(plain.font.lfHeight, 72);
  EXPECT_EQ(plain.font.lfWeight, 400);
  EXPECT_EQ(plain.font.lfItalic, 0);
  EXPECT_EQ(plain.font.lfEscapement, 0);
  EXPECT_EQ(plain.darkness, 0) << "no Color: white";
  EXPECT_EQ(plain.x, 0);
  EXPECT_TRUE(plain.outline) << "the outline stays as the settings have it";

  WatermarkLook styled{};
  ASSERT_TRUE(read_definition(ini_.c_str(), 1, &styled));
  // This is the first 31 characters of the value.
  EXPECT_STREQ(styled.text, "A text far longer than thirty-o");
  EXPECT_EQ(std::u16string(styled.font.lfFaceName), u"Courier New");
  EXPECT_EQ(styled.font.lfHeight, 40);
  // Style 3 gives both bold (weight 700) and italic. Angle 45 becomes an escapement of 450, in
  // tenths of a degree.
  EXPECT_EQ(styled.font.lfWeight, 700);
  EXPECT_EQ(styled.font.lfItalic, 1);
  EXPECT_EQ(styled.font.lfEscapement, 450);
  EXPECT_EQ(styled.darkness, 0) << "Color above 100 counts as 0";
  // An x of 250 is held to 100, while a y of -30 is kept.
  EXPECT_EQ(styled.x, 100);
  EXPECT_EQ(styled.y, -30);

  put(u"Styled", u"AutoCenter", u"1");
  // Rereads into the same look; AutoCenter 1 zeroes x and y.
  ASSERT_TRUE(read_definition(ini_.c_str(), 1, &styled));
  EXPECT_EQ(styled.x, 0);
  EXPECT_EQ(styled.y, 0);
  WatermarkLook none{};
  EXPECT_FALSE(read_definition(ini_.c_str(), 2, &none)) << "no such definition";
  EXPECT_FALSE(read_definition(ini_.c_str(), -1, &none));
}

// TmpFile is tried first, but bad.bmp does not parse, so the bitmap comes from File. The look then
// has an empty text and a non-null dib, which the test frees.
TEST_F(WatermarkIni, BitmapsFromTmpFileThenFile) {
  BmpFields f;
  const std::vector<std::uint8_t> good = make_bmp(f, std::vector<std::uint8_t>(8, 0));
  root_.write_file("Windows\\good.bmp", std::string(good.begin(), good.end()));
  root_.write_file("Windows\\bad.bmp", "BM not a picture");
  put(kWatermarkListSection, u"0", u"Logo");
  put(u"Logo", u"Scale", u"50");
  put(u"Logo", u"TmpFile", u"C:\\Windows\\bad.bmp");
  put(u"Logo", u"File", u"C:\\Windows\\good.bmp");
  WatermarkLook look{};
  ASSERT_TRUE(read_definition(ini_.c_str(), 0, &look));
  EXPECT_EQ(look.text[0], 0);
  EXPECT_EQ(look.zoom, 50);
  EXPECT_NE(look.bitmap.dib, nullptr);
  bmp_free(&look.bitmap);

  put(u"Logo", u"File", u"C:\\Windows\\missing.bmp");
  WatermarkLook neither{};
  // With both files unusable, the definition fails and leaves no bitmap behind.
  EXPECT_FALSE(read_definition(ini_.c_str(), 0, &neither));
  EXPECT_EQ(neither.bitmap.dib, nullptr);
}

}  // namespace
