// The three threshold matrices. The 1200-dpi and 600-dpi matrices continue
// their first two rows by rotating them along the row (5 and 2 columns more
// every two rows), which turns the screen to an angle while every 16 x 16
// cell keeps the same set of thresholds. The ordered matrix is an 8 x 8
// Bayer matrix times 4, with 0 raised to 1, repeated to 16 x 16.
#include "brush/threshold_matrix.h"

#include <array>

namespace {

using Matrix = std::array<BYTE, kThresholdSize * kThresholdSize>;
using Row = std::array<BYTE, kThresholdSize>;

// Rows 2k and 2k + 1 are the first two rows rotated left by k * step.
constexpr Matrix rotated_screen(const Row& first, const Row& second, int step) {
  Matrix m{};
  for (int k = 0; k < kThresholdSize / 2; ++k)
    for (int j = 0; j < kThresholdSize; ++j) {
      m[(2 * k) * kThresholdSize + j] = first[(j + k * step) % kThresholdSize];
      m[(2 * k + 1) * kThresholdSize + j] = second[(j + k * step) % kThresholdSize];
    }
  return m;
}

constexpr Matrix tiled_ordered(const std::array<std::array<BYTE, 8>, 8>& core) {
  Matrix m{};
  for (int r = 0; r < kThresholdSize; ++r)
    for (int j = 0; j < kThresholdSize; ++j) m[r * kThresholdSize + j] = core[r % 8][j % 8];
  return m;
}

constexpr Matrix kMatrix1200 =
    rotated_screen(Row{80, 96, 113, 158, 150, 136, 128, 76, 68, 37, 66, 110, 93, 85, 46, 64},
                   Row{122, 152, 185, 203, 180, 160, 148, 92, 50, 30, 25, 24, 48, 36, 29, 35}, 5);
constexpr Matrix kMatrix600 =
    rotated_screen(Row{244, 160, 98, 18, 1, 23, 71, 229, 240, 157, 96, 15, 1, 26, 74, 233},
                   Row{201, 180, 122, 142, 90, 43, 55, 104, 197, 176, 119, 146, 92, 46, 58, 106}, 2);
constexpr Matrix kMatrixOrdered = tiled_ordered({{
    {1, 128, 32, 160, 8, 136, 40, 168},
    {192, 64, 224, 96, 200, 72, 232, 104},
    {48, 176, 16, 144, 56, 184, 24, 152},
    {240, 112, 208, 80, 248, 120, 216, 88},
    {12, 140, 44, 172, 4, 132, 36, 164},
    {204, 76, 236, 108, 196, 68, 228, 100},
    {60, 188, 28, 156, 52, 180, 20, 148},
    {252, 124, 220, 92, 244, 116, 212, 84},
}});

}  // namespace

const BYTE* grey_band_matrix(LONG dpi) {
  if (dpi == 1200) return kMatrix1200.data();
  return dpi == 600 ? kMatrix600.data() : kMatrixOrdered.data();
}

const BYTE* transfer_matrix(LONG dpi) {
  if (dpi == 1200) return kMatrix1200.data();
  return dpi == 300 ? kMatrixOrdered.data() : kMatrix600.data();
}
