// Vector lengths of transformed metrics: exact for vectors whose squares
// do not fit in 32 bits (a large size's 28.4 values).
#include <gtest/gtest.h>

#include "font/font_geometry.h"

namespace {

TEST(FontGeometry, VectorLengthIsTheSmallestWholeRootAbove) {
  const struct {
    LONGLONG x, y;
    LONG length;
  } cases[] = {
      {0, -7, 7},          {-9, 0, 9},           {3, 4, 5},       {1, 1, 2},  // 2 >= sqrt(2)
      {65536, 65536, 92682},  // 2^33 under the root: 92681.9 up to 92682
      {46341, 1, 46342},      // 46341^2 alone passes 2^31
      {6553600, 0, 6553600}, {4000000, 3000000, 5000000}, {4000000, 3000001, 5000001},
  };
  for (const auto& c : cases) EXPECT_EQ(vector_length(c.x, c.y), c.length) << c.x << "," << c.y;
}

}  // namespace
