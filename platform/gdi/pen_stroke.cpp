// A pen's LINEATTRS, brush and transform, from its handle and the DC.
#include "gdi/pen_stroke.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "gdi/gdi_objects.h"

namespace {

// The standard styles: cosmetic ones in style units, geometric ones in
// pen widths. Indexed by PS_DASH .. PS_DASHDOTDOT.
struct StyleRow {
  LONG cosmetic[6];
  float geometric[6];
  // How many leading entries of each array form the style.
  ULONG count;
};
// Rows follow PS_DASH through PS_DASHDOTDOT, so those four constants must stay consecutive for the
// index kind - PS_DASH.
constexpr StyleRow kStyles[] = {
    {{6, 2}, {3, 1}, 2},                           // PS_DASH
    {{1, 1}, {1, 1}, 2},                           // PS_DOT
    {{3, 2, 1, 2}, {3, 1, 1, 1}, 4},               // PS_DASHDOT
    {{3, 1, 1, 1, 1, 1}, {3, 1, 1, 1, 1, 1}, 6},  // PS_DASHDOTDOT
};

const StyleRow* standard_style(DWORD kind) {
  // Any other kind, such as PS_SOLID, PS_USERSTYLE or PS_ALTERNATE, gives null, leaving the style
  // empty.
  return kind >= PS_DASH && kind <= PS_DASHDOTDOT ? &kStyles[kind - PS_DASH] : nullptr;
}

ULONG cap_of(DWORD style) {
  // PS_ENDCAP_ROUND and any unrecognised bits give a round cap; joins below work the same way.
  switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return ENDCAP_SQUARE;
    case PS_ENDCAP_FLAT: return ENDCAP_BUTT;
    default: return ENDCAP_ROUND;
  }
}

ULONG join_of(DWORD style) {
  switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return JOIN_BEVEL;
    case PS_JOIN_MITER: return JOIN_MITER;
    default: return JOIN_ROUND;
  }
}

void cosmetic(PenStroke* s, DWORD kind, std::span<const DWORD> user, LONG unit) {
  // A cosmetic stroke is always one pixel wide; PS_ALTERNATE sets only LA_ALTERNATE and leaves the
  // style empty.
  s->fl = 0;
  s->width = 1;
  s->device_width = 1;
  if (kind == PS_ALTERNATE) {
    s->fl |= LA_ALTERNATE;
    return;
  }
  if (kind == PS_USERSTYLE) {
    // User entries are clamped to 0x10000 before being scaled by the unit.
    for (DWORD d : user) s->style.push_back(FLOAT_LONG{.l = static_cast<LONG>(std::min<DWORD>(d, 0x10000)) * unit});
  } else if (const StyleRow* row = standard_style(kind)) {
    // Standard lengths scale by the unit: PS_DASH with a unit of 3 gives 18 and 6 pixels.
    for (ULONG i = 0; i < row->count; ++i) s->style.push_back(FLOAT_LONG{.l = row->cosmetic[i] * unit});
  }
  if (!s->style.empty()) s->fl |= LA_STYLED;
}

void geometric(PenStroke* s, DWORD kind, std::span<const DWORD> user, const Transform& x, bool advanced) {
  s->fl = LA_GEOMETRIC;
  // GM_ADVANCED keeps the whole matrix without translation; GM_COMPATIBLE uses the first row's
  // length as a uniform scale, so the pen stays round.
  if (advanced) {
    s->xform = XFORML{float(x.m11), float(x.m12), float(x.m21), float(x.m22), 0, 0};
  } else {
    const float scale = static_cast<float>(std::hypot(x.m11, x.m12));
    s->xform = XFORML{scale, 0, 0, scale, 0, 0};
  }
  // Width 4 under scale 2 in x and 3 in y reaches 12 pixels in GM_ADVANCED and 8 in GM_COMPATIBLE;
  // never less than 1.
  const double stretch = std::max(std::hypot(x.m11, x.m12), std::hypot(x.m21, x.m22));
  s->device_width = std::max(1.0, s->width * (advanced ? stretch : std::hypot(x.m11, x.m12)));
  if (kind == PS_USERSTYLE) {
    for (DWORD d : user) s->style.push_back(FLOAT_LONG{.e = static_cast<float>(d)});
  } else if (const StyleRow* row = standard_style(kind)) {
    // Standard entries are multiples of the width: PS_DASH at width 4 gives 12 and 4; user entries
    // above stay as given.
    for (ULONG i = 0; i < row->count; ++i) s->style.push_back(FLOAT_LONG{.e = row->geometric[i] * s->width});
  }
  if (!s->style.empty()) s->fl |= LA_STYLED;
}

}  // namespace

LINEATTRS PenStroke::attrs(std::vector<FLOAT_LONG>* style_copy) const {
  *style_copy = style;
  LINEATTRS la{};
  la.fl = fl;
  la.iJoin = join;
  la.iEndCap = cap;
  // The union members follow the pen type: floats for a geometric width and style state, a
  // one-pixel LONG width for a cosmetic one.
  if (geometric())
    la.elWidth.e = width;
  else
    la.elWidth.l = 1;
  la.eMiterLimit = miter_limit;
  la.cstyle = static_cast<ULONG>(style_copy->size());
  la.pstyle = style_copy->empty() ? nullptr : style_copy->data();
  if (geometric())
    la.elStyleState.e = 0;
  else
    la.elStyleState.l = 0;
  return la;
}

PenStroke pen_stroke_of(HPEN handle, const Transform& xform, bool advanced, float miter_limit, LONG style_unit) {
  PenStroke s;
  const auto* pen = gdi_lookup_as<PenObject>(handle, GdiKind::Pen);
  if (!pen) return s;
  const DWORD kind = pen->style & PS_STYLE_MASK;
  if (kind == PS_NULL || (pen->extended && pen->brush_style == BS_NULL)) return s;
  s.visible = true;
  s.miter_limit = miter_limit;
  // Only an extended hatched pen keeps its hatch; every other pen strokes with a solid brush of
  // its colour.
  s.brush.style = pen->extended && pen->brush_style == BS_HATCHED ? BS_HATCHED : BS_SOLID;
  s.brush.color = pen->color;
  s.brush.hatch = pen->hatch;
  const std::span<const DWORD> user(pen->user_style);
  if (pen->extended) {
    s.width = static_cast<float>(pen->width);
    s.cap = cap_of(pen->style);
    s.join = join_of(pen->style);
    if ((pen->style & PS_TYPE_MASK) == PS_GEOMETRIC)
      geometric(&s, kind, user, xform, advanced);
    else
      cosmetic(&s, kind, user, std::max<LONG>(style_unit, 1));
    return s;
  }
  // CreatePen: round ends and joins; thin pens cosmetic.
  s.width = static_cast<float>(pen->width);
  const double device = s.width * std::hypot(xform.m11, xform.m12);
  // Width is measured along x: width 1 at scale 1 is 1.0 pixel and stays cosmetic; width 2 becomes
  // a geometric solid pen, dropping its dash style.
  if (pen->width == 0 || device <= 1.0) {
    s.brush.style = BS_SOLID;
    cosmetic(&s, kind == PS_INSIDEFRAME ? PS_SOLID : kind, {}, std::max<LONG>(style_unit, 1));
  } else {
    geometric(&s, PS_SOLID, {}, xform, advanced);
  }
  return s;
}
