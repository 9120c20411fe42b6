// FontMetricResource: the compiled-in metrics of one resident font
// (resource type 258): a header, an EXTTEXTMETRIC, 256 advance widths in
// design units, the printer font name, and a ready-made IFIMETRICS with
// its names and simulation records. The resource sources hold the records
// (resources/fonts); this file says how the driver reads them.
#pragma once

#include <cstddef>

#include "engine/ifimetrics.h"
#include "kernel/windef.h"

constexpr int kFontMetricResourceType = 258;
constexpr DWORD kFontMetricVersion = 0x00010000;

struct FontMetricHeader {
  DWORD version;
  DWORD size;  // of the whole resource
  DWORD nameOffset;
  DWORD metricsOffset;  // of the IFIMETRICS
  DWORD kerningPairCount;
  DWORD kerningPairOffset;  // of FD_KERNINGPAIR records, 0 when none
  DWORD reserved;
  EXTTEXTMETRIC extTextMetric;
  WORD widths[256];  // design units; 0 for codes the font lacks
};
static_assert(offsetof(FontMetricHeader, size) == 4);
static_assert(offsetof(FontMetricHeader, nameOffset) == 8);
static_assert(offsetof(FontMetricHeader, metricsOffset) == 12);
static_assert(offsetof(FontMetricHeader, kerningPairCount) == 16);
static_assert(offsetof(FontMetricHeader, kerningPairOffset) == 20);
static_assert(offsetof(FontMetricHeader, reserved) == 24);
static_assert(offsetof(FontMetricHeader, extTextMetric) == 28);
static_assert(offsetof(FontMetricHeader, widths) == 80);
static_assert(sizeof(FontMetricHeader) == 592);

// Whether `size` bytes at `resource` hold a record the driver can use: the
// version, a size within `size`, a terminated name, an 8-aligned
// IFIMETRICS whose cjThis fits, and kerning pairs within the record.
bool font_resource_valid(const void* resource, ULONG size);

inline FontMetricHeader* font_header(void* resource) {
  return static_cast<FontMetricHeader*>(resource);
}
inline IFIMETRICS* font_metrics(void* resource) {
  return reinterpret_cast<IFIMETRICS*>(static_cast<BYTE*>(resource) +
                                       font_header(resource)->metricsOffset);
}

// A bitmap face: metrics stated for 300 dpi, rescaled for the device.
inline bool font_is_bitmap(const IFIMETRICS* ifi) {
  constexpr FLONG kBitmap = FM_INFO_TECH_BITMAP | FM_INFO_INTEGER_WIDTH;
  return (ifi->flInfo & kBitmap) == kBitmap;
}
