// DrvRealizeBrush reached as GDI reaches it: through the engine's brushes
// and BRUSHOBJ_pvGetRbrush on the device context's band surface.
#include <gtest/gtest.h>

#include <cstring>

#include "brush/realized_brush.h"
#include "driver_dc.h"
#include "engine/brush_control.h"
#include "engine/eng_palette.h"
#include "engine/eng_surface.h"
#include "engine/xlate_control.h"
#include "engine_test_util.h"
#include "entry/ddi.h"
#include "kernel/errors.h"

namespace {

using engine_test::row_of;
using engine_test::set_pixel;

// Hatch value given to every pattern brush in these tests; each realization is expected to report
// it back unchanged as its style.
constexpr ULONG kPatternHatch = 13;

using engine_test::Bitmap;

// Obtains the realization the way drawing code does, through BRUSHOBJ_pvGetRbrush, which has
// DrvRealizeBrush build it on first request; a null result means the realization was refused.
const RealizedBrush* realise(BRUSHOBJ* brush) {
  return static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(brush));
}

// Each test gets a fresh device context; enable can fail without the constructor reporting it, so
// tests assert pdev_ is non-null before using dc_.so().
class RealizeBrush : public ::testing::Test {
 protected:
  RealizeBrush() : dc_("KL600D") { pdev_ = dc_.enable(); }
  DriverDc dc_;
  DriverPdev* pdev_ = nullptr;
};

TEST_F(RealizeBrush, HatchBrushesKeepTheirStyleWithoutBits) {
  ASSERT_NE(pdev_, nullptr);
  // Walks the standard hatch styles from HS_HORIZONTAL up to but not including HS_DDI_MAX; a hatch
  // realization carries a style and two colours but no pattern bits, hence zero width and height.
  for (ULONG style = HS_HORIZONTAL; style < HS_DDI_MAX; ++style) {
    BRUSHOBJ* brush = kl_engine_create_hatch_brush(dc_.so(), style, 0, 1);
    const RealizedBrush* rb = realise(brush);
    ASSERT_NE(rb, nullptr) << style;
    EXPECT_EQ(rb->style, style);
    EXPECT_EQ(rb->width, 0);
    EXPECT_EQ(rb->height, 0);
    // Hatch lines 0 (black), background 1 (white on the one-bit band).
    ASSERT_EQ(rb->colourCount, 2u);
    // With no bits, the colour table follows the 32-byte header directly.
    EXPECT_EQ(rb->colourOffset, 32u);
    EXPECT_EQ(brush_colours(rb)[0], 0x000000u);
    EXPECT_EQ(brush_colours(rb)[1], 0xFFFFFFu);
    kl_engine_delete_brush(brush);
  }
}

TEST_F(RealizeBrush, OneBitPatternsKeepTheirBitsAsStored) {
  ASSERT_NE(pdev_, nullptr);
  // Flag 0 leaves the rows bottom-up; eight one-bit pixels fill one byte, held in a 4-byte row.
  Bitmap pattern(8, 8, BMF_1BPP, 0);  // bottom-up
  // Row y holds a diagonal bit plus the rightmost bit: row 0 is 0x81, row 1 is 0x41, row 7 is
  // 0x01.
  for (LONG y = 0; y < 8; ++y) row_of(pattern.so, y)[0] = static_cast<BYTE>(0x80 >> y | 0x01);
  BRUSHOBJ* brush = kl_engine_create_pattern_brush(dc_.so(), pattern.so, nullptr, kPatternHatch);
  const RealizedBrush* rb = realise(brush);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->style, kPatternHatch);
  EXPECT_EQ(rb->width, 8);
  EXPECT_EQ(rb->height, 8);
  EXPECT_EQ(rb->format, BMF_1BPP);
  // One-bit bits are kept as stored, so the bottom-up order survives and the top-down flag stays
  // clear.
  EXPECT_EQ(rb->layoutFlags & BMF_TOPDOWN, 0);
  EXPECT_EQ(rb->colourCount, 0u);  // no translation table
  // Eight rows of 4 bytes put the colour table 32 bytes past the header, at 64.
  EXPECT_EQ(rb->colourOffset, 32u + 8 * 4);
  const BYTE* stored = static_cast<const BYTE*>(pattern.so->pvBits);
  // Compares the raw storage of all eight 4-byte rows, showing no flip or repacking took place.
  EXPECT_EQ(std::memcmp(brush_bits(rb), stored, 32), 0);
  kl_engine_delete_brush(brush);
}

TEST_F(RealizeBrush, DeepPatternsBecomeTopDownTwentyFourBits) {
  ASSERT_NE(pdev_, nullptr);
  struct Case {
    ULONG format;
    ULONG pixels[4];  // top row left, right; bottom row left, right
    BYTE bgr[4][3];
  };
  // 5-5-5 channels scale by 255 / 31: 16 becomes 131.
  const Case cases[] = {
      {BMF_16BPP, {0x7C00, 0x0010, 0x03E0, 0x7FFF},
       {{0, 0, 255}, {131, 0, 0}, {0, 255, 0}, {255, 255, 255}}},
      {BMF_32BPP, {0xAA102030, 0x00405060, 0x11000000, 0x00FFFFFF},
       {{0x30, 0x20, 0x10}, {0x60, 0x50, 0x40}, {0, 0, 0}, {255, 255, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Bitmap pattern(2, 2, c.format, 0);  // bottom-up: converted rows come out top-down
    // Pixel i goes to x = i % 2, y = i / 2: pixels 0 and 1 on row 0, pixels 2 and 3 on row 1.
    for (int i = 0; i < 4; ++i) set_pixel(pattern.so, i % 2, i / 2, c.pixels[i]);
    BRUSHOBJ* brush = kl_engine_create_pattern_brush(dc_.so(), pattern.so, nullptr, kPatternHatch);
    const RealizedBrush* rb = realise(brush);
    ASSERT_NE(rb, nullptr);
    // Both the 16-bit and the 32-bit source realize as 24-bit pixels.
    EXPECT_EQ(rb->format, BMF_24BPP);
    EXPECT_EQ(rb->layoutFlags & BMF_TOPDOWN, BMF_TOPDOWN);
    EXPECT_EQ(rb->colourOffset, 32u + 2 * 8);  // rows of 6 bytes padded to 8
    for (int i = 0; i < 4; ++i) {
      // Row r starts at r * 8 and pixel x at x * 3 within it; the bytes run blue, green, red.
      const BYTE* px = brush_bits(rb) + (i / 2) * 8 + (i % 2) * 3;
      // In the 32-bit case pixel 0x AA102030 gives 0x30, 0x20, 0x10: the top byte 0xAA is dropped.
      EXPECT_EQ(px[0], c.bgr[i][0]) << "pixel " << i;
      EXPECT_EQ(px[1], c.bgr[i][1]) << "pixel " << i;
      EXPECT_EQ(px[2], c.bgr[i][2]) << "pixel " << i;
    }
    kl_engine_delete_brush(brush);
  }
}

// The colour table holds every entry written: all 256 of an 8-bit
// pattern even when the translation has 4.
TEST_F(RealizeBrush, ColourTablesHoldEveryEntryWritten) {
  ASSERT_NE(pdev_, nullptr);
  // The test never sets this pattern's pixels; only its colour table is checked.
  Bitmap pattern(4, 1, BMF_8BPP, BMF_TOPDOWN);
  const ULONG table[4] = {0, 1, 1, 0};
  // A table translation of four entries: indices 0 and 3 map to 0, indices 1 and 2 to 1.
  XLATEOBJ* xlate = kl_engine_create_table_xlate(table, 4);
  BRUSHOBJ* brush = kl_engine_create_pattern_brush(dc_.so(), pattern.so, xlate, kPatternHatch);
  const RealizedBrush* rb = realise(brush);
  ASSERT_NE(rb, nullptr);
  // An 8-bit pattern gets 256 entries regardless of the translation's 4; entries past the table
  // come out black, as index 255 shows.
  ASSERT_EQ(rb->colourCount, 256u);
  const ULONG* colours = brush_colours(rb);
  // No source palette: on the one-bit band a set value is white.
  EXPECT_EQ(colours[0], 0x000000u);
  EXPECT_EQ(colours[1], 0xFFFFFFu);
  EXPECT_EQ(colours[2], 0xFFFFFFu);
  EXPECT_EQ(colours[3], 0x000000u);
  EXPECT_EQ(colours[255], 0x000000u);
  kl_engine_delete_brush(brush);
  kl_engine_delete_xlate(xlate);
}

TEST_F(RealizeBrush, SourcePaletteGivesTheColours) {
  // Enables the device context again with automatic and checks that device instead of the
  // fixture's pdev_.
  DriverPdev* grey = dc_.enable(automatic);
  ASSERT_NE(grey, nullptr);
  ULONG redWhite[2] = {0x0000FF, 0xFFFFFF};
  ULONG greys[256];
  for (ULONG i = 0; i < 256; ++i) greys[i] = i | i << 8 | i << 16;
  HPALETTE src = EngCreatePalette(PAL_INDEXED, 2, redWhite, 0, 0, 0);
  HPALETTE dst = EngCreatePalette(PAL_INDEXED, 256, greys, 0, 0, 0);
  // The brush's colours are expected to be the source palette's two entries, not grey entries
  // taken from the destination palette.
  XLATEOBJ* xlate = kl_engine_create_xlate(src, dst, 0xFFFFFF);
  ASSERT_NE(xlate, nullptr);
  Bitmap pattern(8, 8, BMF_1BPP, BMF_TOPDOWN);
  BRUSHOBJ* brush = kl_engine_create_pattern_brush(dc_.so(), pattern.so, xlate, kPatternHatch);
  const RealizedBrush* rb = realise(brush);
  ASSERT_NE(rb, nullptr);
  ASSERT_GE(rb->colourCount, 2u);
  EXPECT_EQ(brush_colours(rb)[0], 0x0000FFu);
  EXPECT_EQ(brush_colours(rb)[1], 0xFFFFFFu);
  // Clean-up deletes the brush first, then the translation, then both palettes.
  kl_engine_delete_brush(brush);
  kl_engine_delete_xlate(xlate);
  EngDeletePalette(src);
  EngDeletePalette(dst);
}

TEST_F(RealizeBrush, RefusalsWithoutAndWithAnError) {
  ASSERT_NE(pdev_, nullptr);
  // A brush that is not solid, iSolidColor 0xFFFFFFFF, with no realization yet.
  BRUSHOBJ bo{0xFFFFFFFF, nullptr, 0};
  SetLastError(engine_test::kJunkError);
  // With no pattern surface the call refuses without setting an error, so the seeded kJunkError
  // must survive, and pvRbrush stays null.
  EXPECT_FALSE(DrvRealizeBrush(&bo, dc_.so(), nullptr, nullptr, nullptr, kPatternHatch));
  EXPECT_EQ(GetLastError(), engine_test::kJunkError);
  EXPECT_EQ(bo.pvRbrush, nullptr);

  Bitmap foreign(8, 8, BMF_1BPP, 0);
  SetLastError(engine_test::kJunkError);
  // A target surface that is not the driver's device context is refused with
  // ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(DrvRealizeBrush(&bo, foreign.so, foreign.so, nullptr, nullptr, kPatternHatch));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
