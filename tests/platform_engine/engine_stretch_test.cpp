// Stretching: growing repeats pixels, shrinking keeps black, white or the
// nearest pixel by mode, inverted rectangles mirror, clips and masks hold,
// and a halftone stretch onto one bit gives ink that follows the grey.
#include <string>
#include <vector>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/xlate_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::pixel;
using engine_test::set_pixel;

class EngineStretch : public EngineTest {};

struct Bitmap {
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG flags = BMF_TOPDOWN) {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, flags, nullptr));
    so = EngLockSurface(hsurf);
  }
  ~Bitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  // One row as digits (values below 10) or as ?.
  std::string row(LONG y) const {
    std::string s;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      ULONG v = pixel(so, x, y);
      s += v < 10 ? static_cast<char>('0' + v) : '?';
    }
    return s;
  }
  void set_row(LONG y, const char* digits) {
    for (LONG x = 0; digits[x]; ++x) set_pixel(so, x, y, static_cast<ULONG>(digits[x] - '0'));
  }
  HSURF hsurf;
  SURFOBJ* so;
};

BOOL stretch(Bitmap& dst, Bitmap& src, RECTL to, RECTL from, ULONG mode, CLIPOBJ* clip = nullptr) {
  return EngStretchBlt(dst.so, src.so, nullptr, clip, nullptr, nullptr, nullptr, &to, &from,
                       nullptr, mode);
}

TEST_F(EngineStretch, GrowingRepeatsAndMirroringReverses) {
  for (ULONG format : {BMF_1BPP, BMF_4BPP, BMF_8BPP}) {
    Bitmap src(4, 2, format);
    src.set_row(0, "1001");
    src.set_row(1, "0110");
    Bitmap dst(8, 4, format, 0);
    ASSERT_TRUE(stretch(dst, src, {0, 0, 8, 4}, {0, 0, 4, 2}, COLORONCOLOR));
    EXPECT_EQ(dst.row(0), "11000011") << format;
    EXPECT_EQ(dst.row(1), "11000011");
    EXPECT_EQ(dst.row(3), "00111100");
    // Left and right swapped, then top and bottom swapped.
    src.set_row(0, "1000");
    ASSERT_TRUE(stretch(dst, src, {8, 0, 0, 2}, {0, 0, 4, 2}, COLORONCOLOR));
    EXPECT_EQ(dst.row(0), "00000011");
    EXPECT_EQ(dst.row(1), "00111100");
    ASSERT_TRUE(stretch(dst, src, {0, 4, 4, 2}, {0, 0, 4, 2}, COLORONCOLOR));
    EXPECT_EQ(dst.row(2).substr(0, 4), "0110");
    EXPECT_EQ(dst.row(3).substr(0, 4), "1000");
  }
}

TEST_F(EngineStretch, ShrinkingFollowsTheMode) {
  // Pairs of source pixels become one: AND keeps 0 (black), OR keeps 1
  // (white), COLORONCOLOR takes the second of each pair (nearest to the
  // centre of the span, rounding up).
  struct Case {
    ULONG mode;
    const char* want;
  } cases[] = {
      {BLACKONWHITE, "0001"},
      {WHITEONBLACK, "0111"},
      {COLORONCOLOR, "0011"},
  };
  for (const Case& c : cases) {
    Bitmap src(8, 1, BMF_1BPP);
    src.set_row(0, "00100111");
    Bitmap dst(4, 1, BMF_1BPP);
    ASSERT_TRUE(stretch(dst, src, {0, 0, 4, 1}, {0, 0, 8, 1}, c.mode));
    EXPECT_EQ(dst.row(0), c.want) << "mode " << c.mode;
  }
}

TEST_F(EngineStretch, ClipsAndMasksHold) {
  Bitmap src(2, 2, BMF_8BPP);
  src.set_row(0, "12");
  src.set_row(1, "34");
  Bitmap dst(8, 4, BMF_8BPP);
  const RECTL parts[] = {{0, 0, 3, 2}, {5, 2, 8, 4}};
  CLIPOBJ* clip = kl_engine_create_region_clip(parts, 2);
  ASSERT_TRUE(stretch(dst, src, {0, 0, 8, 4}, {0, 0, 2, 2}, COLORONCOLOR, clip));
  EXPECT_EQ(dst.row(0), "11100000");
  EXPECT_EQ(dst.row(3), "00000444");
  kl_engine_delete_clip(clip);

  Bitmap mask(2, 2, BMF_1BPP);
  mask.set_row(0, "10");
  mask.set_row(1, "01");
  Bitmap masked(4, 2, BMF_8BPP);
  RECTL to{0, 0, 4, 2}, from{0, 0, 2, 2};
  POINTL at{0, 0};
  ASSERT_TRUE(EngStretchBlt(masked.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &to,
                            &from, &at, COLORONCOLOR));
  EXPECT_EQ(masked.row(0), "1100");
  EXPECT_EQ(masked.row(1), "0044");

  // With a ROP: the stretched source XORed onto the target.
  Bitmap ones(4, 2, BMF_8BPP);
  ones.set_row(0, "1111");
  ones.set_row(1, "1111");
  ASSERT_TRUE(EngStretchBltROP(ones.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to,
                               &from, nullptr, COLORONCOLOR, nullptr, ROP4_SRCINVERT));
  EXPECT_EQ(ones.row(0), "0033");
  EXPECT_EQ(ones.row(1), "2255");

  SetLastError(kJunkError);
  EXPECT_FALSE(stretch(dst, src, {0, 0, 8, 4}, {0, 0, 2, 2}, 7));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunkError);
  EXPECT_FALSE(stretch(dst, src, {0, 0, 8, 4}, {1, 0, 1, 2}, COLORONCOLOR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// White dots of a 16 x 16 one-bit cell starting at (x0, 0).
int white_dots(const SURFOBJ* so, LONG x0) {
  int n = 0;
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = x0; x < x0 + 16; ++x) n += static_cast<int>(pixel(so, x, y));
  return n;
}

TEST_F(EngineStretch, HalftoneInkFollowsTheGreyLevel) {
  // Flat cells of known grey (8 x 8 source blocks stretched to 16 x 16):
  // level L whitens (256 L + 128) / 255 of the 256 dots.
  const ULONG levels[] = {0, 64, 128, 192, 255};
  const int whites[] = {0, 64, 129, 193, 256};
  Bitmap flat(40, 8, BMF_8BPP);
  for (LONG x = 0; x < 40; ++x)
    for (LONG y = 0; y < 8; ++y) set_pixel(flat.so, x, y, levels[x / 8]);
  Bitmap cells(80, 16, BMF_1BPP, 0);
  ASSERT_TRUE(stretch(cells, flat, {0, 0, 80, 16}, {0, 0, 40, 8}, HALFTONE));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(white_dots(cells.so, 16 * i), whites[i]) << "level " << levels[i];

  // A ramp shrunk by two: white grows cell by cell from black to white.
  Bitmap ramp(512, 32, BMF_8BPP);
  for (LONG x = 0; x < 512; ++x)
    for (LONG y = 0; y < 32; ++y) set_pixel(ramp.so, x, y, static_cast<ULONG>(x / 2));
  Bitmap ink(256, 16, BMF_1BPP);
  ASSERT_TRUE(stretch(ink, ramp, {0, 0, 256, 16}, {0, 0, 512, 32}, HALFTONE));
  int previous = -1;
  for (LONG cell = 0; cell < 16; ++cell) {
    int n = white_dots(ink.so, cell * 16);
    int level = static_cast<int>(cell * 16 + 8);  // the cell's mean grey, near enough
    EXPECT_GT(n, previous) << "cell " << cell;
    EXPECT_NEAR(n, level, 12) << "cell " << cell;
    previous = n;
  }

  // The dither is aligned on the halftone origin: moved by (3, 5), the same
  // cell comes out moved by (3, 5).
  Bitmap half(16, 16, BMF_8BPP);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) set_pixel(half.so, x, y, 128);
  Bitmap plain(16, 16, BMF_1BPP), moved(16, 16, BMF_1BPP);
  RECTL cell{0, 0, 16, 16};
  POINTL zero{0, 0}, shift{3, 5};
  ASSERT_TRUE(EngStretchBlt(plain.so, half.so, nullptr, nullptr, nullptr, nullptr, &zero, &cell,
                            &cell, nullptr, HALFTONE));
  ASSERT_TRUE(EngStretchBlt(moved.so, half.so, nullptr, nullptr, nullptr, nullptr, &shift, &cell,
                            &cell, nullptr, HALFTONE));
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x)
      ASSERT_EQ(pixel(moved.so, (x + 3) % 16, (y + 5) % 16), pixel(plain.so, x, y)) << x << "," << y;

  // The colour adjustment applies: a negative turns black into white.
  COLORADJUSTMENT negative{sizeof(COLORADJUSTMENT), CA_NEGATIVE, 0, 10000, 10000, 10000, 0, 10000,
                           0, 0, 0, 0};
  RECTL to{0, 0, 16, 16}, from{0, 0, 8, 8};
  ASSERT_TRUE(EngStretchBlt(cells.so, flat.so, nullptr, nullptr, nullptr, &negative, nullptr, &to,
                            &from, nullptr, HALFTONE));
  EXPECT_EQ(white_dots(cells.so, 0), 256);
}

// Onto a 256-level grey target a halftone stretch writes each colour's grey
// level, (30 red + 59 green + 11 blue) / 100: red is 76, green 150.
TEST_F(EngineStretch, HalftoneOntoGreyWritesGreyLevels) {
  ULONG greys[256];
  for (ULONG i = 0; i < 256; ++i) greys[i] = i * 0x010101;
  HPALETTE grey = EngCreatePalette(PAL_INDEXED, 256, greys, 0, 0, 0);
  HPALETTE rgb = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  XLATEOBJ* xlo = kl_engine_create_xlate(rgb, grey, 0xFFFFFF);
  Bitmap src(3, 1, BMF_24BPP);
  set_pixel(src.so, 0, 0, 0xFF0000);  // red, blue byte first in memory
  set_pixel(src.so, 1, 0, 0x00FF00);
  set_pixel(src.so, 2, 0, 0xFFFFFF);
  Bitmap dst(6, 2, BMF_8BPP, 0);
  RECTL to{0, 0, 6, 2}, from{0, 0, 3, 1};
  ASSERT_TRUE(EngStretchBlt(dst.so, src.so, nullptr, nullptr, xlo, nullptr, nullptr, &to, &from,
                            nullptr, HALFTONE));
  const ULONG want[6] = {76, 76, 150, 150, 255, 255};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 6; ++x) EXPECT_EQ(pixel(dst.so, x, y), want[x]) << x << "," << y;
  kl_engine_delete_xlate(xlo);
  EngDeletePalette(grey);
  EngDeletePalette(rgb);
}

// Each scratch bitmap the stretch needs can fail: a clean error, and the
// target as it was.
TEST_F(EngineStretch, ScratchFailureLeavesTheTargetAlone) {
  Bitmap src(2, 2, BMF_8BPP);
  src.set_row(0, "12");
  Bitmap mask(2, 2, BMF_1BPP);
  mask.set_row(0, "11");
  Bitmap dst(4, 2, BMF_8BPP);
  RECTL to{0, 0, 4, 2}, from{0, 0, 2, 2};
  for (LONG successes : {0, 1}) {
    KlFaultArm(KlFault::Surface, successes);
    SetLastError(kJunkError);
    EXPECT_FALSE(EngStretchBlt(dst.so, src.so, mask.so, nullptr, nullptr, nullptr, nullptr, &to,
                               &from, nullptr, HALFTONE))
        << successes;
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY) << successes;
    EXPECT_EQ(dst.row(0), "0000");
    KlFaultDisarmAll();
  }
}

}  // namespace
