// Private to the engine: the pattern behind a brush, for drawing.
#pragma once

#include "engine/brushobj.h"
#include "engine/ddi_types.h"

struct KlBrushPattern {
  const SURFOBJ* pattern;
  XLATEOBJ* xlate;  // pattern values to target values; null: unchanged
};

// False for a null, solid or foreign brush.
bool kl_brush_pattern(const BRUSHOBJ* brush, KlBrushPattern* out);
