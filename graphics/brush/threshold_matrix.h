// The 16 x 16 threshold matrices that turn grey into black and white: a
// pixel is white exactly when its grey level is not below the threshold at
// (row mod 16, column mod 16). No threshold is 0 or above 255, so level 0
// stays black and level 255 white.
#pragma once

#include "kernel/windef.h"

inline constexpr int kThresholdSize = 16;

// The matrix for the grey band's reduction at `dpi`: the 1200-dpi matrix,
// the 600-dpi one, and the ordered one for every other resolution.
const BYTE* grey_band_matrix(LONG dpi);
// The matrix for bitmap transfers at `dpi`: the 1200-dpi matrix, the
// ordered one at 300 dpi, the 600-dpi one otherwise.
const BYTE* transfer_matrix(LONG dpi);

inline bool threshold_white(const BYTE* matrix, LONG row, LONG column, BYTE level) {
  return level >= matrix[(row & 15) * kThresholdSize + (column & 15)];
}
