// Conversions of ModelData lengths (1/18432 inch) used by the rendering
// core. The device-pixel rule works through 300 dpi so that every
// resolution of a page agrees with the others to the pixel.
#pragma once

#include <cstdint>

#include "kernel/windef.h"

inline LONG model_to_pixels(LONG u, LONG r) {
  std::int64_t at300 = static_cast<std::int64_t>(u) * 300 / 18432;
  switch (r) {
    case 300: return static_cast<LONG>(at300);
    case 600: return static_cast<LONG>(at300 * 2);
    case 1200: return static_cast<LONG>(at300 * 4);
    case 150: return static_cast<LONG>(at300 >> 1);
    case 75: return static_cast<LONG>(at300 >> 2);
    default: return static_cast<LONG>(static_cast<std::int64_t>(u) * r / 18432);
  }
}

inline LONG model_to_micrometres(LONG u) {
  return static_cast<LONG>(static_cast<std::int64_t>(u) * 25400 / 18432);
}
