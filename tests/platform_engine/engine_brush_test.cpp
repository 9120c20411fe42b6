// Brushes: solid ones answer their colour, hatch and pattern brushes are
// realised by the driver of the target's device, once, and the
// realisation stays on the brush.
#include <cstring>
#include <vector>

#include "engine/brush_control.h"
#include "engine/device_control.h"
#include "engine/xlate_control.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::pixel;

// What the fake driver saw.
struct Realized {
  // Counts every DrvRealizeBrush call, including calls that fail.
  int calls = 0;
  SURFOBJ* target = nullptr;
  SURFOBJ* pattern = nullptr;
  SURFOBJ* mask = nullptr;
  XLATEOBJ* xlate = nullptr;
  ULONG hatch = 0;
  // The first byte of each of up to 8 pattern rows.
  BYTE first_rows[8] = {};
  // When false, the driver records its arguments and then fails without allocating.
  bool succeed = true;
};
// Global because the driver callback gets no context of its own; it is reset for each fixture and
// for each hatch case.
Realized g_seen;

// Records every argument and then, unless told to fail, allocates a 32-byte realisation on the
// brush and stores 0xB0B0 plus the hatch in its first ULONG. A brush with hatch 13 therefore holds
// 0xB0B0 + 13, which shows which call made a given realisation.
BOOL FakeRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* target, SURFOBJ* pattern, SURFOBJ* mask,
                      XLATEOBJ* xlate, ULONG hatch) {
  ++g_seen.calls;
  g_seen.target = target;
  g_seen.pattern = pattern;
  g_seen.mask = mask;
  g_seen.xlate = xlate;
  g_seen.hatch = hatch;
  // Reaches each row at pvScan0 plus y times lDelta, the scanline stride, and stops at 8 rows or
  // the pattern's height.
  for (LONG y = 0; y < 8 && y < pattern->sizlBitmap.cy; ++y)
    g_seen.first_rows[y] = *(static_cast<BYTE*>(pattern->pvScan0) + y * pattern->lDelta);
  if (!g_seen.succeed) return FALSE;
  auto* record = static_cast<ULONG*>(BRUSHOBJ_pvAllocRbrush(pbo, 32));
  // A failed allocation leaves the brush without a realisation.
  if (!record) return FALSE;
  record[0] = 0xB0B0 + hatch;
  return TRUE;
}

// A device whose driver table holds only DrvRealizeBrush, plus a 64 by 16 1bpp bitmap tied to it
// and locked as target_.
class EngineBrush : public EngineTest {
 protected:
  EngineBrush() {
    g_seen = Realized{};
    // The device only keeps the printer handle; no spooler call is made.
    device_ = kl_engine_create_device(reinterpret_cast<HANDLE>(0x4321));
    DRVFN functions[] = {{INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(&FakeRealizeBrush))}};
    EXPECT_TRUE(kl_engine_set_device_functions(device_, functions, 1));
    surface_ = reinterpret_cast<HSURF>(EngCreateBitmap({64, 16}, 0, BMF_1BPP, 0, nullptr));
    // This association is what sends brushes made for target_ to the fake driver; an unassociated
    // surface gets no driver call.
    EXPECT_TRUE(EngAssociateSurface(surface_, device_, 0));
    target_ = EngLockSurface(surface_);
  }
  // Tears down in the reverse order of construction.
  ~EngineBrush() override {
    EngUnlockSurface(target_);
    EngDeleteSurface(surface_);
    kl_engine_delete_device(device_);
  }
  HDEV device_;
  HSURF surface_;
  SURFOBJ* target_;
};

// The first pvGetRbrush realises the brush. The second returns the same pointer, which pvRbrush
// also holds, and the call count stays at 1.
TEST_F(EngineBrush, PatternBrushesAreRealisedOnceAndKept) {
  HSURF pattern = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* pso = EngLockSurface(pattern);
  // The 256-entry table is all zeros; the test only checks that the driver receives this exact
  // translation object.
  ULONG table[256] = {};
  XLATEOBJ* xlate = kl_engine_create_table_xlate(table, 256);
  BRUSHOBJ* brush = kl_engine_create_pattern_brush(target_, pso, xlate, 13);
  ASSERT_NE(brush, nullptr);
  // 0xFFFFFFFF marks a brush that is not solid.
  EXPECT_EQ(brush->iSolidColor, 0xFFFFFFFFu);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(brush), 0xFFFFFFFFu);
  void* first = BRUSHOBJ_pvGetRbrush(brush);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*static_cast<ULONG*>(first), 0xB0B0u + 13);
  EXPECT_EQ(brush->pvRbrush, first);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush), first);
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.target, target_);
  EXPECT_EQ(g_seen.pattern, pso);
  EXPECT_EQ(g_seen.mask, nullptr);
  EXPECT_EQ(g_seen.xlate, xlate);
  EXPECT_EQ(g_seen.hatch, 13u);
  kl_engine_delete_brush(brush);
  kl_engine_delete_xlate(xlate);
  EngUnlockSurface(pso);
  EngDeleteSurface(pattern);
}

TEST_F(EngineBrush, HatchBrushesPassTheirEightByEightPattern) {
  struct Case {
    ULONG style;
    BYTE rows[8];
  } cases[] = {
      {HS_HORIZONTAL, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
      {HS_VERTICAL, {0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF}},
      {HS_FDIAGONAL, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE}},
      {HS_BDIAGONAL, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}},
      {HS_CROSS, {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF}},
      {HS_DIAGCROSS, {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E}},
  };
  for (const Case& c : cases) {
    // Reset so g_seen holds only this brush's realisation.
    g_seen = Realized{};
    BRUSHOBJ* brush = kl_engine_create_hatch_brush(target_, c.style, 0, 1);
    ASSERT_NE(BRUSHOBJ_pvGetRbrush(brush), nullptr) << c.style;
    EXPECT_EQ(g_seen.hatch, c.style);
    // Hatches reach the driver as 1bpp patterns eight pixels wide.
    EXPECT_EQ(g_seen.pattern->iBitmapFormat, BMF_1BPP);
    EXPECT_EQ(g_seen.pattern->sizlBitmap.cx, 8);
    EXPECT_EQ(std::memcmp(g_seen.first_rows, c.rows, 8), 0) << "style " << c.style;
    EXPECT_EQ(XLATEOBJ_iXlate(g_seen.xlate, 0), 0u);  // lines: the foreground
    EXPECT_EQ(XLATEOBJ_iXlate(g_seen.xlate, 1), 1u);
    kl_engine_delete_brush(brush);
  }
}

// A solid brush keeps its first argument in iSolidColor and returns its second from
// ulGetBrushColor, and it never calls the driver.
TEST_F(EngineBrush, SolidFailedAndDeviceLessBrushesHaveNoRealisation) {
  BRUSHOBJ* solid = kl_engine_create_solid_brush(1, 0x123456);
  EXPECT_EQ(solid->iSolidColor, 1u);
  EXPECT_EQ(BRUSHOBJ_ulGetBrushColor(solid), 0x123456u);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid), nullptr);
  EXPECT_EQ(g_seen.calls, 0);

  // When the driver fails, the brush has no realisation, but the call is still counted.
  g_seen.succeed = false;
  BRUSHOBJ* hatch = kl_engine_create_hatch_brush(target_, HS_CROSS, 0, 1);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), nullptr);
  EXPECT_EQ(g_seen.calls, 1);

  // This bitmap has no device, so realising a brush made on it calls no driver and the count stays
  // at 1.
  HSURF loose = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, BMF_1BPP, 0, nullptr));
  SURFOBJ* lso = EngLockSurface(loose);
  BRUSHOBJ* no_device = kl_engine_create_hatch_brush(lso, HS_CROSS, 0, 1);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(no_device), nullptr);
  EXPECT_EQ(g_seen.calls, 1);

  // With the surface fault armed, creating the brush fails with ERROR_NOT_ENOUGH_MEMORY. Every
  // fault is disarmed straight after, so the cleanup below runs normally.
  KlFaultArm(KlFault::Surface, 0);
  SetLastError(kJunkError);
  EXPECT_EQ(kl_engine_create_hatch_brush(target_, HS_CROSS, 0, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  KlFaultDisarmAll();

  // A zeroed BRUSHOBJ the engine did not make cannot have a realisation allocated or read.
  BRUSHOBJ foreign{};
  SetLastError(kJunkError);
  EXPECT_EQ(BRUSHOBJ_pvAllocRbrush(&foreign, 16), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(&foreign), nullptr);
  kl_engine_delete_brush(solid);
  kl_engine_delete_brush(hatch);
  kl_engine_delete_brush(no_device);
  EngUnlockSurface(lso);
  EngDeleteSurface(loose);
}

}  // namespace
