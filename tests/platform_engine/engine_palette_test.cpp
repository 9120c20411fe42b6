// Engine palettes: indexed palettes of the sizes a driver reports (black and
// white, the 16 VGA colours, 256 greys) read back as given, channel masks,
// refused requests, stale handles and allocation failure.
#include <vector>

#include "engine/palette_query.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;

class EnginePalette : public EngineTest {};

TEST_F(EnginePalette, IndexedPalettesKeepTheirEntries) {
  for (ULONG count : {2u, 16u, 256u}) {
    std::vector<ULONG> colors(count);
    // i * 0x010101 repeats i in each of the three colour bytes, so entry 16 is 0x101010 and, with
    // 256 entries, the last is 0xFFFFFF; no two entries are equal, so a shifted or repeated entry
    // shows in the comparison.
    for (ULONG i = 0; i < count; ++i) colors[i] = i * 0x010101u;  // grey i
    SetLastError(kJunkError);
    HPALETTE pal = EngCreatePalette(PAL_INDEXED, count, colors.data(), 0, 0, 0);
    ASSERT_NE(pal, nullptr) << "count " << count << ", error " << GetLastError();

    KlPaletteInfo info{};
    ASSERT_TRUE(kl_engine_palette_info(pal, &info));
    EXPECT_EQ(info.mode, PAL_INDEXED);
    EXPECT_EQ(info.cColors, count);
    // The buffer has four slots more than the palette, preset to 0xFFFFFFFF; the call must return
    // count, the number of entries it copied, and the spare tail is cut off before comparing.
    std::vector<ULONG> back(count + 4, 0xFFFFFFFF);
    EXPECT_EQ(kl_engine_palette_colors(pal, 0, count + 4, back.data()), count);
    back.resize(count);
    EXPECT_EQ(back, colors) << "count " << count;
    // A window past the start, and one past the end.
    ULONG last = 0;
    // Reading five from the last index yields one entry and reading from index count yields none,
    // so a window that runs past the end is cut short rather than refused.
    EXPECT_EQ(kl_engine_palette_colors(pal, count - 1, 5, &last), 1u);
    EXPECT_EQ(last, colors[count - 1]);
    EXPECT_EQ(kl_engine_palette_colors(pal, count, 1, &last), 0u);

    EXPECT_TRUE(EngDeletePalette(pal));
    SetLastError(kJunkError);
    // A second delete of the same handle fails with ERROR_INVALID_HANDLE and the info lookup
    // refuses it too, so a deleted handle is known to be stale.
    EXPECT_FALSE(EngDeletePalette(pal)) << "count " << count;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(kl_engine_palette_info(pal, &info));
  }
}

TEST_F(EnginePalette, BitfieldsAndTrueColourModes) {
  // Masks 0xF800, 0x07E0 and 0x001F put red in bits 11-15, green in 5-10 and blue in 0-4; a mask
  // mode takes no colour array and reports cColors 0.
  HPALETTE bits = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0x07E0, 0x001F);
  ASSERT_NE(bits, nullptr);
  KlPaletteInfo info{};
  ASSERT_TRUE(kl_engine_palette_info(bits, &info));
  EXPECT_EQ(info.mode, PAL_BITFIELDS);
  EXPECT_EQ(info.cColors, 0u);
  EXPECT_EQ(info.flRed, 0xF800u);
  EXPECT_EQ(info.flGreen, 0x07E0u);
  EXPECT_EQ(info.flBlue, 0x001Fu);
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  ASSERT_NE(rgb, nullptr);
  ASSERT_TRUE(kl_engine_palette_info(rgb, &info));
  EXPECT_EQ(info.mode, PAL_RGB);
  EXPECT_NE(rgb, bits);
  EXPECT_TRUE(EngDeletePalette(bits));
  EXPECT_TRUE(EngDeletePalette(rgb));
}

TEST_F(EnginePalette, RefusedRequests) {
  ULONG colors[2] = {0, 0xFFFFFF};
  // Zero entries, 257 (one past the 256 the first test accepts), mode 0, the unlisted bit 0x40 and
  // two modes at once are each refused with ERROR_INVALID_PARAMETER.
  struct Case {
    ULONG mode;
    ULONG count;
  } cases[] = {{PAL_INDEXED, 0}, {PAL_INDEXED, 257}, {0, 2}, {0x40, 2}, {PAL_INDEXED | PAL_RGB, 2}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(EngCreatePalette(cases[i].mode, cases[i].count, colors, 0, 0, 0), nullptr)
        << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
  }
  SetLastError(kJunkError);
  EXPECT_FALSE(EngDeletePalette(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(EnginePalette, AllocationFailureIsCleanAndPassing) {
  ULONG colors[16] = {};
  for (KlFault fault : {KlFault::Surface, KlFault::Memory}) {
    // Each fault kind is armed in turn; once disarmed, the same 16-entry request must succeed, so
    // the failed create left nothing behind that blocks the next one.
    KlFaultArm(fault, 0);
    SetLastError(kJunkError);
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 16, colors, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY) << static_cast<int>(fault);
    KlFaultDisarmAll();
    HPALETTE pal = EngCreatePalette(PAL_INDEXED, 16, colors, 0, 0, 0);
    EXPECT_NE(pal, nullptr);
    EXPECT_TRUE(EngDeletePalette(pal));
  }
}

}  // namespace
