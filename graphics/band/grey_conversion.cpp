// The grey band's reduction to one bit per pixel. Eight pixels make one
// output byte; runs of pure white and pure black are written without
// looking at the matrix, which is most of a page.
#include "band/grey_conversion.h"

#include <cstddef>
#include <cstring>

#include "brush/threshold_matrix.h"
#include "engine/ddi_types.h"
#include "kernel/errors.h"
#include "pdev/driver_pdev.h"

namespace {

// The leftmost pixel goes to bit 0x80, and a pixel at or above its threshold sets its bit (white).
// Thresholds repeat every 16 page columns, so a pixel at page column 19 is tested against
// matrixRow[3]. Groups that are all white or all black skip the matrix.
BYTE reduce_group(const BYTE* pixels, const BYTE* matrixRow, LONG column) {
  static constexpr BYTE kWhite[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  static constexpr BYTE kBlack[8] = {};
  if (std::memcmp(pixels, kWhite, 8) == 0) return 0xFF;
  if (std::memcmp(pixels, kBlack, 8) == 0) return 0x00;
  BYTE out = 0;
  for (int k = 0; k < 8; ++k) {
    if (pixels[k] >= matrixRow[(column + k) & 15]) out |= static_cast<BYTE>(0x80 >> k);
  }
  return out;
}

// Full groups of 8 come first. With a width of 13 the loop stops at x = 8, and those 5 pixels are
// copied into a tail padded with 255, so the 3 extra bits of byte 1 come out white.
void reduce_row(const BYTE* grey, BYTE* mono, LONG width, const BYTE* matrixRow, LONG column0) {
  LONG x = 0;
  for (; x + 8 <= width; x += 8) mono[x / 8] = reduce_group(grey + x, matrixRow, column0 + x);
  if (x < width) {
    BYTE tail[8];
    std::memset(tail, 255, sizeof tail);
    std::memcpy(tail, grey + x, static_cast<size_t>(width - x));
    mono[x / 8] = reduce_group(tail, matrixRow, column0 + x);
  }
}

// Strides are not compared, since each surface's rows are reached through its own lDelta.
bool surfaces_match(const SURFOBJ* grey, const SURFOBJ* mono) {
  return grey && mono && grey->pvScan0 && mono->pvScan0 && grey->iBitmapFormat == BMF_8BPP &&
         mono->iBitmapFormat == BMF_1BPP && grey->sizlBitmap.cx == mono->sizlBitmap.cx &&
         grey->sizlBitmap.cy == mono->sizlBitmap.cy;
}

}  // namespace

bool reduce_grey_band(const DriverPdev* pdev, const SURFOBJ* grey, SURFOBJ* mono) {
  if (!pdev || !surfaces_match(grey, mono)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const BYTE* matrix = grey_band_matrix(pdev->settings.dm.dmPrintQuality);
  const POINTL origin = pdev->band.origin;
  const LONG width = grey->sizlBitmap.cx;
  // The matrix row follows the page row, not the band row, so the pattern continues without a seam
  // where one band meets the next.
  for (LONG y = 0; y < grey->sizlBitmap.cy; ++y) {
    const BYTE* in = static_cast<const BYTE*>(grey->pvScan0) + static_cast<ptrdiff_t>(y) * grey->lDelta;
    BYTE* out = static_cast<BYTE*>(mono->pvScan0) + static_cast<ptrdiff_t>(y) * mono->lDelta;
    const LONG pageRow = y + origin.y;
    reduce_row(in, out, width, matrix + (pageRow & 15) * kThresholdSize, origin.x);
  }
  return true;
}

bool grey_to_mono(DriverPdev* pdev, SURFOBJ* grey, SURFOBJ* mono) {
  return reduce_grey_band(pdev, grey, mono);
}
