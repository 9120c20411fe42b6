// EngTextOut on bitmaps of 1, 8, 24 and 32 bits: glyph pixels land where
// the glyph bitmaps put them, the opaque rectangle goes under the glyphs
// and the extra rectangles over them, the mix combines the foreground
// with the target, and every part stays inside the clip region.
#include <set>
#include <utility>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/strobj_control.h"
#include "engine/winddi.h"
#include "engine_font_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::Bitmap;
using engine_test::Font;
using engine_test::FontTest;
using engine_test::kJunkError;
using engine_test::logfont;
using engine_test::pixel;

constexpr MIX kCopyPen = 0x0D0D;  // R2_COPYPEN both ways
// XOR, no-op and black fill both bytes, the foreground and background ROP2 codes. On a 0x0F target
// with brush 0xFF they give 0xF0, 0x0F and 0, and black needs no brush.
constexpr MIX kXorPen = 0x0707;
constexpr MIX kNop = 0x0B0B;
constexpr MIX kBlack = 0x0101;
// Target size and baseline origin: the text sits above y 80, starting at x 20.
constexpr LONG kW = 120, kH = 100;
constexpr POINTL kOrigin{20, 80};

using Pixels = std::set<std::pair<LONG, LONG>>;

// Owns a solid brush of the given colour index, and copying is deleted so each brush is freed
// once.
struct Brush {
  explicit Brush(ULONG index) : bo(kl_engine_create_solid_brush(index, 0)) {}
  ~Brush() { kl_engine_delete_brush(bo); }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  BRUSHOBJ* bo;
};

// "HH" in Arial at em 40 on the baseline at (20, 80): each H advances 29
// pixels (1479 units), its ink 3 pixels in (158 units) and 28 high (1409).
class EngineTextOut : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // FontTest::SetUp may skip the test. Then no font is realized, and font_ and str_ stay null.
    if (IsSkipped()) return;
    // A height of -40 asks for an em of 40 pixels on the device.
    font_ = kl_font_realize(logfont(u"Arial", -40), engine_test::device_600());
    ASSERT_NE(font_, nullptr);
    KlTextRun run;
    run.text = u"HH";
    run.count = 2;
    run.origin = kOrigin;
    str_ = kl_engine_create_strobj(font_, run);
    ASSERT_NE(str_, nullptr);
  }
  // The string object is deleted before the font it was made from is released.
  void TearDown() override {
    kl_engine_delete_strobj(str_);
    kl_font_release(font_);
  }

  // The set pixels of the glyph bitmaps at their places.
  Pixels glyph_pixels() {
    // Rebuilds what EngTextOut should draw straight from the font's glyph bitmaps. Each set bit is
    // placed at the glyph's position, plus its ptlOrigin, plus its offset within the bitmap.
    Pixels out;
    for (ULONG i = 0; i < str_->cGlyphs; ++i) {
      HGLYPH hg = str_->pgp[i].hg;
      PVOID data = nullptr;
      EXPECT_EQ(FONTOBJ_cGetGlyphs(kl_font_object(font_), FO_GLYPHBITS, 1, &hg, &data), 1u);
      const GLYPHBITS* gb = static_cast<GLYPHDATA*>(data)->gdf.pgb;
      // Glyph rows are padded to whole bytes, high bit first. A 20-pixel-wide glyph gives 3 bytes
      // a row, and pixel 9 is byte 1 under mask 0x80 >> 1 = 0x40.
      LONG row = (gb->sizlBitmap.cx + 7) / 8;
      for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
        for (LONG x = 0; x < gb->sizlBitmap.cx; ++x)
          if (gb->aj[y * row + x / 8] & (0x80 >> (x % 8)))
            out.insert({str_->pgp[i].ptl.x + gb->ptlOrigin.x + x, str_->pgp[i].ptl.y + gb->ptlOrigin.y + y});
    }
    return out;
  }

  BOOL text_out(SURFOBJ* so, CLIPOBJ* clip, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore, BRUSHOBJ* back,
                MIX mix) {
    POINTL org{0, 0};
    // The brush origin is fixed at (0, 0) for every call.
    return EngTextOut(so, str_, kl_font_object(font_), clip, extra, opaque, fore, back, &org, mix);
  }

  KlFont* font_ = nullptr;
  STROBJ* str_ = nullptr;
};

TEST_F(EngineTextOut, GlyphPixelsLandOnTheirBitmapsAtEveryDepth) {
  const Pixels expected = glyph_pixels();
  // Requiring over 200 ink pixels keeps the comparison from passing on an empty or nearly empty
  // string.
  ASSERT_GT(expected.size(), 200u);
  for (const auto& [x, y] : expected) {
    // Ink lies between x 22 and 75: the first H's ink starts 3 in, with one pixel of slack. It
    // lies between y 51 and 79: 28 rows above the baseline at 80, with one row of slack.
    EXPECT_TRUE(x >= 20 + 2 && x < 20 + 29 + 27) << x << "," << y;
    EXPECT_TRUE(y >= 80 - 29 && y < 80) << x << "," << y;
  }
  EXPECT_TRUE(expected.count({20 + 4, 70})) << "left stem of the first H";
  EXPECT_TRUE(expected.count({20 + 29 + 4, 70})) << "left stem of the second H";
  EXPECT_FALSE(expected.count({20 + 14, 75})) << "between the stems, below the bar";

  struct Case {
    ULONG format;
    ULONG fore;
  } cases[] = {{BMF_1BPP, 1}, {BMF_8BPP, 0x5A}, {BMF_24BPP, 0x123456}, {BMF_32BPP, 0x80A0B0C0}};
  // Copying a solid colour writes the pixels directly; XOR goes through
  // the glyph mask. On a blank surface both give the colour.
  for (MIX mix : {kCopyPen, kXorPen})
    for (const Case& c : cases) {
      Bitmap bm(kW, kH, c.format);
      Brush fore(c.fore);
      SetLastError(kJunkError);
      // Every pixel of the surface is compared, so ink drawn outside the glyphs fails as surely as
      // a missing glyph pixel, in each of the four depths.
      ASSERT_TRUE(text_out(bm.so, nullptr, nullptr, nullptr, fore.bo, nullptr, mix)) << "format " << c.format;
      int wrong = 0;
      for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x)
          wrong += pixel(bm.so, x, y) != (expected.count({x, y}) ? c.fore : 0u);
      EXPECT_EQ(wrong, 0) << "format " << c.format << ", mix " << mix;
    }
}

TEST_F(EngineTextOut, OpaqueGoesUnderGlyphsAndExtraRectanglesOver) {
  const Pixels glyphs = glyph_pixels();
  Bitmap bm(kW, kH, BMF_8BPP);
  Brush fore(200), back(7);
  RECTL opaque{10, 40, 100, 90};
  // The all-zero rectangle ends the extra list.
  RECTL extra[] = {{20, 78, 80, 82}, {0, 0, 0, 0}};  // across the baseline
  ASSERT_TRUE(text_out(bm.so, nullptr, extra, &opaque, fore.bo, back.bo, kCopyPen));
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      bool in_extra = x >= 20 && x < 80 && y >= 78 && y < 82;
      bool in_opaque = x >= 10 && x < 100 && y >= 40 && y < 90;
      // Precedence: glyphs and the extra band give 200, else the opaque rectangle gives 7, else
      // the pixel stays 0.
      ULONG want = glyphs.count({x, y}) || in_extra ? 200u : in_opaque ? 7u : 0u;
      ASSERT_EQ(pixel(bm.so, x, y), want) << x << "," << y;
    }
}

TEST_F(EngineTextOut, MixCombinesTheForegroundWithTheTarget) {
  const Pixels glyphs = glyph_pixels();
  struct Case {
    MIX mix;
    bool brush;
    ULONG glyph_value;
  } cases[] = {{kXorPen, true, 0xF0}, {kNop, true, 0x0F}, {kBlack, false, 0x00}, {kCopyPen, true, 0xFF}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Bitmap bm(kW, kH, BMF_8BPP);
    // A target of 0x0F everywhere lets each mix show. Pixels off the glyphs must stay 0x0F, since
    // no opaque rectangle is given.
    bm.fill(0, 0, kW, kH, 0x0F);
    Brush fore(0xFF);
    ASSERT_TRUE(text_out(bm.so, nullptr, nullptr, nullptr, cases[i].brush ? fore.bo : nullptr, nullptr,
                         cases[i].mix))
        << "case " << i;
    int wrong = 0;
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x)
        wrong += pixel(bm.so, x, y) != (glyphs.count({x, y}) ? cases[i].glyph_value : 0x0Fu);
    EXPECT_EQ(wrong, 0) << "case " << i;
  }
}

TEST_F(EngineTextOut, EverythingStaysInsideTheClipRegion) {
  // Cuts through both glyphs, the opaque rectangle and the underline.
  const RECTL region[] = {{0, 45, 40, 70}, {48, 70, 90, 95}};
  const RECTL bounds{0, 0, kW, kH};
  const RECTL single{30, 50, 60, 81};
  struct Case {
    const char* name;
    CLIPOBJ* clip;
    std::vector<RECTL> inside;
  } cases[] = {
      {"trivial", kl_engine_create_clip(bounds, nullptr), {bounds}},
      {"rectangle", kl_engine_create_clip(bounds, &single), {single}},
      {"complex", kl_engine_create_region_clip(region, 2), {region[0], region[1]}},
  };
  // Each clip is checked against the unclipped drawing of the same call. Inside its rectangles the
  // pixels must match, outside they must stay 0, and a drawn count above 0 shows something landed
  // inside.
  for (const Case& c : cases)
    for (MIX mix : {kCopyPen, kXorPen}) {
      ASSERT_NE(c.clip, nullptr) << c.name;
      Bitmap whole(kW, kH, BMF_32BPP), clipped(kW, kH, BMF_32BPP);
      Brush fore(0xFFFFFF), back(0x404040);
      RECTL opaque{15, 60, 70, 90};
      RECTL extra[] = {{20, 84, 80, 86}, {0, 0, 0, 0}};
      ASSERT_TRUE(text_out(whole.so, nullptr, extra, &opaque, fore.bo, back.bo, mix)) << c.name;
      ASSERT_TRUE(text_out(clipped.so, c.clip, extra, &opaque, fore.bo, back.bo, mix)) << c.name;
      int wrong = 0, drawn = 0;
      for (LONG y = 0; y < kH; ++y)
        for (LONG x = 0; x < kW; ++x) {
          bool in = false;
          for (const RECTL& r : c.inside) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
          ULONG want = in ? pixel(whole.so, x, y) : 0u;
          wrong += pixel(clipped.so, x, y) != want;
          drawn += want != 0;
        }
      EXPECT_EQ(wrong, 0) << c.name << ", mix " << mix;
      EXPECT_GT(drawn, 0) << c.name;
    }
  // Clips are freed only after the loop, since each case uses its clip for both mixes.
  for (const Case& c : cases) kl_engine_delete_clip(c.clip);
}

TEST_F(EngineTextOut, BadArgumentsAreRefused) {
  Bitmap bm(kW, kH, BMF_8BPP);
  Brush fore(1);
  POINTL org{0, 0};
  // Copies with the same contents at other addresses must still be refused, so the call does not
  // accept a structure on its fields alone.
  FONTOBJ foreign = *kl_font_object(font_);
  STROBJ foreign_str = *str_;
  SURFOBJ no_bits = *bm.so;
  // A surface with no row pointer cannot be drawn on.
  no_bits.pvScan0 = nullptr;
  struct Case {
    SURFOBJ* so;
    STROBJ* str;
    FONTOBJ* fo;
  } cases[] = {{nullptr, str_, kl_font_object(font_)},
               {bm.so, nullptr, kl_font_object(font_)},
               {bm.so, str_, nullptr},
               {bm.so, str_, &foreign},
               {bm.so, &foreign_str, kl_font_object(font_)},
               {&no_bits, str_, kl_font_object(font_)}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_FALSE(EngTextOut(cases[i].so, cases[i].str, cases[i].fo, nullptr, nullptr, nullptr, fore.bo, nullptr,
                            &org, kCopyPen))
        << "case " << i;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
  }
  // No refused call may have touched the target.
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) ASSERT_EQ(pixel(bm.so, x, y), 0u);
}

// The glyph mask (for mixes other than a plain copy) is an engine
// bitmap: when it cannot be made, the call fails cleanly.
TEST_F(EngineTextOut, MaskAllocationFailureIsReported) {
  Bitmap bm(kW, kH, BMF_8BPP);
  Brush fore(1);
  // Arming with 0 fails the next engine surface, which here is the glyph mask the XOR mix needs.
  KlFaultArm(KlFault::Surface, 0);
  SetLastError(kJunkError);
  EXPECT_FALSE(text_out(bm.so, nullptr, nullptr, nullptr, fore.bo, nullptr, kXorPen));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  KlFaultDisarmAll();
  // Once disarmed, the same call succeeds.
  EXPECT_TRUE(text_out(bm.so, nullptr, nullptr, nullptr, fore.bo, nullptr, kXorPen));
}

}  // namespace
