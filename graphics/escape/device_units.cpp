// GETDEVICEUNITS: the imageable area and its offsets on the sheet in
// printer dots, as four 32-bit floats. In the 1200 x 600 mode the dots are
// 600 per inch down the page and twice that across; under N-up the values
// are in the logical resolution the pages are drawn at. The offsets are
// reported only once the first page has started.
#include <cstring>

#include "escape/escape_codes.h"
#include "kernel/errors.h"
#include "pdev/units.h"

namespace {

constexpr ULONG kUnitsSize = 4 * sizeof(float);

}  // namespace

ULONG get_device_units(const DriverPdev* pdev, ULONG cjOut, void* pvOut) {
  if (!pvOut) return 0;
  if (cjOut < kUnitsSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const PageGeometry& g = pdev->page;
  const LONG quality = pdev->settings.dm.dmPrintQuality > 0 ? pdev->settings.dm.dmPrintQuality : 300;
  const LONG r = pdev->halfResolution ? pdev->halfResolution : quality;
  const LONG across = pdev->halfResolution ? 2 : 1;
  const bool offsets = (pdev->jobFlags & JOB_FIRST_PAGE_NO_BAND) != 0;
  LONG values[4] = {
      model_to_pixels(g.imageable[2] - g.imageable[0], r) * across,
      model_to_pixels(g.imageable[3] - g.imageable[1], r),
      offsets ? model_to_pixels(g.imageable[0], r) * across : 0,
      offsets ? model_to_pixels(g.height - g.imageable[3], r) : 0,
  };
  float units[4];
  for (int i = 0; i < 4; ++i) {
    ULONG v = static_cast<ULONG>(values[i]);
    if (pdev->pagesPerSheet && r > 0)
      v = static_cast<ULONG>(static_cast<unsigned long long>(v) * pdev->logicalResolution / static_cast<ULONG>(r));
    units[i] = static_cast<float>(v);
  }
  std::memcpy(pvOut, units, sizeof units);
  return 1;
}
