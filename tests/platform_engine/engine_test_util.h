// Helpers of the engine tests: pixel access through the SURFOBJ layout
// (row y at pvScan0 + y * lDelta, 1-bit pixels most significant bit
// first), and a fixture that leaves no fault point armed.
#pragma once

#include <gtest/gtest.h>

#include "engine/winddi.h"
#include "kernel/fault.h"

namespace engine_test {

constexpr DWORD kJunkError = 0xDEADBEEF;

inline BYTE* row_of(const SURFOBJ* so, LONG y) {
  return static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
}

inline int pixel(const SURFOBJ* so, LONG x, LONG y) {
  const BYTE* row = row_of(so, y);
  if (so->iBitmapFormat == BMF_8BPP) return row[x];
  return (row[x / 8] >> (7 - x % 8)) & 1;
}

inline void set_pixel(SURFOBJ* so, LONG x, LONG y, int value) {
  BYTE* row = row_of(so, y);
  if (so->iBitmapFormat == BMF_8BPP) {
    row[x] = static_cast<BYTE>(value);
    return;
  }
  BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
  row[x / 8] = static_cast<BYTE>(value ? row[x / 8] | bit : row[x / 8] & ~bit);
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { KlFaultDisarmAll(); }
  ~EngineTest() override { KlFaultDisarmAll(); }
};

}  // namespace engine_test
