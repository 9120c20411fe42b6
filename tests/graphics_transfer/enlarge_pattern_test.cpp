// Enlarged pattern brushes: the ROP4 split into a source pass and a
// pattern pass, the tile of a one-bit pattern (diagonals kept one pixel
// wide), and blits and fills drawn with it on the band.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "brush/realized_brush.h"
#include "driver_dc.h"
#include "engine/brush_control.h"
#include "engine/eng_blt.h"
#include "engine/eng_path.h"
#include "engine/pathobj.h"
#include "entry/ddi.h"
#include "transfer/enlarge_pattern.h"
#include "transfer/scratch_bitmap.h"
#include "transfer_test_support.h"

namespace {

using engine_test::pixel;
using engine_test::row_of;

constexpr ULONG kPatternStyle = 13;

TEST(RopSplit, ThreeOperandRopsSplitIntoTwoPasses) {
  struct Case {
    BYTE rop;
    bool split;
    BYTE sourcePass;
    BYTE patternPass;
  };
  const Case cases[] = {
      {0xF0, true, 0xAA, 0xF0},   // PATCOPY: no source
      {0x5A, true, 0xAA, 0x5A},   // PATINVERT
      {0xCC, true, 0xCC, 0xAA},   // SRCCOPY: no pattern
      {0x66, true, 0x66, 0xAA},   // SRCINVERT
      {0xC0, true, 0xCC, 0xA0},   // MERGECOPY, P and S: no target; then P and D
      {0x30, true, 0xCC, 0x50},   // P and not S: then P and not D
      {0x0E, true, 0xEE, 0x0A},   // f1 0: S or D where P is 0
      {0x20, true, 0x22, 0xA0},   // f0 0: D and not S where P is 1
      {0xFB, true, 0xBB, 0xFA},   // PATPAINT, f1 all 1: not S or D, then P or D
      {0xBF, true, 0xBB, 0xAF},   // f0 all 1
      {0xB8, false, 0, 0},        // S ? P : D ... no two-pass form
      {0xE2, false, 0, 0},
  };
  for (const Case& c : cases) {
    RopSplit s{};
    ASSERT_EQ(split_rop3(c.rop, &s), c.split) << std::hex << int(c.rop);
    if (!c.split) continue;
    EXPECT_EQ(s.sourcePass, c.sourcePass) << std::hex << int(c.rop);
    EXPECT_EQ(s.patternPass, c.patternPass) << std::hex << int(c.rop);
  }
}

TEST(RopSplit, RopFoursSplitByteByByteAndNeedThePattern) {
  struct Case {
    ROP4 rop4;
    bool split;
    ROP4 sourcePass;
    ROP4 patternPass;
  };
  const Case cases[] = {
      {0xF0F0, true, 0xAAAA, 0xF0F0},
      {0xAAF0, true, 0xAAAA, 0xAAF0},  // the pattern where the mask is 1
      {0xFBCC, true, 0xBBCC, 0xFAAA},
      {0xCCCC, false, 0, 0},           // no pattern at all
      {0xB8B8, false, 0, 0},
      {0xF0B8, false, 0, 0},
  };
  for (const Case& c : cases) {
    ROP4 s = 0;
    ROP4 p = 0;
    ASSERT_EQ(split_rop4(c.rop4, &s, &p), c.split) << std::hex << c.rop4;
    if (!c.split) continue;
    EXPECT_EQ(s, c.sourcePass) << std::hex << c.rop4;
    EXPECT_EQ(p, c.patternPass) << std::hex << c.rop4;
  }
  // The pattern pass takes the tile as its source.
  const BYTE swaps[][2] = {{0xF0, 0xCC}, {0xCC, 0xF0}, {0x5A, 0x66}, {0xFA, 0xEE}, {0xAA, 0xAA}, {0xA0, 0x88}};
  for (const auto& s : swaps) EXPECT_EQ(swap_pattern_source(s[0]), s[1]) << std::hex << int(s[0]);
}

// A realised 8 x 8 one-bit brush as DrvRealizeBrush lays it out.
std::vector<ULONG> brush_record(const BYTE rows[8], ULONG colour0, ULONG colour1, FLONG layout = BMF_TOPDOWN) {
  std::vector<ULONG> words((32 + 8 * 4 + 2 * 4) / 4, 0);
  auto* rb = reinterpret_cast<RealizedBrush*>(words.data());
  rb->width = 8;
  rb->height = 8;
  rb->format = BMF_1BPP;
  rb->layoutFlags = static_cast<USHORT>(layout);
  rb->colourCount = 2;
  rb->colourOffset = 32 + 8 * 4;
  rb->style = kPatternStyle;
  auto* bytes = reinterpret_cast<BYTE*>(words.data());
  for (int i = 0; i < 8; ++i) bytes[kBrushBitsOffset + 4 * i] = rows[i];
  words[rb->colourOffset / 4] = colour0;
  words[rb->colourOffset / 4 + 1] = colour1;
  return words;
}

ULONG tile_row(const SURFOBJ* tile, LONG y) {
  const BYTE* r = row_of(tile, y);
  return static_cast<ULONG>(r[0]) << 24 | static_cast<ULONG>(r[1]) << 16 | static_cast<ULONG>(r[2]) << 8 | r[3];
}

class Tiles : public ::testing::Test {
 protected:
  Tiles() : dc_("KL600D") { pdev_ = dc_.enable(); }
  DriverDc dc_;
  DriverPdev* pdev_ = nullptr;
};

// Each pattern pixel a 4 x 4 block: rows 0xFF 0x81 0x3C 0xAA 0x00 0xF0
// 0x0F 0xCC become 32-bit rows 0xFFFFFFFF 0xF000000F 0x00FFFF00 0xF0F0F0F0
// 0x00000000 0xFFFF0000 0x0000FFFF 0xFF00FF00, four times each.
TEST_F(Tiles, OneBitPatternsBecomeBlocks) {
  ASSERT_NE(pdev_, nullptr);
  const BYTE rows[8] = {0xFF, 0x81, 0x3C, 0xAA, 0x00, 0xF0, 0x0F, 0xCC};
  const ULONG blocks[8] = {0xFFFFFFFF, 0xF000000F, 0x00FFFF00, 0xF0F0F0F0,
                           0x00000000, 0xFFFF0000, 0x0000FFFF, 0xFF00FF00};
  const std::vector<ULONG> brush = brush_record(rows, 0x000000, 0xFFFFFF);
  const auto* rb = reinterpret_cast<const RealizedBrush*>(brush.data());
  Bitmap tile(32, 32, BMF_1BPP);
  ASSERT_TRUE(build_tile(rb, tile.so, 4, BMF_1BPP, {0, 0}, pdev_));
  for (LONG y = 0; y < 32; ++y) EXPECT_EQ(tile_row(tile.so, y), blocks[y / 4]) << "row " << y;

  // Phase (4, 8): tile pixel (0, 0) is the enlarged pattern at (4, 8),
  // so rows start two pattern rows down and move 4 pixels left.
  ASSERT_TRUE(build_tile(rb, tile.so, 4, BMF_1BPP, {4, 8}, pdev_));
  EXPECT_EQ(tile_row(tile.so, 0), 0x0FFFF000u);   // 0x3C
  EXPECT_EQ(tile_row(tile.so, 4), 0x0F0F0F0Fu);   // 0xAA
  EXPECT_EQ(tile_row(tile.so, 8), 0x00000000u);   // 0x00
  EXPECT_EQ(tile_row(tile.so, 31), 0x000000FFu);  // 0x81, wrapped
}

// A black diagonal one pixel wide stays one line when enlarged: tile row
// t is black at pixels t..t+3 (down to the right) or 28-t..31-t (down to
// the left), both modulo 32, wrapping along the row, where plain blocks would give steps
// of 4 rows.
TEST_F(Tiles, DiagonalsStayLines) {
  ASSERT_NE(pdev_, nullptr);
  struct Case {
    const char* name;
    BYTE rows[8];
    std::vector<std::pair<LONG, ULONG>> expected;
  };
  const Case cases[] = {
      {"down to the right",
       {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
       {{0, 0x0FFFFFFF}, {1, 0x87FFFFFF}, {2, 0xC3FFFFFF}, {3, 0xE1FFFFFF}, {4, 0xF0FFFFFF},
        {5, 0xF87FFFFF}, {29, 0x7FFFFFF8}, {30, 0x3FFFFFFC}, {31, 0x1FFFFFFE}}},
      {"down to the left",
       {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},
       {{0, 0xFFFFFFF0}, {1, 0xFFFFFFE1}, {2, 0xFFFFFFC3}, {3, 0xFFFFFF87}, {4, 0xFFFFFF0F},
        {29, 0x1FFFFFFE}, {30, 0x3FFFFFFC}, {31, 0x7FFFFFF8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ULONG> brush = brush_record(c.rows, 0x000000, 0xFFFFFF);
    Bitmap tile(32, 32, BMF_1BPP);
    ASSERT_TRUE(build_tile(reinterpret_cast<const RealizedBrush*>(brush.data()), tile.so, 4, BMF_1BPP, {0, 0},
                           pdev_));
    for (const auto& [y, row] : c.expected) EXPECT_EQ(tile_row(tile.so, y), row) << "row " << y;
  }
}

// Colours other than black and white: a red pattern pixel is grey level
// 76, which the 600-dpi matrix dithers (its row 0 has 8 thresholds at or
// below 76, at columns 3-6 and 11-14; row 1 has 4, at 5, 6, 13 and 14);
// onto an eight-bit tile the levels themselves are written.
TEST_F(Tiles, ColoursBecomeGreyLevels) {
  ASSERT_NE(pdev_, nullptr);
  const BYTE allClear[8] = {};
  const std::vector<ULONG> red = brush_record(allClear, 0x0000FF, 0xFFFFFF);
  Bitmap tile(32, 32, BMF_1BPP);
  ASSERT_TRUE(build_tile(reinterpret_cast<const RealizedBrush*>(red.data()), tile.so, 4, BMF_1BPP, {0, 0}, pdev_));
  EXPECT_EQ(tile_row(tile.so, 0), 0x1E1E1E1Eu);
  EXPECT_EQ(tile_row(tile.so, 1), 0x06060606u);

  const BYTE halves[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  const std::vector<ULONG> redWhite = brush_record(halves, 0x0000FF, 0xFFFFFF);
  Bitmap grey(32, 32, BMF_8BPP);
  ASSERT_TRUE(build_tile(reinterpret_cast<const RealizedBrush*>(redWhite.data()), grey.so, 4, BMF_8BPP, {0, 0},
                         pdev_));
  for (LONG y = 0; y < 32; y += 7) {
    EXPECT_EQ(pixel(grey.so, 0, y), 255u);
    EXPECT_EQ(pixel(grey.so, 15, y), 255u);
    EXPECT_EQ(pixel(grey.so, 16, y), 76u);
    EXPECT_EQ(pixel(grey.so, 31, y), 76u);
  }

  // A tile of the wrong size or format is refused.
  Bitmap small(16, 16, BMF_1BPP);
  EXPECT_FALSE(build_tile(reinterpret_cast<const RealizedBrush*>(red.data()), small.so, 4, BMF_1BPP, {0, 0}, pdev_));
  EXPECT_FALSE(build_tile(reinterpret_cast<const RealizedBrush*>(red.data()), tile.so, 4, BMF_8BPP, {0, 0}, pdev_));
}

// On an N-up sheet the band's place on its page joins the phase (its first
// row, for upright pages), so a pattern runs on across a page's bands;
// with one page a sheet the band's own coordinates are the phase.
TEST_F(Tiles, NupBandsPhaseFromTheirPlaceOnThePage) {
  ASSERT_NE(pdev_, nullptr);
  const BYTE rows[8] = {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF};
  const std::vector<ULONG> brush = brush_record(rows, 0x000000, 0xFFFFFF);
  const auto* rb = reinterpret_cast<const RealizedBrush*>(brush.data());
  ASSERT_EQ(enlargement_factor(pdev_), 4u);
  BandState& band = pdev_->band;
  band.count = 3;
  band.index = 1;
  band.size = 10;
  band.lastSize = 10;
  ScratchBitmap plain(32, 32, BMF_1BPP), shifted(32, 32, BMF_1BPP), nup(32, 32, BMF_1BPP);
  ASSERT_TRUE(make_tile(pdev_, rb, BMF_1BPP, {0, 0}, &plain));
  ASSERT_TRUE(make_tile(pdev_, rb, BMF_1BPP, {0, 10}, &shifted));
  pdev_->pagesPerSheet = 4;
  ASSERT_TRUE(make_tile(pdev_, rb, BMF_1BPP, {0, 0}, &nup));
  pdev_->pagesPerSheet = 0;
  EXPECT_EQ(tile_row(plain.so(), 12), 0x00000000u);  // the hatch's line, pattern row 3
  EXPECT_NE(tile_row(nup.so(), 12), 0x00000000u);
  for (LONG y = 0; y < 32; ++y) EXPECT_EQ(tile_row(nup.so(), y), tile_row(shifted.so(), y)) << "row " << y;
}

// An 8 x 8 cross-hatch pattern brush on the band.
struct PatternBrush {
  explicit PatternBrush(SURFOBJ* target) : pattern(8, 8, BMF_1BPP) {
    for (LONG y = 0; y < 8; ++y) row_of(pattern.so, y)[0] = kRows[y];
    brush = kl_engine_create_pattern_brush(target, pattern.so, nullptr, kPatternStyle);
  }
  ~PatternBrush() { kl_engine_delete_brush(brush); }
  // The pattern bit at pattern pixel (x, y).
  static ULONG bit(LONG x, LONG y) { return (kRows[y % 8] >> (7 - x % 8)) & 1; }
  static constexpr BYTE kRows[8] = {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF};
  Bitmap pattern;
  BRUSHOBJ* brush;
};

ULONG rop3_result(BYTE rop, ULONG p, ULONG s, ULONG d) { return (rop >> (p << 2 | s << 1 | d)) & 1; }

// With brush patterns on at 600 dpi each pattern pixel covers 4 x 4 band
// pixels, whatever the ROP mixes in; the source and target pixels are
// combined as the ROP says.
TEST(EnlargedBlits, PatternPixelsCoverFourByFourBlocks) {
  struct Case {
    ROP4 rop4;
    bool withSource;
  };
  const Case cases[] = {{ROP4_PATCOPY, false}, {ROP4_PATINVERT, false}, {ROP4_MERGECOPY, true},
                        {ROP4_PATPAINT, true}, {0x2020, true}};
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable([](DriverDevmode& s) { s.priv.privFlags |= PRIV_BRUSH_PATTERN; }), nullptr);
  SURFOBJ* band = dc.so();
  PatternBrush brush(band);
  Bitmap src(64, 64, BMF_1BPP);
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x) engine_test::set_pixel(src.so, x, y, (x / 3 + y / 5) % 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rop4);
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 64; ++x) engine_test::set_pixel(band, x, y, (x + 2 * y) % 3 == 0);
    RECTL to{0, 0, 64, 64};
    POINTL zero{0, 0};
    ASSERT_TRUE(DrvBitBlt(band, c.withSource ? src.so : nullptr, nullptr, nullptr, nullptr, &to,
                          c.withSource ? &zero : nullptr, nullptr, brush.brush, &zero, c.rop4));
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 64; ++x) {
        const ULONG d = (x + 2 * y) % 3 == 0;
        const ULONG s = c.withSource ? pixel(src.so, x, y) : 0;
        ASSERT_EQ(pixel(band, x, y), rop3_result(static_cast<BYTE>(c.rop4), PatternBrush::bit(x / 4, y / 4), s, d))
            << x << "," << y;
      }
  }
}

// Without brush patterns, at 150 dpi (factor 1: no sample model offers
// it, so the device context reports it), and for a ROP that has no
// two-pass form, the engine draws the pattern at its own size.
TEST(EnlargedBlits, OtherwiseTheEngineDraws) {
  struct Case {
    const char* name;
    bool brushPatterns;
    ULONG logPixels;
    ROP4 rop4;
  };
  const Case cases[] = {{"brush patterns off", false, 600, ROP4_PATCOPY},
                        {"150 dpi", true, 150, ROP4_PATCOPY},
                        {"no two-pass form", true, 600, 0xB8B8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverDc dc("KL600D");
    DriverPdev* pdev = dc.enable([&](DriverDevmode& s) {
      if (c.brushPatterns) s.priv.privFlags |= PRIV_BRUSH_PATTERN;
    });
    ASSERT_NE(pdev, nullptr);
    ASSERT_EQ(pdev->reported.logPixelsX, 600u);
    pdev->reported.logPixelsX = c.logPixels;
    SURFOBJ* band = dc.so();
    PatternBrush brush(band);
    Bitmap src(32, 32, BMF_1BPP);
    src.fill(0, 0, 16, 32, 1);
    Bitmap expected(32, 32, BMF_1BPP);
    fill_bytes(band, 0xFF);
    fill_bytes(expected.so, 0xFF);
    RECTL to{0, 0, 32, 32};
    POINTL zero{0, 0};
    ASSERT_TRUE(EngBitBlt(expected.so, src.so, nullptr, nullptr, nullptr, &to, &zero, nullptr, brush.brush, &zero,
                          c.rop4));
    ASSERT_TRUE(DrvBitBlt(band, src.so, nullptr, nullptr, nullptr, &to, &zero, nullptr, brush.brush, &zero, c.rop4));
    for (LONG y = 0; y < 32; ++y)
      for (LONG x = 0; x < 32; ++x) ASSERT_EQ(pixel(band, x, y), pixel(expected.so, x, y)) << x << "," << y;
  }
}

// A path of one closed figure through `corners` (whole pixels).
struct Figure {
  explicit Figure(std::vector<POINTL> corners) : path(EngCreatePath()) {
    std::vector<POINTFIX> fx;
    for (const POINTL& c : corners) fx.push_back(POINTFIX{c.x * 16, c.y * 16});
    EXPECT_TRUE(PATHOBJ_bMoveTo(path, fx[0]));
    EXPECT_TRUE(PATHOBJ_bPolyLineTo(path, fx.data() + 1, static_cast<ULONG>(fx.size() - 1)));
    EXPECT_TRUE(PATHOBJ_bCloseFigure(path));
  }
  ~Figure() { EngDeletePath(path); }
  Figure(const Figure&) = delete;
  Figure& operator=(const Figure&) = delete;
  PATHOBJ* path;
};

TEST(EnlargedFills, ThePatternFillsThePathAndNothingElse) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) { s.priv.privFlags |= PRIV_BRUSH_PATTERN; });
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* band = dc.so();
  PatternBrush brush(band);
  // The square [8, 40) with [16, 32) inside it, both the same way round
  // (joined there and back): the winding fill fills all of the outer
  // square, the even-odd one leaves the inner one a hole, where the band
  // keeps what it had.
  Figure square({{8, 8}, {40, 8}, {40, 40}, {8, 40}, {8, 8}, {16, 16}, {32, 16}, {32, 32}, {16, 32}, {16, 16}});
  // Outside the square the band keeps what it had: a checkerboard.
  const auto before = [](LONG x, LONG y) { return static_cast<ULONG>((x / 2 + y / 2) % 2); };
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x) engine_test::set_pixel(band, x, y, before(x, y));
  for (FLONG mode : {FP_WINDINGMODE, FP_ALTERNATEMODE}) {
    SCOPED_TRACE(mode == FP_WINDINGMODE ? "winding" : "alternate");
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 64; ++x) engine_test::set_pixel(band, x, y, before(x, y));
    ASSERT_TRUE(enlarge_pattern_fill(pdev, band, square.path, nullptr, brush.brush, 0x0D0D, mode));
    for (LONG y = 0; y < 64; ++y)
      for (LONG x = 0; x < 64; ++x) {
        const bool hole = mode == FP_ALTERNATEMODE && x >= 16 && x < 32 && y >= 16 && y < 32;
        const bool inside = x >= 8 && x < 40 && y >= 8 && y < 40 && !hole;
        ASSERT_EQ(pixel(band, x, y), inside ? PatternBrush::bit(x / 4, y / 4) : before(x, y)) << x << "," << y;
      }
  }

  // A fill the engine refuses (fill options it does not know) leaves the
  // area as it was.
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x) engine_test::set_pixel(band, x, y, before(x, y));
  EXPECT_FALSE(enlarge_pattern_fill(pdev, band, square.path, nullptr, brush.brush, 0x0D0D, 0x100));
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x) ASSERT_EQ(pixel(band, x, y), before(x, y)) << x << "," << y;
}

}  // namespace
