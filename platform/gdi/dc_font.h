// The DC's font realised for its device: the selected LOGFONTW at the
// device's resolution through the DC's transform (in GM_COMPATIBLE the
// transform's scales alone, so text stays upright), kept until the font,
// the transform or the device changes. Recorded text holds the
// realisation it was measured with, so a later selection does not change
// a page being recorded. The engine measures in device pixels along the
// text's own axes; the conversions to logical units here divide by the
// transform's scale along each axis.
#pragma once

#include <memory>

#include "engine/font_realize.h"
#include "gdi/dc_private.h"

// The most characters one text call takes: beyond any line of a page, and
// small enough that no sum of advances overflows.
inline constexpr UINT kMaxTextChars = 0x10000;

struct DcFont {
  DcFont() = default;
  DcFont(const DcFont&) = delete;
  DcFont& operator=(const DcFont&) = delete;
  ~DcFont();
  LOGFONTW logical{};
  KlFontDevice device{};
  KlFont* font = nullptr;  // the engine's font, or null for a device face
  std::shared_ptr<struct DeviceFaceFont> device_face;  // gdi/device_font_map.h
  double scale_x = 1;  // device pixels per logical unit along the text
  double scale_y = 1;  // and across it

  LONG to_logical_x(LONG device_length) const;
  LONG to_logical_y(LONG device_length) const;
};

// The DC's realised font; null with the last error when no font can be
// realised.
std::shared_ptr<DcFont> dc_font(DeviceContext* dc);
