// Engine transfers for every class of ROP4 (no source, source only,
// pattern only, pattern-source-target mixes, masked pairs of ROP3s), at
// every depth, with solid and pattern brushes, brush origins, masks,
// translations, complex clips and overlapping copies. Each result is
// checked pixel by pixel against a plain model that applies the ROP3 bit
// by bit.
#include <vector>

#include "engine/brush_control.h"
#include "engine/clip_control.h"
#include "engine/xlate_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::bits_of;
using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::pixel;
using engine_test::set_pixel;

class EngineRop : public EngineTest {};

// Gives the bits a pixel of the format can hold, for example (1 << 4) - 1 = 0xF at 4 bits. The
// 32-bit case is taken apart because shifting 1u by 32 is undefined in C++.
ULONG depth_mask(ULONG format) {
  int bits = bits_of(format);
  return bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Each bitmap is filled from a seeded generator, so a given seed always gives the same content and
// the target, source, mask and pattern (seeds 1 to 4) differ from one another. The destructor
// unlocks the surface before deleting it.
struct Bitmap {
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG flags, unsigned seed) {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, flags, nullptr));
    so = EngLockSurface(hsurf);
    unsigned v = seed;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) {
        // A linear congruential step. The shift-and-xor mixes high and low bits of the state
        // before the value is cut down to the format's depth.
        v = v * 1103515245u + 12345u;
        set_pixel(so, x, y, ((v >> 8) ^ (v << 9)) & depth_mask(format));
      }
  }
  ~Bitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  // Row-major snapshot, with index y * width + x, which the tests keep as the image before the
  // call.
  std::vector<ULONG> pixels() const {
    std::vector<ULONG> p;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x) p.push_back(pixel(so, x, y));
    return p;
  }
  HSURF hsurf;
  SURFOBJ* so;
};

// The ROP3 applied bit by bit: bit (p << 2 | s << 1 | d) of the code.
ULONG model_rop3(BYTE rop, ULONG p, ULONG s, ULONG d, int bits) {
  ULONG r = 0;
  for (int i = 0; i < bits; ++i) {
    // Picks bit p << 2 | s << 1 | d of the ROP3. For SRCCOPY (0xCC = 11001100b) with p = 0, s = 1,
    // d = 0 the index is 2, and bit 2 is 1, so the result bit follows the source.
    int index = static_cast<int>(((p >> i) & 1) << 2 | ((s >> i) & 1) << 1 | ((d >> i) & 1));
    if ((rop >> index) & 1) r |= 1u << i;
  }
  return r;
}

// Half-open: the right and bottom edges are outside, as in RECTL.
bool inside(LONG x, LONG y, const RECTL& r) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Which brush a case builds. None passes a null brush, so those ROPs must not read the pattern.
enum class Brush { None, Solid, Pattern };

struct RopCase {
  const char* what;
  ROP4 rop4;
  Brush brush;
};

// In each ROP4 the low byte applies where the mask pixel is 1 and the high byte where it is 0 (see
// the model below). Equal bytes make the mask irrelevant. In 0xAACC, 0xAA returns d for every p
// and s, so target pixels under a 0 mask stay as they were.
constexpr RopCase kRops[] = {
    {"BLACKNESS", 0x0000, Brush::None},
    {"WHITENESS", 0xFFFF, Brush::None},
    {"DSTINVERT", 0x5555, Brush::None},
    {"SRCCOPY", 0xCCCC, Brush::None},
    {"NOTSRCCOPY", 0x3333, Brush::None},
    {"SRCINVERT", 0x6666, Brush::None},
    {"SRCAND", 0x8888, Brush::None},
    {"PATCOPY solid", 0xF0F0, Brush::Solid},
    {"PATCOPY pattern", 0xF0F0, Brush::Pattern},
    {"NOTPATCOPY solid", 0x0F0F, Brush::Solid},
    {"PATINVERT pattern", 0x5A5A, Brush::Pattern},
    {"MERGECOPY pattern", 0xC0C0, Brush::Pattern},
    {"PSDPxax pattern", 0xB8B8, Brush::Pattern},
    {"DSPDxax solid", 0xE2E2, Brush::Solid},
    {"source where the mask is 1", 0xAACC, Brush::None},
    {"source where the mask is 0", 0xCCAA, Brush::None},
    {"pattern where 1, source where 0", 0xCCF0, Brush::Pattern},
    {"PATINVERT where 1, NOTSRCCOPY where 0", 0x335A, Brush::Pattern},
};

constexpr ULONG kFormats[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};

TEST_F(EngineRop, EveryRopClassAtEveryDepthMatchesTheModel) {
  const RECTL rect{2, 1, 12, 6};
  const POINTL src_at{3, 2}, mask_at{1, 1}, brush_at{3, 5};
  const RECTL clip_rects[] = {{0, 0, 7, 3}, {4, 3, 13, 7}};
  for (ULONG format : kFormats) {
    int bits = bits_of(format);
    for (bool clipped : {false, true}) {
      for (const RopCase& c : kRops) {
        // Clipped runs also use a bottom-up target (flags 0), so every ROP covers both row
        // layouts.
        Bitmap dst(13, 7, format, clipped ? 0 : BMF_TOPDOWN, 1);
        Bitmap src(16, 9, format, BMF_TOPDOWN, 2);
        Bitmap mask(16, 8, BMF_1BPP, 0, 3);
        Bitmap pattern(8, 8, format, BMF_TOPDOWN, 4);
        // The solid value is cut to the depth, so the brush and the model use the same value at
        // every depth.
        const ULONG solid = 0x9A5C35u & depth_mask(format);
        BRUSHOBJ* brush = c.brush == Brush::Solid ? kl_engine_create_solid_brush(solid, 0)
                          : c.brush == Brush::Pattern
                              ? kl_engine_create_pattern_brush(dst.so, pattern.so, nullptr, 13)
                              : nullptr;
        CLIPOBJ* clip = clipped ? kl_engine_create_region_clip(clip_rects, 2) : nullptr;
        std::vector<ULONG> before = dst.pixels();
        RECTL r = rect;
        // Copies are passed, so the model below still uses the points as set, whatever the call
        // does with its arguments.
        POINTL s = src_at, m = mask_at, b = brush_at;
        SetLastError(kJunkError);
        ASSERT_TRUE(EngBitBlt(dst.so, src.so, mask.so, clip, nullptr, &r, &s, &m, brush, &b, c.rop4))
            << c.what << " at " << bits << " bits, error " << GetLastError();
        // Every pixel is checked, so any pixel outside the rectangle or the clip must keep its
        // value from before.
        for (LONG y = 0; y < 7; ++y)
          for (LONG x = 0; x < 13; ++x) {
            ULONG want = before[y * 13 + x];
            bool drawn = inside(x, y, rect) &&
                         (!clipped || inside(x, y, clip_rects[0]) || inside(x, y, clip_rects[1]));
            if (drawn) {
              // The source and the mask are read at the same offset from their own origins as the
              // target pixel is from rect's corner.
              LONG u = x - rect.left, v = y - rect.top;
              BYTE rop = pixel(mask.so, mask_at.x + u, mask_at.y + v) ? c.rop4 & 0xFF : c.rop4 >> 8;
              ULONG p = c.brush == Brush::Solid ? solid
                        : c.brush == Brush::Pattern
                            ? pixel(pattern.so, ((x - brush_at.x) % 8 + 8) % 8, ((y - brush_at.y) % 8 + 8) % 8)
                            : 0;
              // The old target value is d, so ROPs that read the target are modelled too.
              want = model_rop3(rop, p, pixel(src.so, src_at.x + u, src_at.y + v), want, bits);
            }
            ASSERT_EQ(pixel(dst.so, x, y), want)
                << c.what << " at " << bits << " bits" << (clipped ? ", clipped" : "") << ", pixel "
                << x << "," << y;
          }
        kl_engine_delete_brush(brush);
        kl_engine_delete_clip(clip);
      }
    }
  }
}

// 8-bit source through a table onto a 1-bit target, and onto 24 bits.
TEST_F(EngineRop, SourceIsTranslatedBeforeTheRop) {
  // to_mono splits at 128, and to_rgb repeats the byte in all three channels: 0x5A becomes
  // 0x5A5A5A.
  ULONG to_mono[256], to_rgb[256];
  for (ULONG i = 0; i < 256; ++i) {
    to_mono[i] = i >= 128 ? 1 : 0;
    to_rgb[i] = i * 0x010101;
  }
  struct Case {
    ULONG format;
    const ULONG* table;
  } cases[] = {{BMF_1BPP, to_mono}, {BMF_24BPP, to_rgb}};
  for (const Case& c : cases) {
    Bitmap dst(20, 5, c.format, 0, 5);
    Bitmap src(20, 5, BMF_8BPP, BMF_TOPDOWN, 6);
    XLATEOBJ* xlate = kl_engine_create_table_xlate(c.table, 256);
    std::vector<ULONG> before = dst.pixels();
    RECTL rect{1, 0, 19, 5};
    POINTL at{0, 0};
    // The rectangle starts at x 1 and the source at x 0, so target x reads source x - 1. SRCINVERT
    // xors the translated value in, which the check at 716 repeats.
    ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, nullptr, xlate, &rect, &at, nullptr, nullptr,
                          nullptr, 0x6666));
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < 20; ++x) {
        ULONG want = x >= 1 && x < 19 ? before[y * 20 + x] ^ c.table[pixel(src.so, x - 1, y)]
                                      : before[y * 20 + x];
        ASSERT_EQ(pixel(dst.so, x, y), want) << "format " << c.format << " pixel " << x << "," << y;
      }
    kl_engine_delete_xlate(xlate);
  }
}

// A source on the target's own bitmap is read as it was, for the row
// copy, for ROPs that read the target, and under a clip of several
// rectangles.
TEST_F(EngineRop, OverlappingTransfersReadTheSourceAsItWas) {
  // The three rectangles leave a hole at x 17..20 in rows 4..11, which in_clip mirrors.
  const RECTL clip_rects[] = {{0, 0, 40, 4}, {0, 4, 17, 12}, {21, 4, 40, 12}};
  struct Case {
    const char* what;
    ROP4 rop4;
    POINTL from;
    bool clipped;
  } cases[] = {
      {"copy down-right", 0xCCCC, {1, 1}, false},
      {"copy up-left", 0xCCCC, {5, 4}, false},
      {"xor down", 0x6666, {3, 0}, false},
      {"copy down, clipped", 0xCCCC, {2, 1}, true},
  };
  for (ULONG format : {BMF_1BPP, BMF_8BPP, BMF_24BPP}) {
    for (const Case& c : cases) {
      // Source and target are one bitmap. The model reads only the snapshot, so a copy that
      // overwrote rows or columns before reading them (with the target below or right of the
      // source) would fail.
      Bitmap bm(40, 12, format, 0, 7);
      std::vector<ULONG> before = bm.pixels();
      RECTL rect{3, 2, 35, 10};
      POINTL at = c.from;
      CLIPOBJ* clip = c.clipped ? kl_engine_create_region_clip(clip_rects, 3) : nullptr;
      ASSERT_TRUE(EngBitBlt(bm.so, bm.so, nullptr, clip, nullptr, &rect, &at, nullptr, nullptr,
                            nullptr, c.rop4));
      for (LONG y = 0; y < 12; ++y)
        for (LONG x = 0; x < 40; ++x) {
          ULONG want = before[y * 40 + x];
          bool in_clip = !c.clipped || !(y >= 4 && x >= 17 && x < 21);
          if (inside(x, y, rect) && in_clip) {
            // Source point = from + (x - left, y - top). For "copy up-left", target (3, 2) reads
            // (5, 4) and the bottom row 9 reads row 11, the last row.
            ULONG s = before[(at.y + y - rect.top) * 40 + at.x + x - rect.left];
            // The cases use only SRCCOPY and SRCINVERT, so every other rop4 is treated as xor.
            want = c.rop4 == 0xCCCC ? s : s ^ want;
          }
          ASSERT_EQ(pixel(bm.so, x, y), want) << c.what << " format " << format << " pixel " << x << "," << y;
        }
      kl_engine_delete_clip(clip);
    }
  }
}

// A hatch brush paints its lines in the foreground value and the rest in
// the background value, from the brush origin.
TEST_F(EngineRop, HatchBrushesPaintTheirLines) {
  Bitmap dst(8, 8, BMF_8BPP, BMF_TOPDOWN, 8);
  BRUSHOBJ* cross = kl_engine_create_hatch_brush(dst.so, HS_CROSS, 0x11, 0xEE);
  ASSERT_NE(cross, nullptr);
  // A hatch is not one value, so the test expects the non-solid marker 0xFFFFFFFF.
  EXPECT_EQ(cross->iSolidColor, 0xFFFFFFFFu);
  RECTL rect{0, 0, 8, 8};
  POINTL origin{1, 2};
  ASSERT_TRUE(EngBitBlt(dst.so, nullptr, nullptr, nullptr, nullptr, &rect, nullptr, nullptr, cross,
                        &origin, ROP4_PATCOPY));
  // The cross lies on pattern row 3 and column 3, moved by the origin.
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x)
      EXPECT_EQ(pixel(dst.so, x, y), (x == 4 || y == 5) ? 0x11u : 0xEEu) << x << "," << y;
  kl_engine_delete_brush(cross);
  SetLastError(kJunkError);
  // HS_DDI_MAX is the count of hatch styles, one past the last valid style, so creation must fail
  // and set ERROR_INVALID_PARAMETER.
  EXPECT_EQ(kl_engine_create_hatch_brush(dst.so, HS_DDI_MAX, 0, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
