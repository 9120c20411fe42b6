// DrvQueryFont and DrvQueryFontTree: a device face's IFIMETRICS, and the
// glyph set or kerning pairs behind it. Every face shares the driver's one
// glyph set (glyph handles are the character codes 0..255).
#include "engine/font_queries.h"
#include "entry/ddi.h"
#include "entry/process_state.h"
#include "font/bitmap_rescale.h"
#include "font/device_fonts.h"
#include "font/font_resource.h"
#include "kernel/errors.h"
#include "pdev/pdev_check.h"

namespace {

// The face's record after the entry check and the index check, or null
// with ERROR_INVALID_PARAMETER.
void* checked_face(DHPDEV dhpdev, ULONG face) {
  DriverPdev* pdev = checked_pdev(dhpdev);
  if (!pdev) return nullptr;
  void* record = device_face(pdev, face);
  if (!record) SetLastError(ERROR_INVALID_PARAMETER);
  return record;
}

}  // namespace

KL_EXPORT IFIMETRICS* DrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  void* record = checked_face(dhpdev, iFace);
  if (!record) return nullptr;
  IFIMETRICS* ifi = font_metrics(record);
  if (font_is_bitmap(ifi)) {
    const auto* pdev = reinterpret_cast<const DriverPdev*>(dhpdev);
    rescale_bitmap_face(record, pdev->settings.dm.dmPrintQuality);
  }
  return ifi;
}

KL_EXPORT PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode,
                                 ULONG_PTR* pid) {
  if (pid) *pid = 0;
  void* record = checked_face(dhpdev, iFace);
  if (!record) return nullptr;
  if (iMode == QFT_GLYPHSET) return graphics_process_state().deviceGlyphSet;
  if (iMode == QFT_KERNPAIRS) {
    const FontMetricHeader* h = font_header(record);
    return h->kerningPairCount ? static_cast<BYTE*>(record) + h->kerningPairOffset : nullptr;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}
