// Engine drawing: source copies at any bit offset, clipped to the target,
// the source and a clip rectangle, between top-down and bottom-up bitmaps
// and within one bitmap; erasing; clip enumeration. Every result is checked
// pixel by pixel against a plain model of the copy.
#include <vector>

#include "engine/clip_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::pixel;
using engine_test::set_pixel;

// Adds nothing to EngineTest; it only gives these drawing tests their own suite name.
class EngineBlt : public EngineTest {};

// A locked bitmap filled with a pattern of its own.
struct Bitmap {
  // Creates the bitmap top-down when flags holds BMF_TOPDOWN and bottom-up when it is 0, locks it
  // for the object's lifetime, and fills every pixel in row order from seed, so different seeds
  // give different contents.
  Bitmap(LONG cx, LONG cy, ULONG format, FLONG flags, unsigned seed) {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, flags, nullptr));
    so = EngLockSurface(hsurf);
    unsigned v = seed;
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) {
        // An unsigned 32-bit recurrence that wraps modulo 2^32; its bits from 16 up supply each
        // pixel value.
        v = v * 1103515245u + 12345u;
        // An 8bpp pixel keeps eight of those bits and a 1bpp pixel keeps one, so every value stays
        // in range for the format.
        set_pixel(so, x, y, format == BMF_8BPP ? (v >> 16) & 0xFF : (v >> 16) & 1);
      }
  }
  // Unlocks before deleting, the reverse of the constructor's create-then-lock order.
  ~Bitmap() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  // Reads through pixel(so, x, y) and stores row by row at y * width + x. model_copy and the erase
  // test index with that same layout.
  std::vector<int> pixels() const {
    std::vector<int> p;
    for (LONG y = 0; y < so->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < so->sizlBitmap.cx; ++x) p.push_back(pixel(so, x, y));
    return p;
  }
  // The owned handle; so is the locked view that every read and write in these tests goes through.
  HSURF hsurf;
  SURFOBJ* so;
};

// Tests a half-open rectangle: right and bottom are excluded, so {10, 10, 10, 12} contains no
// point and a rectangle whose right is below its left contains none either.
bool inside(LONG x, LONG y, const RECTL& r) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// What the target must hold after copying `src` (as it was) from `at` to
// `rect`, clipped to `clip` when given.
std::vector<int> model_copy(const SURFOBJ* dst, const std::vector<int>& dst_before,
                            const SURFOBJ* src, const std::vector<int>& src_before,
                            const RECTL& rect, POINTL at, const RECTL* clip) {
  // Starts from the old target and overwrites only the pixels the copy reaches. The source point
  // is at plus the offset from rect's top-left corner; for rect {3, 1, 40, 7} and at {5, 2},
  // target (3, 1) reads source (5, 2) and target (39, 6) reads (41, 7).
  std::vector<int> want = dst_before;
  LONG dw = dst->sizlBitmap.cx, dh = dst->sizlBitmap.cy;
  LONG sw = src->sizlBitmap.cx, sh = src->sizlBitmap.cy;
  for (LONG y = 0; y < dh; ++y)
    for (LONG x = 0; x < dw; ++x) {
      if (!inside(x, y, rect) || (clip && !inside(x, y, *clip))) continue;
      LONG sx = at.x + x - rect.left, sy = at.y + y - rect.top;
      // Target pixels whose source point falls off the source keep their old value. With rect {-5,
      // -2, 40, 9} and at {-3, 1}, sx = x + 2 and sy = y + 3, so on a 20 by 5 source only target
      // columns 0 to 17 of rows 0 and 1 change.
      if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
      // Reads from src_before rather than the live source, so a copy within one bitmap is modelled
      // as if every source pixel were read before any was written.
      want[y * dw + x] = src_before[sy * sw + sx];
    }
  return want;
}

// Runs every case at 1bpp, where odd offsets cut across bytes, and at 8bpp, in every pairing of
// top-down and bottom-up given in the table.
TEST_F(EngineBlt, SourceCopyMatchesThePixelModel) {
  struct Case {
    LONG dw, dh;
    FLONG dflags;
    LONG sw, sh;
    FLONG sflags;
    RECTL rect;
    POINTL at;
    // Selects whether clip_rect is used; clip_rect is read only when this is true.
    bool clip;
    RECTL clip_rect;
  } cases[] = {
      // Byte-aligned, whole rows.
      {64, 8, BMF_TOPDOWN, 64, 8, BMF_TOPDOWN, {0, 0, 64, 8}, {0, 0}, false, {}},
      // Odd offsets on both sides, across byte boundaries.
      {70, 9, BMF_TOPDOWN, 53, 11, BMF_TOPDOWN, {3, 1, 40, 7}, {5, 2}, false, {}},
      {70, 9, BMF_TOPDOWN, 53, 11, 0, {7, 0, 8, 9}, {0, 0}, false, {}},       // one column
      {70, 9, 0, 53, 11, BMF_TOPDOWN, {9, 2, 66, 3}, {1, 10}, false, {}},     // one row
      {40, 10, 0, 40, 10, 0, {1, 1, 39, 9}, {0, 0}, false, {}},               // shift right by 1
      {40, 10, BMF_TOPDOWN, 40, 10, 0, {0, 0, 33, 10}, {7, 0}, false, {}},    // shift left by 7
      // Past the target and the source, and a negative source point.
      {30, 6, BMF_TOPDOWN, 20, 5, BMF_TOPDOWN, {-5, -2, 40, 9}, {-3, 1}, false, {}},
      {30, 6, 0, 20, 5, 0, {25, 4, 31, 7}, {17, 3}, false, {}},
      // Clip rectangles, one of them empty.
      {48, 12, BMF_TOPDOWN, 48, 12, 0, {0, 0, 48, 12}, {2, 3}, true, {5, 2, 29, 10}},
      {48, 12, 0, 48, 12, 0, {0, 0, 48, 12}, {0, 0}, true, {10, 10, 10, 12}},
      // A rectangle that does not meet the target.
      {16, 4, BMF_TOPDOWN, 16, 4, BMF_TOPDOWN, {16, 0, 20, 4}, {0, 0}, false, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (ULONG format : {BMF_1BPP, BMF_8BPP}) {
      // The target seed (7 + i) and the source seed (1000 + i) differ, so pixels taken from the
      // wrong bitmap or the wrong offset show up.
      Bitmap dst(c.dw, c.dh, format, c.dflags, 7 + static_cast<unsigned>(i));
      Bitmap src(c.sw, c.sh, format, c.sflags, 1000 + static_cast<unsigned>(i));
      // Taken before the call because the model needs both bitmaps as they were.
      std::vector<int> dst_before = dst.pixels(), src_before = src.pixels();
      // The clip is bounded by the whole target; cases without a clip pass a null CLIPOBJ.
      CLIPOBJ* clip = c.clip ? kl_engine_create_clip({0, 0, c.dw, c.dh}, &c.clip_rect) : nullptr;
      // The call gets these copies while the model gets c.rect and c.at, so any change the call
      // makes to them does not reach the expected result.
      RECTL rect = c.rect;
      POINTL at = c.at;
      // Preset so the failure message shows an error this call set rather than a leftover one.
      SetLastError(kJunkError);
      ASSERT_TRUE(EngBitBlt(dst.so, src.so, nullptr, clip, nullptr, &rect, &at, nullptr, nullptr,
                            nullptr, ROP4_SRCCOPY))
          << "case " << i << ", format " << format << ", error " << GetLastError();
      EXPECT_EQ(dst.pixels(), model_copy(dst.so, dst_before, src.so, src_before, c.rect, c.at,
                                         c.clip ? &c.clip_rect : nullptr))
          << "case " << i << ", format " << format;
      // A copy must never write to its source.
      EXPECT_EQ(src.pixels(), src_before) << "case " << i;
      kl_engine_delete_clip(clip);
    }
  }
}

// Source and target are the same surface and the model reads the snapshot, so each overlap
// direction must give the result of reading everything first. Moving right by 3, target x = 6 must
// hold the original x = 3, not the value just written there. The last case copies every pixel onto
// itself and must leave the image unchanged.
TEST_F(EngineBlt, CopyWithinOneBitmapReadsBeforeItWrites) {
  struct Case {
    RECTL rect;
    POINTL at;
  } cases[] = {
      {{3, 0, 45, 10}, {0, 0}},    // right by 3 on the same rows
      {{0, 0, 42, 10}, {5, 0}},    // left by 5
      {{2, 1, 50, 12}, {0, 0}},    // down and right
      {{0, 0, 50, 11}, {1, 1}},    // up and left
      {{9, 3, 41, 9}, {9, 3}},     // onto itself
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Both row orders, since a bottom-up bitmap stores its rows in the opposite order.
    for (FLONG flags : {BMF_TOPDOWN, FLONG{0}}) {
      Bitmap bmp(53, 12, BMF_1BPP, flags, 99 + static_cast<unsigned>(i));
      std::vector<int> before = bmp.pixels();
      RECTL rect = cases[i].rect;
      POINTL at = cases[i].at;
      ASSERT_TRUE(EngCopyBits(bmp.so, bmp.so, nullptr, nullptr, &rect, &at)) << "case " << i;
      EXPECT_EQ(bmp.pixels(), model_copy(bmp.so, before, bmp.so, before, rect, at, nullptr))
          << "case " << i << ", flags " << flags;
    }
  }
}

// Each refused call must return FALSE and set ERROR_INVALID_PARAMETER. One pixel check after all
// four calls shows that none of them touched the target.
TEST_F(EngineBlt, RefusedTransfersLeaveTheTargetAlone) {
  Bitmap dst(32, 4, BMF_1BPP, BMF_TOPDOWN, 1);
  Bitmap src(32, 4, BMF_1BPP, BMF_TOPDOWN, 2);
  // An 8bpp surface used as a mask, which a masked ROP4 refuses.
  Bitmap grey(32, 4, BMF_8BPP, BMF_TOPDOWN, 3);
  std::vector<int> before = dst.pixels();
  RECTL rect{0, 0, 32, 4};
  POINTL at{0, 0};
  // A zeroed CLIPOBJ marked DC_COMPLEX that kl_engine_create_clip did not make; the engine refuses
  // it.
  CLIPOBJ foreign{};
  foreign.iDComplexity = DC_COMPLEX;
  struct Case {
    const char* what;
    SURFOBJ* mask;
    CLIPOBJ* clip;
    ROP4 rop4;
  } cases[] = {
      {"a complex clip the engine did not make", nullptr, &foreign, ROP4_SRCCOPY},
      {"a pattern ROP without a brush", nullptr, nullptr, ROP4_PATCOPY},
      {"a masked ROP4 without a mask", nullptr, nullptr, ROP4_MASKSRCCOPY},
      {"a mask that is not one bit deep", grey.so, nullptr, ROP4_MASKSRCCOPY},
  };
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_FALSE(EngBitBlt(dst.so, src.so, c.mask, c.clip, nullptr, &rect, &at, nullptr, nullptr,
                           nullptr, c.rop4))
        << c.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.what;
  }
  EXPECT_EQ(dst.pixels(), before);

  // A device surface with no bitmap of its own; EngCopyBits refuses it as a target.
  HSURF device = EngCreateDeviceSurface(nullptr, {32, 4}, BMF_1BPP);
  SURFOBJ* dso = EngLockSurface(device);
  SetLastError(kJunkError);
  EXPECT_FALSE(EngCopyBits(dso, src.so, nullptr, nullptr, &rect, &at));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(kJunkError);
  // A null target rectangle is refused.
  EXPECT_FALSE(EngCopyBits(dst.so, src.so, nullptr, nullptr, nullptr, &at));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EngUnlockSurface(dso);
  EngDeleteSurface(device);
}

// The expected result is the snapshot with only the pixels inside rect set to color. Because the
// loop covers just the bitmap, {-4, -1, 100, 100} sets every pixel, and {10, 2, 4, 3}, whose right
// is below its left, sets none.
TEST_F(EngineBlt, EraseSetsTheRectangleOnly) {
  struct Case {
    ULONG format;
    FLONG flags;
    RECTL rect;
    ULONG color;
  } cases[] = {
      {BMF_1BPP, BMF_TOPDOWN, {3, 1, 45, 4}, 1},
      {BMF_1BPP, 0, {5, 0, 6, 5}, 0},
      {BMF_1BPP, 0, {-4, -1, 100, 100}, 1},   // clipped to the bitmap
      {BMF_8BPP, 0, {2, 2, 7, 3}, 0x80},
      {BMF_8BPP, BMF_TOPDOWN, {10, 2, 4, 3}, 0x80},  // empty
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Bitmap bmp(50, 5, c.format, c.flags, 5 + static_cast<unsigned>(i));
    std::vector<int> want = bmp.pixels();
    for (LONG y = 0; y < 5; ++y)
      for (LONG x = 0; x < 50; ++x)
        if (inside(x, y, c.rect)) want[y * 50 + x] = static_cast<int>(c.color);
    RECTL rect = c.rect;
    EXPECT_TRUE(EngEraseSurface(bmp.so, &rect, c.color)) << "case " << i;
    EXPECT_EQ(bmp.pixels(), want) << "case " << i;
  }
  SetLastError(kJunkError);
  // A null surface is refused, not treated as nothing to erase.
  EXPECT_FALSE(EngEraseSurface(nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// With no clip rectangle the clip is DC_TRIVIAL and gives the whole surface; with one it is
// DC_RECT and gives that rectangle, or nothing when the rectangle has zero width.
TEST_F(EngineBlt, ClipObjectsEnumerateTheirRectangle) {
  RECTL surface{0, 0, 100, 50};
  RECTL r{10, 5, 20, 15};
  RECTL empty{10, 5, 10, 15};
  struct Case {
    const RECTL* clip;
    BYTE complexity;
    ULONG count;
    RECTL first;
  } cases[] = {{nullptr, DC_TRIVIAL, 1, surface}, {&r, DC_RECT, 1, r}, {&empty, DC_RECT, 0, {}}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    CLIPOBJ* co = kl_engine_create_clip(surface, cases[i].clip);
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->iDComplexity, cases[i].complexity) << "case " << i;
    // A limit of 0 answers 0xFFFFFFFF in every case, even for the empty clip whose count is 0; a
    // limit of 10 answers the count.
    EXPECT_EQ(CLIPOBJ_cEnumStart(co, TRUE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu) << "case " << i;
    EXPECT_EQ(CLIPOBJ_cEnumStart(co, TRUE, CT_RECTANGLES, CD_ANY, 10), cases[i].count)
        << "case " << i;
    // A count followed by the rectangles. Four slots hold more than any case gives, so one call
    // returns everything and must answer FALSE for nothing more.
    struct {
      ULONG c;
      RECTL arcl[4];
    } buffer{};
    EXPECT_FALSE(CLIPOBJ_bEnum(co, sizeof buffer, &buffer.c)) << "case " << i;
    ASSERT_EQ(buffer.c, cases[i].count) << "case " << i;
    if (buffer.c) {
      // Only left and bottom are compared.
      EXPECT_EQ(buffer.arcl[0].left, cases[i].first.left) << "case " << i;
      EXPECT_EQ(buffer.arcl[0].bottom, cases[i].first.bottom) << "case " << i;
    }
    kl_engine_delete_clip(co);
  }
  // A zeroed CLIPOBJ that the engine did not make cannot be enumerated.
  CLIPOBJ foreign{};
  ULONG buffer[8] = {};
  SetLastError(kJunkError);
  EXPECT_FALSE(CLIPOBJ_bEnum(&foreign, sizeof buffer, buffer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
