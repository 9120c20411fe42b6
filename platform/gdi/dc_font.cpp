// Realising and caching the DC's font.
#include "gdi/dc_font.h"

#include <cmath>
#include <cstring>

#include "gdi/device_font_map.h"
#include "kernel/errors.h"

namespace {

// The device key a realisation is compared on: the DC's resolution and its logical-to-device
// transform. In GM_COMPATIBLE only the absolute axis scales are kept, so a flipped or mirrored
// mapping still gives upright, unmirrored text.
KlFontDevice device_of(const DeviceContext& dc) {
  const Transform t = dc_transform(dc);
  KlFontDevice d;
  d.dpi_x = dc_dpi_x(dc);
  d.dpi_y = dc_dpi_y(dc);
  if (dc.state.graphics_mode == GM_ADVANCED) {
    d.m11 = t.m11, d.m12 = t.m12, d.m21 = t.m21, d.m22 = t.m22;
  } else {
    d.m11 = std::fabs(t.m11), d.m12 = 0, d.m21 = 0, d.m22 = std::fabs(t.m22);
  }
  return d;
}

// Every field must match exactly; any change in resolution or transform means a new realisation.
bool same(const KlFontDevice& a, const KlFontDevice& b) {
  return a.dpi_x == b.dpi_x && a.dpi_y == b.dpi_y && a.m11 == b.m11 && a.m12 == b.m12 && a.m21 == b.m21 &&
         a.m22 == b.m22;
}

// A scale of zero or less returns the length unchanged. For example, 25 device pixels at a scale
// of 2.5 gives 10 logical units.
LONG divide(LONG v, double scale) { return scale > 0 ? static_cast<LONG>(std::lround(v / scale)) : v; }

}  // namespace

DcFont::~DcFont() {
  if (font) kl_font_release(font);
}

LONG DcFont::to_logical_x(LONG v) const { return divide(v, scale_x); }
LONG DcFont::to_logical_y(LONG v) const { return divide(v, scale_y); }

std::shared_ptr<DcFont> dc_font(DeviceContext* dc) {
  const auto* object = gdi_lookup_as<FontObject>(dc->state.font, GdiKind::Font);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const KlFontDevice device = device_of(*dc);
  // The cached font is reused only when the device key and the whole LOGFONTW match byte for byte.
  // A device face must also still belong to the printer's enabled device.
  if (dc->font && same(dc->font->device, device) &&
      std::memcmp(&dc->font->logical, &object->logical, sizeof(LOGFONTW)) == 0 &&
      (!dc->font->device_face || device_face_current(*dc->font->device_face, *dc)))
    return dc->font;
  auto f = std::make_shared<DcFont>();
  f->logical = object->logical;
  f->device = device;
  f->device_face = realize_device_face(dc, object->logical, device);
  // The engine's TrueType font is realised only when no device face matched, so a DcFont holds
  // exactly one of the two.
  if (!f->device_face) f->font = kl_font_realize(object->logical, device);
  if (!f->font && !f->device_face) return nullptr;
  // Each scale is the length of a row of the transform. For example, m11 = 3 and m12 = 4 give a
  // scale_x of 5.
  f->scale_x = std::hypot(device.m11, device.m12);
  f->scale_y = std::hypot(device.m21, device.m22);
  dc->font = f;
  return f;
}
