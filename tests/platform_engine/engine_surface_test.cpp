// Engine surfaces: row layout of top-down and bottom-up bitmaps, padding,
// zero fill, caller memory, device surfaces with banding and association,
// locks that outlive deletion, refused requests and allocation failure.
#include <cstring>
#include <vector>

#include "engine/device_control.h"
#include "engine/surface_query.h"
#include "engine_test_util.h"
#include "kernel/errors.h"

namespace {

using engine_test::EngineTest;
using engine_test::kJunkError;
using engine_test::set_pixel;

// Fixture with no members: the EngineTest base disarms every fault point when each test starts and
// ends, so a fault armed here cannot reach the next test.
class EngineSurface : public EngineTest {};

// EngCreateBitmap returns an HBITMAP, while lock, delete and the info query take an HSURF, so the
// handle value is reused as is.
HSURF as_surface(HBITMAP b) { return reinterpret_cast<HSURF>(b); }

TEST_F(EngineSurface, RowsAreLaidOutTopDownOrBottomUp) {
  // Worked rows: 17 one-bit pixels need 3 bytes, padded to a stride of 4, and pixel 9 is byte 1 at
  // shift 8 - 1 - 1 = 6, so 0x40. Top-down, row 1 starts at byte 4, giving byte 5. Bottom-up with
  // 5 rows, row 1 is stored at row 5 - 1 - 1 = 3, giving byte 13. With 33 pixels the stride is 8
  // and pixel 32 is the high bit of byte 4.
  struct Case {
    ULONG format;
    LONG cx, cy;
    FLONG flags;
    LONG stride;   // bytes per row, padded to 32 bits
    LONG x, y;     // a pixel written through pvScan0 + y * lDelta
    size_t byte;   // where it must land, from pvBits
    BYTE value;
  } cases[] = {
      {BMF_1BPP, 17, 5, BMF_TOPDOWN, 4, 9, 1, 1 * 4 + 1, 0x40},
      {BMF_1BPP, 17, 5, 0, 4, 9, 1, 3 * 4 + 1, 0x40},  // bottom-up: row 1 is 4th in memory
      {BMF_1BPP, 32, 3, 0, 4, 0, 0, 2 * 4, 0x80},
      {BMF_1BPP, 33, 2, BMF_TOPDOWN, 8, 32, 1, 8 + 4, 0x80},
      {BMF_1BPP, 1, 1, 0, 4, 0, 0, 0, 0x80},
      {BMF_8BPP, 5, 4, BMF_TOPDOWN, 8, 4, 3, 3 * 8 + 4, 0xFF},
      {BMF_8BPP, 5, 4, 0, 8, 4, 3, 0 * 8 + 4, 0xFF},   // bottom-up: the top row is last
      {BMF_8BPP, 8, 2, 0, 8, 7, 0, 8 + 7, 0xFF},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SetLastError(kJunkError);
    // Width 0 and no memory: the engine picks the padded stride and allocates the bits itself.
    HBITMAP bmp = EngCreateBitmap({c.cx, c.cy}, 0, c.format, c.flags, nullptr);
    ASSERT_NE(bmp, nullptr) << "case " << i << ", error " << GetLastError();
    SURFOBJ* so = EngLockSurface(as_surface(bmp));
    ASSERT_NE(so, nullptr) << "case " << i;
    EXPECT_EQ(so->hsurf, as_surface(bmp)) << "case " << i;
    EXPECT_EQ(so->iType, STYPE_BITMAP) << "case " << i;
    EXPECT_EQ(so->iBitmapFormat, c.format) << "case " << i;
    EXPECT_EQ(so->sizlBitmap.cx, c.cx) << "case " << i;
    EXPECT_EQ(so->sizlBitmap.cy, c.cy) << "case " << i;
    // Only the top-down bit is compared, so any other flags kept in fjBitmap do not matter.
    EXPECT_EQ(so->fjBitmap & BMF_TOPDOWN, c.flags & BMF_TOPDOWN) << "case " << i;
    EXPECT_EQ(so->cjBits, static_cast<ULONG>(c.stride * c.cy)) << "case " << i;
    bool top_down = (c.flags & BMF_TOPDOWN) != 0;
    // A bottom-up bitmap has a negative lDelta, so stepping down one row moves backwards in memory
    // from pvScan0.
    EXPECT_EQ(so->lDelta, top_down ? c.stride : -c.stride) << "case " << i;
    auto* bits = static_cast<BYTE*>(so->pvBits);
    // pvScan0 is the top row: for 5 bottom-up rows of stride 4 it sits 4 * 4 = 16 bytes past
    // pvBits.
    EXPECT_EQ(static_cast<BYTE*>(so->pvScan0), bits + (top_down ? 0 : c.stride * (c.cy - 1)))
        << "case " << i;
    // Zero-filled by default (the sanitizer's allocator fills fresh memory).
    std::vector<BYTE> zero(so->cjBits, 0);
    EXPECT_EQ(std::memcmp(bits, zero.data(), so->cjBits), 0) << "case " << i;
    // The pixel is written through pvScan0 and lDelta, then every byte is read from pvBits. A
    // wrong stride, direction or bit order moves the lone non-zero byte and fails the scan.
    set_pixel(so, c.x, c.y, c.value);
    for (size_t b = 0; b < so->cjBits; ++b)
      ASSERT_EQ(bits[b], b == c.byte ? c.value : 0) << "case " << i << ", byte " << b;
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(as_surface(bmp))) << "case " << i;
  }
}

TEST_F(EngineSurface, CallerMemoryIsUsedWithItsRowWidth) {
  std::vector<BYTE> memory(3 * 12, 0xAA);
  // Three bottom-up rows of 10 pixels in a 12-byte stride: pvScan0 must be the last row, 12 * 2 =
  // 24 bytes in, with lDelta -12 and cjBits 3 * 12.
  HBITMAP bmp = EngCreateBitmap({10, 3}, 12, BMF_8BPP, 0, memory.data());
  ASSERT_NE(bmp, nullptr);
  SURFOBJ* so = EngLockSurface(as_surface(bmp));
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->pvBits, memory.data());
  EXPECT_EQ(so->pvScan0, memory.data() + 24);
  EXPECT_EQ(so->lDelta, -12);
  EXPECT_EQ(so->cjBits, 36u);
  EXPECT_EQ(memory[0], 0xAA);  // caller memory is not cleared
  EngUnlockSurface(so);
  // Deleting the surface must leave the caller's buffer alone, because the write below still uses
  // it.
  EXPECT_TRUE(EngDeleteSurface(as_surface(bmp)));
  memory[0] = 1;  // still the caller's (the sanitizer would catch a free)
}

TEST_F(EngineSurface, RefusedBitmaps) {
  BYTE memory[64];
  struct Case {
    SIZEL size;
    LONG width;
    ULONG format;
    PVOID bits;
    DWORD error;
  } cases[] = {
      {{0, 10}, 0, BMF_1BPP, nullptr, ERROR_INVALID_PARAMETER},
      {{10, -1}, 0, BMF_1BPP, nullptr, ERROR_INVALID_PARAMETER},
      {{10, 10}, 0, 0, nullptr, ERROR_INVALID_PARAMETER},
      {{10, 10}, 0, BMF_8RLE, nullptr, ERROR_INVALID_PARAMETER},
      {{10, 10}, 0, 99, nullptr, ERROR_INVALID_PARAMETER},
      {{20, 2}, 19, BMF_8BPP, memory, ERROR_INVALID_PARAMETER},   // row narrower than 20 pixels
      {{20, 2}, 0, BMF_8BPP, memory, ERROR_INVALID_PARAMETER},
      {{0x7FFFFFFF, 0x7FFFFFFF}, 0, BMF_32BPP, nullptr, ERROR_NOT_ENOUGH_MEMORY},
  };
  // Each case must give null and its own error. The cases are zero or negative size, format 0, the
  // RLE format and an unknown format. Caller memory is refused with a row narrower than its pixels
  // or with width 0. A size whose bytes cannot be allocated reports memory, not a bad parameter.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(EngCreateBitmap(cases[i].size, cases[i].width, cases[i].format, 0, cases[i].bits),
              nullptr)
        << "case " << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
  }
  SetLastError(kJunkError);
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, {0, 1}, BMF_1BPP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(EngineSurface, AllocationFailureGivesACleanNull) {
  // Arming with 0 lets no allocation of that kind succeed. The large bitmap must then come back
  // null with a memory error, and once disarmed a smaller bitmap is made again.
  for (KlFault fault : {KlFault::Surface, KlFault::Memory}) {
    KlFaultArm(fault, 0);
    SetLastError(kJunkError);
    EXPECT_EQ(EngCreateBitmap({4960, 7016}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY) << static_cast<int>(fault);
    KlFaultDisarmAll();
    HBITMAP bmp = EngCreateBitmap({4960, 64}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(bmp, nullptr) << "after fault " << static_cast<int>(fault);
    EXPECT_TRUE(EngDeleteSurface(as_surface(bmp)));
  }
  // Creating a device surface needs a Surface allocation even though it has no bits. The fault is
  // left armed, and the fixture destructor disarms it.
  KlFaultArm(KlFault::Surface, 0);
  SetLastError(kJunkError);
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, {100, 100}, BMF_1BPP), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST_F(EngineSurface, AssociationAndBandingReachTheSurfaceAndTheHost) {
  HANDLE printer = reinterpret_cast<HANDLE>(0x5678);  // not used by association
  HDEV dev = kl_engine_create_device(printer);
  ASSERT_NE(dev, nullptr);
  // Opaque values, only compared with what the engine hands back.
  auto* pdev = reinterpret_cast<DHPDEV>(0xABC0);
  ASSERT_TRUE(kl_engine_set_device_pdev(dev, pdev));

  auto* dhsurf = reinterpret_cast<DHSURF>(0x4440);
  HSURF device_surface = EngCreateDeviceSurface(dhsurf, {2480, 3508}, BMF_1BPP);
  ASSERT_NE(device_surface, nullptr);
  HSURF bitmap = as_surface(EngCreateBitmap({64, 16}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  ASSERT_NE(bitmap, nullptr);

  // Before association the bitmap has no device and is not banding.
  KlSurfaceInfo info{};
  ASSERT_TRUE(kl_engine_surface_info(bitmap, &info));
  EXPECT_EQ(info.hdev, nullptr);
  EXPECT_FALSE(info.banding);

  constexpr FLONG kHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_COPYBITS;
  EXPECT_TRUE(EngAssociateSurface(bitmap, dev, kHooks));
  EXPECT_TRUE(EngMarkBandingSurface(bitmap));
  ASSERT_TRUE(kl_engine_surface_info(bitmap, &info));
  EXPECT_EQ(info.type, STYPE_BITMAP);
  EXPECT_EQ(info.format, BMF_1BPP);
  EXPECT_EQ(info.size.cx, 64);
  EXPECT_EQ(info.hdev, dev);
  EXPECT_EQ(info.dhpdev, pdev);
  // The stored hooks equal kHooks: HOOK_BITBLT 0x1, HOOK_STRETCHBLT 0x2, HOOK_TEXTOUT 0x8 and
  // HOOK_COPYBITS 0x400 give 0x40B.
  EXPECT_EQ(info.hooks, 0x40Bu);
  EXPECT_TRUE(info.banding);

  // Association also reaches the SURFOBJ, which carries the device's hdev and dhpdev.
  SURFOBJ* so = EngLockSurface(bitmap);
  ASSERT_NE(so, nullptr);
  EXPECT_EQ(so->hdev, dev);
  EXPECT_EQ(so->dhpdev, pdev);

  EXPECT_TRUE(EngAssociateSurface(device_surface, dev, 0x4EB));
  SURFOBJ* dso = EngLockSurface(device_surface);
  ASSERT_NE(dso, nullptr);
  // A device surface keeps its size and dhsurf but has no bits: both pointers are null and cjBits
  // is 0.
  EXPECT_EQ(dso->iType, STYPE_DEVICE);
  EXPECT_EQ(dso->dhsurf, dhsurf);
  EXPECT_EQ(dso->pvBits, nullptr);
  EXPECT_EQ(dso->pvScan0, nullptr);
  EXPECT_EQ(dso->cjBits, 0u);
  EXPECT_EQ(dso->sizlBitmap.cy, 3508);
  EXPECT_EQ(dso->dhpdev, pdev);
  ASSERT_TRUE(kl_engine_surface_info(device_surface, &info));
  EXPECT_EQ(info.hooks, 0x4EBu);
  EXPECT_FALSE(info.banding);
  EngUnlockSurface(dso);

  SetLastError(kJunkError);
  // An HDEV the engine did not create is refused with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(EngAssociateSurface(bitmap, reinterpret_cast<HDEV>(0x77), kHooks));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // Deleted while locked: the handle goes, the SURFOBJ and its bits stay
  // usable until unlocked.
  EXPECT_TRUE(EngDeleteSurface(bitmap));
  SetLastError(kJunkError);
  // The deleted handle cannot be locked again, even though the earlier lock is still held.
  EXPECT_EQ(EngLockSurface(bitmap), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  static_cast<BYTE*>(so->pvScan0)[0] = 0xFF;
  EngUnlockSurface(so);
  EngUnlockSurface(so);  // a second unlock is ignored

  // Both a deleted handle and null are refused, by delete and by banding, with
  // ERROR_INVALID_HANDLE.
  for (HSURF gone : {bitmap, static_cast<HSURF>(nullptr)}) {
    SetLastError(kJunkError);
    EXPECT_FALSE(EngDeleteSurface(gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(kJunkError);
    EXPECT_FALSE(EngMarkBandingSurface(gone));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  EXPECT_TRUE(EngDeleteSurface(device_surface));
  EXPECT_TRUE(kl_engine_delete_device(dev));
}

}  // namespace
