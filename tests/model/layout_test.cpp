// The compiled image of a small model, byte for byte against a layout
// worked out by hand from the record tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model_test_util.h"

namespace {

// One PickOne feature with a default and two options, one of them with a second name, plus a font
// and a constraint between its own options, keep the image small enough to lay out by hand.
const char kSmallModel[] =
    "*FileVersion: \"1.5\"\n"
    "*NickName: \"N\"\n"
    "*PrinterCaps: \"32768\"\n"
    "*OpenUI *Duplex: PickOne\n"
    "*DefaultDuplex: On\n"
    "*Duplex Off/No: \"A\"\n"
    "*Duplex On: \"B\"\n"
    "*Font Arial: \"F\"\n"
    "*UIConstraints: *Duplex On *Duplex Off\n";

class Image {
 public:
  explicit Image(std::size_t size) : bytes_(size, 0) {}
  // Values are copied in host byte order, the order in which the compiled image is compared on the
  // same machine.
  void u16(std::size_t at, std::uint16_t v) { std::memcpy(&bytes_[at], &v, 2); }
  void u32(std::size_t at, std::uint32_t v) { std::memcpy(&bytes_[at], &v, 4); }
  void u64(std::size_t at, std::uint64_t v) { std::memcpy(&bytes_[at], &v, 8); }
  // Copies the characters without a terminator; the buffer's zero fill ends each string.
  void text(std::size_t at, const char* s) { std::memcpy(&bytes_[at], s, std::strlen(s)); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Offsets: header 0..503; path 504 (20 bytes); "N" 524; constraints 528
// (4 + 12); Duplex record 544, "Duplex" 608; option Off 616, "Off" 656,
// "No" 660, "A" 664; option On 668, "On" 708, "B" 712; font 716, "Arial"
// 756, "F" 764; total 768.
Image expected_small_model() {
  Image m(768);
  m.u32(0, 768);
  // Per the offsets above, 8 and 16 hold the offsets of the source path and of "N".
  m.u64(8, 504);
  m.u64(16, 524);
  m.u16(24, 3);
  m.u16(26, 0xDF9B);     // CRC-16 of the text
  m.u32(36, 102400);     // freeVM raised
  m.u32(52, 1);          // languageLevel
  m.u32(76, 240);        // waitTimeout
  m.u32(212, 45 * 256);  // screenAngle
  m.u32(216, 60 * 256);  // screenFreq
  // The version is stored times 256: 1.5 x 256 = 384, the same scale as the screen values above.
  m.u32(248, 384);       // fileVersion 1.5
  m.u32(252, 32768);     // printerCaps
  m.u32(276, 1);         // defaultFontSetting
  m.u32(292, 1);         // processorFlags
  m.u32(296, 0x10);      // defaultFlags
  m.u16(328, 1);         // uiFeatureCount
  m.u64(336, 544);       // featureList
  m.u64(480, 716);       // fontList
  m.u64(496, 528);       // uiConstraints
  const char16_t path[] = u"C:\\m.KMD";
  for (std::size_t i = 0; i < 8; ++i) m.u16(504 + 2 * i, path[i]);
  m.text(524, "N");
  // Count 1 and then 8; the one entry fills 532 to 539 with feature and option positions, Duplex
  // being feature 0, Off option 0 and On option 1, and 540 to 543 of its twelve reserved bytes
  // stay zero.
  m.u16(528, 1);
  m.u16(530, 8);
  m.u16(532, 0);  // Duplex On
  m.u16(534, 1);
  m.u16(536, 0);  // Duplex Off
  m.u16(538, 0);
  // Feature Duplex.
  m.u64(544 + 8, 608);
  m.u32(544 + 16, 0xD52);
  m.u64(544 + 32, 1);  // default: "On", position 1
  m.u32(544 + 40, 40);
  m.u16(544 + 44, 3);
  m.u16(544 + 48, 1);  // PickOne
  m.u64(544 + 56, 616);
  m.text(608, "Duplex");
  // Option Off.
  m.u64(616, 668);
  m.u64(616 + 8, 656);
  m.u32(616 + 16, 0x196);
  // Off alone has a second name, "No", so offset 24 of the On record stays zero.
  m.u64(616 + 24, 660);
  m.u64(616 + 32, 664);
  m.text(656, "Off");
  m.text(660, "No");
  m.text(664, "A");
  // Option On.
  m.u64(668 + 8, 708);
  m.u32(668 + 16, 0xF0);
  m.u64(668 + 32, 712);
  m.text(708, "On");
  m.text(712, "B");
  // Font Arial, resource 53.
  m.u64(716 + 8, 756);
  m.u32(716 + 16, 0x68A);
  m.u64(716 + 24, 764);
  m.u16(716 + 36, 53);
  m.text(756, "Arial");
  m.text(764, "F");
  return m;
}

TEST(ModelLayout, SmallModelMatchesHandLayout) {
  ModelPtr image(compile_model_text(kSmallModel, sizeof kSmallModel - 1, u"C:\\m.KMD", nullptr));
  ASSERT_TRUE(image);
  const std::vector<std::uint8_t> want = expected_small_model().bytes();
  ASSERT_EQ(image->totalSize, want.size());
  const auto* got = reinterpret_cast<const std::uint8_t*>(image.get());
  // Comparing byte by byte reports the first differing offset instead of a bare mismatch.
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "byte " << i;
}

TEST(ModelLayout, RelocationTurnsOffsetsIntoAddressesAndFillsSlots) {
  ModelPtr md = load_text(kSmallModel);
  ASSERT_TRUE(md);
  const auto* base = reinterpret_cast<const std::uint8_t*>(md.get());
  // Loading relocates the image, so the stored offset 544 now reads back as an address inside it.
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(md->featureList.get()), base + 544);
  // Slots are indexed by canonical feature: the only feature fills the Duplex slot, and PageSize,
  // absent from the text, stays null.
  EXPECT_EQ(md->featureSlots[kFeatureDuplex].get(), md->featureList.get());
  EXPECT_EQ(md->featureSlots[kFeaturePageSize].get(), nullptr);
  EXPECT_STREQ(feature_default_option(model_feature(md.get(), kFeatureDuplex))->name.get(), "On");
  EXPECT_EQ(std::u16string(md->sourcePath.get()), u"C:\\m.KMD");
}

TEST(ModelLayout, ConstraintBlockReservesTwelveBytesPerEntry) {
  const char text[] =
      "*Duplex None: \"\"\n*Duplex Long: \"\"\n"
      "*UIConstraints: *Duplex None *Duplex Long\n"
      "*UIConstraints: *Duplex Long *Duplex None\n"
      "*UIConstraints: *Duplex Long *Duplex Long\n";
  ModelPtr image(compile_model_text(text, sizeof text - 1, u"C:\\m.KMD", nullptr));
  ASSERT_TRUE(image);
  const std::uint64_t block = image->uiConstraints.raw;
  const std::uint64_t feature = image->featureList.raw;
  // Three entries reserve 4 + 3 x 12 = 40 bytes before the feature record, yet fill only 4 + 3 x 8
  // = 28, so bytes 28 to 39 stay zero; the count 3 opens the block.
  EXPECT_EQ(feature - block, 40u);
  const auto* b = reinterpret_cast<const std::uint8_t*>(image.get()) + block;
  for (int i = 28; i < 40; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[0], 3);
}

}  // namespace
