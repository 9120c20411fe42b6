// Global, local and heap memory: sizes, zeroing, invalid handles, threads
// sharing the process heap, and the Memory fault countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/memory.h"

namespace {

// Sentinel put into the last error before a call, so a test can tell whether the call set it.
constexpr DWORD kJunkError = 0xDEADBEEF;

// Returns true when all n bytes are zero; an n of 0 also gives true.
bool all_zero(const void* p, SIZE_T n) {
  const auto* b = static_cast<const BYTE*>(p);
  for (SIZE_T i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(KernelMemory, GlobalBlocksKnowTheirSize) {
  // GPTR and GHND include GMEM_ZEROINIT, so only those cases are checked for zeroed content. The
  // moveable block of 0 bytes must still give a handle that can be locked and reports size 0.
  struct Case {
    UINT flags;
    SIZE_T bytes;
  } cases[] = {{GMEM_FIXED, 1}, {GPTR, 100}, {GHND, 4096}, {GMEM_MOVEABLE, 0}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    HGLOBAL h = GlobalAlloc(cases[i].flags, cases[i].bytes);
    ASSERT_NE(h, nullptr) << "case " << i;
    EXPECT_EQ(GlobalSize(h), cases[i].bytes) << "case " << i;
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr) << "case " << i;
    if (cases[i].flags & GMEM_ZEROINIT) {
      EXPECT_TRUE(all_zero(p, cases[i].bytes)) << "case " << i;
    }
    EXPECT_FALSE(GlobalUnlock(h)) << "case " << i;  // unlocked for good: FALSE and no error
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "case " << i;
    EXPECT_EQ(GlobalFree(h), nullptr) << "case " << i;
  }
  HGLOBAL h = GlobalAlloc(GMEM_FIXED, 4);
  std::memcpy(GlobalLock(h), "abcd", 4);
  // Growing the block from 4 to 64 bytes keeps the first 4 bytes and zero-fills the 60 bytes
  // added.
  h = GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 64u);
  EXPECT_EQ(std::memcmp(GlobalLock(h), "abcd", 4), 0);
  EXPECT_TRUE(all_zero(static_cast<BYTE*>(GlobalLock(h)) + 4, 60));
  GlobalFree(h);
  HLOCAL l = LocalAlloc(LPTR, 12);
  EXPECT_EQ(LocalSize(l), 12u);
  EXPECT_EQ(LocalFree(l), nullptr);
  // Freeing a null handle returns null, the same as a successful free.
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(KernelMemory, HeapsTrackBlocksAndRejectBadHandles) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  void* a = HeapAlloc(heap, HEAP_ZERO_MEMORY, 32);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(all_zero(a, 32));
  EXPECT_EQ(HeapSize(heap, 0, a), 32u);
  std::memset(a, 0x5A, 32);
  // Growing the block from 32 to 48 bytes keeps the old contents: byte 31, the last old byte,
  // still holds the 0x5A fill.
  void* b = HeapReAlloc(heap, HEAP_ZERO_MEMORY, a, 48);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, b), 48u);
  EXPECT_EQ(static_cast<BYTE*>(b)[31], 0x5A);
  // HeapFree accepts a null pointer and reports success.
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  HeapAlloc(heap, 0, 100);  // left for HeapDestroy to release
  EXPECT_TRUE(HeapDestroy(heap));

  SetLastError(kJunkError);
  // The process heap cannot be destroyed.
  EXPECT_FALSE(HeapDestroy(GetProcessHeap()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  EXPECT_EQ(HeapAlloc(nullptr, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  // For a null block HeapSize returns the all-ones SIZE_T, its failure value, and sets
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, nullptr), static_cast<SIZE_T>(-1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(KernelMemory, ProcessHeapIsSafeAcrossThreads) {
  std::vector<std::thread> threads;
  // Four threads each run 2000 rounds of two allocations and two frees, with sizes from 16 to 79
  // bytes, all on the one process heap. The heap must still work after they join.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* p = HeapAlloc(GetProcessHeap(), 0, 16 + i % 64);
        void* q = HeapAlloc(GetProcessHeap(), 0, 8);
        HeapFree(GetProcessHeap(), 0, p);
        HeapFree(GetProcessHeap(), 0, q);
      }
    });
  }
  for (auto& t : threads) t.join();
  void* p = HeapAlloc(GetProcessHeap(), 0, 8);
  EXPECT_NE(p, nullptr);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, p));
}

// Fail after N successes, for every N: each run either completes or stops
// with a clean error and leaks nothing.
TEST(KernelMemory, FaultCountdownFailsEveryAllocationCleanly) {
  // The four steps are chained, and each runs only if the one before it succeeded, so arming n
  // lets exactly n succeed. For n = 2, HeapCreate and GlobalAlloc succeed, the first HeapAlloc
  // fails and the second never runs.
  constexpr int kSteps = 4;
  for (int n = 0; n <= kSteps; ++n) {
    KlFaultArm(KlFault::Memory, n);
    HANDLE heap = HeapCreate(0, 0, 0);
    HGLOBAL g = heap ? GlobalAlloc(GHND, 16) : nullptr;
    void* h1 = g ? HeapAlloc(heap, 0, 16) : nullptr;
    void* h2 = h1 ? HeapAlloc(heap, 0, 16) : nullptr;
    int succeeded = (heap != nullptr) + (g != nullptr) + (h1 != nullptr) + (h2 != nullptr);
    EXPECT_EQ(succeeded, std::min(n, kSteps)) << "after " << n;
    if (succeeded < kSteps) {
      EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY) << "after " << n;
    }
    // Faults are disarmed before cleanup so the countdown cannot fail the frees themselves.
    // HeapDestroy also releases h1 and h2.
    KlFaultDisarmAll();
    if (g) GlobalFree(g);
    if (heap) {
      EXPECT_TRUE(HeapDestroy(heap));
    }
  }
}

}  // namespace
