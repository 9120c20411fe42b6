// Shared by the geometry tests: rectangles compared and printed whole.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <vector>

#include "kernel/windef.h"

namespace geometry_test {

using Rects = std::vector<RECT>;

// Copies a span of rectangles into a vector so EXPECT_EQ can compare whole lists and print them
// when they differ.
inline Rects rects_of(std::span<const RECT> rects) { return Rects(rects.begin(), rects.end()); }

}  // namespace geometry_test

// Equal only when all four edges match.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Prints (left,top,right,bottom), the form gtest shows when a check fails.
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
