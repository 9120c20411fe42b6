// How the DC's pen strokes, as GDI hands it to a driver: the LINEATTRS
// (cosmetic or geometric, style, caps, joins, miter limit), the pen's
// colour as a brush, and the world-to-device transform a geometric width
// and style go through. Worked out when a call is recorded, so the
// recorded call keeps it whatever the application selects later.
//
// Rules kept here:
// - A pen made by CreatePen is cosmetic when its width is 0 or comes to
//   at most one device pixel through the transform; wider ones are
//   geometric with round ends and joins, and draw solid (the dashed styles
//   belong to thin pens). PS_INSIDEFRAME draws as PS_SOLID (the shapes
//   shrink their box for it).
// - Cosmetic styles are lengths in style units; a unit is the device's
//   denStyleStep / xStyleStep pixels (3 for a memory DC), and the engine
//   counts cosmetic styles in pixels, so the lengths go out in pixels.
//   PS_USERSTYLE entries of a cosmetic pen are style units too;
//   PS_ALTERNATE lights every other pixel.
// - Geometric styles are lengths in world units: the standard ones in
//   multiples of the pen's width, PS_USERSTYLE entries as given.
// - In GM_COMPATIBLE a geometric pen stays round: its width goes through
//   the transform's scale along x in both directions; in GM_ADVANCED
//   through the whole matrix.
#pragma once

#include <vector>

#include "engine/lineattrs.h"
#include "engine/xformobj.h"
#include "gdi/call_objects.h"
#include "gdi/transform.h"

struct PenStroke {
  bool visible = false;  // false for PS_NULL or a null brush: no stroke
  BrushSpec brush;
  FLONG fl = 0;  // LA_ bits
  ULONG join = JOIN_ROUND;
  ULONG cap = ENDCAP_ROUND;
  float width = 1;  // world units when geometric
  float miter_limit = 10;
  std::vector<FLOAT_LONG> style;
  XFORML xform{1, 0, 0, 1, 0, 0};  // world to device, without offsets
  double device_width = 1;         // the widest the stroke reaches, in pixels

  bool geometric() const { return (fl & LA_GEOMETRIC) != 0; }
  // The attributes, pointing into `style` (a copy the caller owns, since
  // a stroke advances its style state).
  LINEATTRS attrs(std::vector<FLOAT_LONG>* style_copy) const;
};

// The stroke of `pen` on a DC with the given transform, graphics mode,
// miter limit and pixels per style unit. A handle that is not a pen gives
// an invisible stroke.
PenStroke pen_stroke_of(HPEN pen, const Transform& xform, bool advanced, float miter_limit, LONG style_unit);
