// DrvDitherColor: a solid colour becomes the dither cell GDI paints with.
// On the grey band the cell is the colour's grey level; on the one-bit band
// with the driver's own 32 x 16 cell it is the grey pattern of the
// resolution (type 261 resources of the driver's own module, found at each
// call); any other cell is left to GDI's halftoning.
#include "brush/dither_color.h"

#include <cstring>

#include "brush/grey_level.h"
#include "engine/eng_modules.h"
#include "entry/ddi.h"
#include "pdev/pdev_check.h"

namespace {

constexpr ULONG kDriverCellWidth = 32;
constexpr ULONG kPatternRows = 16;
constexpr ULONG kPatternBytes = 32;

ULONG padded(ULONG bytes) { return (bytes + 3) & ~3u; }

ULONG fill_cell(const DriverPdev* pdev, BYTE value, ULONG rowBytes, ULONG* pul) {
  std::memset(pul, value, static_cast<size_t>(padded(rowBytes)) * pdev->ditherHeight);
  return DCR_DRIVER;
}

ULONG pattern_cell(const DriverPdev* pdev, BYTE level, ULONG* pul) {
  ULONG size = 0;
  const int name = grey_pattern_resource(pdev->settings.dm.dmPrintQuality);
  const auto* data = static_cast<const BYTE*>(
      EngFindResource(pdev->module, name, kGreyPatternType, &size));
  if (!data || size < kGreyPatternSize) return DCR_HALFTONE;
  const BYTE* pattern = data + static_cast<size_t>(level) * kPatternBytes;
  for (ULONG i = 0; i < kPatternRows; ++i) {
    const ULONG row = pattern[2 * i] | static_cast<ULONG>(pattern[2 * i + 1]) << 8;
    const ULONG doubled = row | row << 16;
    std::memcpy(pul + i, &doubled, sizeof doubled);  // stored little-endian
  }
  return DCR_DRIVER;
}

}  // namespace

int grey_pattern_resource(LONG dpi) {
  if (dpi == 1200) return 528;
  return dpi == 300 ? 784 : 272;
}

KL_EXPORT ULONG DrvDitherColor(DHPDEV dhpdev, ULONG, ULONG rgb, ULONG* pul) {
  DriverPdev* pdev = checked_pdev(dhpdev);
  if (!pdev) return 0;
  if (!pul) return DCR_HALFTONE;
  const BYTE level = grey_level(rgb);
  if (pdev->ditherFormat == BMF_8BPP) return fill_cell(pdev, level, pdev->ditherWidth, pul);
  if (pdev->ditherWidth != kDriverCellWidth) return DCR_HALFTONE;
  if (level == 0 || level == 255) return fill_cell(pdev, level, 4, pul);
  return pattern_cell(pdev, level, pul);
}
