// The check a font-metric record passes before a device context uses it.
#include "font/font_resource.h"

#include <cstring>

bool font_resource_valid(const void* resource, ULONG size) {
  if (!resource || size < sizeof(FontMetricHeader)) return false;
  // Copied out so the header is read whatever the resource's alignment.
  FontMetricHeader h;
  std::memcpy(&h, resource, sizeof h);
  if (h.version != kFontMetricVersion || h.size > size || h.size < sizeof h) return false;
  const auto* bytes = static_cast<const BYTE*>(resource);
  // The name must start past the header and end with a zero before h.size.
  if (h.nameOffset < sizeof h || h.nameOffset >= h.size ||
      !std::memchr(bytes + h.nameOffset, 0, h.size - h.nameOffset))
    return false;
  // Both the offset and the real address must suit IFIMETRICS, and the whole struct must lie
  // inside the record.
  if (h.metricsOffset % alignof(IFIMETRICS) != 0 ||
      reinterpret_cast<ULONG_PTR>(bytes + h.metricsOffset) % alignof(IFIMETRICS) != 0 ||
      h.metricsOffset > h.size || h.size - h.metricsOffset < sizeof(IFIMETRICS))
    return false;
  ULONG cjThis;
  std::memcpy(&cjThis, bytes + h.metricsOffset, sizeof cjThis);
  if (cjThis < sizeof(IFIMETRICS) || cjThis > h.size - h.metricsOffset) return false;
  if (h.kerningPairCount == 0) return true;
  // Worked in 64 bits so a large count cannot wrap; the pairs must start past the header, on an
  // even offset, and end within the record.
  const ULONGLONG pairsEnd =
      ULONGLONG{h.kerningPairOffset} + ULONGLONG{h.kerningPairCount} * sizeof(FD_KERNINGPAIR);
  return h.kerningPairOffset >= sizeof h && h.kerningPairOffset % 2 == 0 && pairsEnd <= h.size;
}
