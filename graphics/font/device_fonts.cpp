// Building a device context's face list, and finding a face by index.
#include "font/device_fonts.h"

#include <cstring>

#include "common/model/model_data.h"
#include "common/model/model_layout.h"
#include "engine/eng_modules.h"
#include "font/font_resource.h"
#include "pdev/pdev_pool.h"

namespace {

// index is 0-based in the model's font list; the entry's number names the type-258 resource, and a
// record failing font_resource_valid gives null.
void* load_face(DriverPdev* pdev, int index) {
  const FontRecord* entry = model_font_at(pdev->modelData, index);
  if (!entry) return nullptr;
  ULONG size = 0;
  void* resource = EngFindResource(pdev->module, entry->number, kFontMetricResourceType, &size);
  if (!font_resource_valid(resource, size)) return nullptr;
  // Scalable faces use the module's resource itself.
  if (!font_is_bitmap(font_metrics(resource))) return resource;
  // Rescaling writes to the metrics, so a bitmap face gets its own copy.
  const ULONG used = font_header(resource)->size;
  void* copy = pool_alloc(pdev->pool, used);
  if (copy) std::memcpy(copy, resource, used);
  return copy;
}

}  // namespace

ULONG device_face_count(const PrinterSettings& printer, const PrivateSettings& settings,
                        const ModelData* model) {
  if (printer.settingsFlags & PSET_NOT_1252) return 0;
  if (!(settings.privFlags & PRIV_USE_DEVICE_FONTS)) return 0;
  const int n = model_font_count(model);
  return n > 0 ? static_cast<ULONG>(n) : 0;
}

BOOL load_device_fonts(DriverPdev* pdev) {
  // Stops at the first failing face; earlier entries keep their records.
  for (ULONG i = 0; i < pdev->deviceFontCount; ++i) {
    pdev->fontRecords[i] = load_face(pdev, static_cast<int>(i));
    if (!pdev->fontRecords[i]) return FALSE;
  }
  return TRUE;
}

void* device_face(const DriverPdev* pdev, ULONG face) {
  // Face 0, a face past the count, or an unbuilt list gives null.
  if (face < 1 || face > pdev->deviceFontCount || !pdev->fontRecords) return nullptr;
  return pdev->fontRecords[face - 1];
}
