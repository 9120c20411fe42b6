// Complex clip regions: the rectangles of a region come out of
// CLIPOBJ_bEnum in the order each direction asks for, in chunks of any
// size, and bound drawing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/clip_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;

// Adds nothing to EngineTest; it only gives these tests their own suite name.
class EngineClip : public EngineTest {};

//   AAAA..BBB     row 0-1
//   .CCCC..D.     row 2-4
//   ..E......     row 5
constexpr RECTL kA{0, 0, 4, 2}, kB{6, 0, 9, 2}, kC{1, 2, 5, 5}, kD{7, 2, 8, 5}, kE{2, 5, 3, 6};

// Compares field by field because RECTL has no equality operator.
bool same(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Everything one enumeration gives with a buffer of `chunk` rectangles;
// each call must give at most that many and say whether more remain.
std::vector<RECTL> enumerate(CLIPOBJ* clip, ULONG direction, ULONG chunk) {
  // Each call restarts the enumeration, which must report all 5 rectangles. The buffer is a ULONG
  // count followed by chunk rectangles, read back with memcpy.
  std::vector<RECTL> all;
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, direction, 100), 5u);
  std::vector<BYTE> buffer(sizeof(ULONG) + chunk * sizeof(RECTL));
  BOOL more = TRUE;
  // Allows at most 10 calls, so an enumeration that never reports its end still stops.
  for (int guard = 0; more && guard < 10; ++guard) {
    more = CLIPOBJ_bEnum(clip, static_cast<ULONG>(buffer.size()), reinterpret_cast<ULONG*>(buffer.data()));
    ULONG c = 0;
    std::memcpy(&c, buffer.data(), sizeof c);
    EXPECT_LE(c, chunk);
    for (ULONG i = 0; i < c; ++i) {
      RECTL r{};
      std::memcpy(&r, buffer.data() + sizeof(ULONG) + i * sizeof(RECTL), sizeof r);
      all.push_back(r);
    }
    // more must stay TRUE until all 5 are out; with chunk 2, the calls give 2, 2 and 1 and answer
    // TRUE, TRUE and FALSE.
    EXPECT_EQ(more != FALSE, all.size() < 5) << "after " << all.size();
  }
  return all;
}

TEST_F(EngineClip, RegionsEnumerateInEveryDirectionAndChunk) {
  // Given out of order, so every ordering checked below comes from the engine. {3, 3, 3, 9} has
  // zero width and is dropped, leaving 5 rectangles.
  const RECTL given[] = {kC, kE, kA, {3, 3, 3, 9}, kD, kB};  // the empty one is dropped
  CLIPOBJ* clip = kl_engine_create_region_clip(given, 6);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(clip->iFComplexity, FC_COMPLEX);
  EXPECT_EQ(clip->iMode, TC_RECTANGLES);
  // The bounds are the union of the five rectangles.
  EXPECT_TRUE(same(clip->rclBounds, RECTL{0, 0, 9, 6}));
  struct Case {
    ULONG direction;
    RECTL order[5];
  } cases[] = {
      {CD_RIGHTDOWN, {kA, kB, kC, kD, kE}},
      {CD_LEFTDOWN, {kB, kA, kD, kC, kE}},
      {CD_RIGHTUP, {kE, kC, kD, kA, kB}},
      {CD_LEFTUP, {kE, kD, kC, kB, kA}},
  };
  for (const Case& c : cases)
    for (ULONG chunk : {1u, 2u, 3u, 5u, 8u}) {
      std::vector<RECTL> got = enumerate(clip, c.direction, chunk);
      ASSERT_EQ(got.size(), 5u) << "direction " << c.direction << " chunk " << chunk;
      for (size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(same(got[i], c.order[i])) << "direction " << c.direction << " chunk " << chunk
                                              << " rectangle " << i;
    }
  // CD_ANY gives each rectangle once, in whatever order.
  std::vector<RECTL> any = enumerate(clip, CD_ANY, 2);
  ASSERT_EQ(any.size(), 5u);
  for (const RECTL& r : {kA, kB, kC, kD, kE})
    EXPECT_EQ(std::count_if(any.begin(), any.end(), [&](const RECTL& g) { return same(g, r); }), 1);

  // A limit of 4 is below the 5 rectangles, so the count is replaced by 0xFFFFFFFF, and a limit of
  // 0 gives the same.
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 4), 0xFFFFFFFFu);
  EXPECT_EQ(CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0), 0xFFFFFFFFu);
  // Two ULONGs hold the count but not a single RECTL, so the call is refused.
  ULONG small[2] = {};
  SetLastError(kJunkError);
  EXPECT_FALSE(CLIPOBJ_bEnum(clip, sizeof small, small));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  kl_engine_delete_clip(clip);
}

// A single rectangle makes a DC_RECT clip bounded by it. Two make a DC_COMPLEX clip with FC_RECT4.
// None makes a clip that enumerates 0. A null array with a nonzero count is refused.
TEST_F(EngineClip, SmallRegionsAreRectangles) {
  CLIPOBJ* one = kl_engine_create_region_clip(&kC, 1);
  EXPECT_EQ(one->iDComplexity, DC_RECT);
  EXPECT_TRUE(same(one->rclBounds, kC));
  const RECTL two[] = {kA, kB};
  CLIPOBJ* pair = kl_engine_create_region_clip(two, 2);
  EXPECT_EQ(pair->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(pair->iFComplexity, FC_RECT4);
  CLIPOBJ* none = kl_engine_create_region_clip(nullptr, 0);
  EXPECT_EQ(CLIPOBJ_cEnumStart(none, TRUE, CT_RECTANGLES, CD_ANY, 10), 0u);
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_region_clip(nullptr, 3), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  kl_engine_delete_clip(one);
  kl_engine_delete_clip(pair);
  kl_engine_delete_clip(none);
}

}  // namespace
