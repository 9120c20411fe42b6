// Recording a DC's figures as a path drawing.
#include "gdi/path_record.h"

#include <algorithm>
#include <cmath>

#include "engine/eng_path.h"
#include "engine/pathobj.h"
#include "gdi/path_command.h"
#include "kernel/errors.h"

// Copies the matrix and the offsets field for field; nothing is rescaled or rounded.
KlXform kl_xform_of(const Transform& t) { return KlXform{t.m11, t.m12, t.m21, t.m22, t.dx, t.dy}; }

KlShapeContext shape_context(const DeviceContext& dc) {
  // The graphics mode and arc direction are cast by value, so the DC's stored integers must match
  // the outline enums.
  return KlShapeContext{kl_xform_of(dc_transform(dc)), static_cast<KlGraphicsMode>(dc.state.graphics_mode),
                        static_cast<KlArcDirection>(dc.state.arc_direction)};
}

bool outline_done(KlOutlineResult r) {
  // An invalid result becomes ERROR_INVALID_PARAMETER; every other failing result becomes
  // ERROR_NOT_ENOUGH_MEMORY.
  if (r == KlOutlineResult::ok) return true;
  SetLastError(r == KlOutlineResult::invalid ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
  return false;
}

LONG dc_style_unit(const DeviceContext& dc) {
  // With no printer device, or a zero xStyleStep to divide by, a unit is 3 pixels; otherwise it is
  // the ratio, truncated and at least 1: 6 / 2 gives 3.
  if (!dc.printer || dc.printer->gdi.xStyleStep == 0) return 3;
  return std::max<LONG>(1, static_cast<LONG>(dc.printer->gdi.denStyleStep / dc.printer->gdi.xStyleStep));
}

bool record_figures(DeviceContext* dc, const KlGdiPath& figures, bool stroke, bool fill, int fill_mode) {
  // Nothing to draw counts as success and records no command.
  if (figures.empty()) return true;
  if (figures.points().size() > KL_PATH_MAX_POINTS) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const DcState& s = dc->state;
  PathCall c;
  c.points.reserve(figures.points().size());
  for (const KlFixPoint& p : figures.points()) c.points.push_back(POINTFIX{p.x, p.y});
  c.types.assign(figures.types().begin(), figures.types().end());
  c.stroke = stroke;
  c.fill = fill;
  // Without a stroke the pen stays the default invisible one, which also keeps the reach below at
  // one pixel.
  if (stroke)
    c.pen = pen_stroke_of(s.pen, dc_transform(*dc), s.graphics_mode == GM_ADVANCED, s.miter_limit, dc_style_unit(*dc));
  if (fill) c.brush = brush_spec_of(s.brush);
  c.rop2 = static_cast<ULONG>(s.rop2);
  c.opaque = s.bk_mode == OPAQUE;
  c.fill_mode = fill_mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  c.brush_org = s.brush_org;
  c.text = s.text_color;
  c.back = s.bk_color;
  c.clip = s.clip;
  // The pixels a stroke may reach: half the width, a miter's length more
  // at sharp joins, and a pixel of rounding.
  const RECT box = figures.bounds();
  double reach = 1;
  // A miter limit below 1.5, or any other join, counts as 1.5: a 10-pixel miter pen with limit 10
  // reaches 1 + 10 * 10 / 2 = 51 pixels, a round one 1 + 7.5 = 8.5, rounded up to 9 and capped at
  // the region coordinate limit.
  if (c.pen.visible && c.pen.geometric())
    reach += c.pen.device_width * std::max<double>(1.5, c.pen.join == JOIN_MITER ? c.pen.miter_limit : 1.5) / 2;
  const LONG r = static_cast<LONG>(std::min(std::ceil(reach), double(KlRegion::kCoordLimit)));
  c.bounds = RECTL{box.left - r, box.top - r, box.right + r, box.bottom + r};
  return dc_submit(dc, std::make_unique<PathCommand>(std::move(c)));
}
