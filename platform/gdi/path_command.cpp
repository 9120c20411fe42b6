// Drawing a recorded path on a band or a bitmap.
#include "gdi/path_command.h"

#include <memory>

#include "engine/eng_path.h"
#include "engine/path_control.h"
#include "engine/xform_control.h"
#include "gdi/gdi_path.h"
#include "kernel/errors.h"

namespace {

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
using PathPtr = std::unique_ptr<PATHOBJ, PathDeleter>;
struct XformDeleter {
  void operator()(XFORMOBJ* x) const { kl_engine_delete_xform(x); }
};
using XformPtr = std::unique_ptr<XFORMOBJ, XformDeleter>;

// A path call the driver declines: FALSE with no error logged (the last
// error is cleared before each call), as Windows takes it, or with
// ERROR_CALL_NOT_IMPLEMENTED. FALSE with another error is a failure.
bool punted(BOOL ok) {
  if (ok) return false;
  const DWORD e = GetLastError();
  return e == ERROR_SUCCESS || e == ERROR_CALL_NOT_IMPLEMENTED;
}

// The driver is used only when there is a DDI table, the target sets the hook flag and the entry
// point exists.
bool hooked(const DrawTarget& t, FLONG hook, bool present) { return t.ddi && (t.hooks & hook) && present; }

// What one drawing needs beyond the path: its objects and the MIX.
struct Drawing {
  const DrawTarget& t;
  PATHOBJ* path;
  CLIPOBJ* clip;
  POINTL brush_org;
  MIX mix;
  FLONG fill_mode;
};

BOOL fill_path(const Drawing& d, PATHOBJ* path, BRUSHOBJ* brush, FLONG mode) {
  POINTL org = d.brush_org;
  // The last error is cleared first so punted can tell a silent decline. A declined call falls
  // through to the engine.
  SetLastError(ERROR_SUCCESS);
  if (hooked(d.t, HOOK_FILLPATH, d.t.ddi && d.t.ddi->FillPath)) {
    const BOOL ok = d.t.ddi->FillPath(d.t.so, path, d.clip, brush, &org, d.mix, mode);
    if (!punted(ok)) return ok;
  }
  return EngFillPath(d.t.so, path, d.clip, brush, &org, d.mix, mode);
}

// The geometric outline filled through the driver, as GDI serves a
// driver that strokes only cosmetic lines.
BOOL widen_and_fill(const Drawing& d, XFORMOBJ* xo, LINEATTRS* la, BRUSHOBJ* brush) {
  PathPtr wide(kl_engine_widen_path(d.path, xo, la));
  if (!wide) return FALSE;
  return fill_path(d, wide.get(), brush, FP_WINDINGMODE);
}

BOOL stroke_path(const Drawing& d, XFORMOBJ* xo, LINEATTRS* la, BRUSHOBJ* brush) {
  POINTL org = d.brush_org;
  SetLastError(ERROR_SUCCESS);
  // The driver strokes first. If it declines a geometric pen and can fill, the outline is widened
  // and filled in winding mode through it; otherwise the engine strokes.
  if (hooked(d.t, HOOK_STROKEPATH, d.t.ddi && d.t.ddi->StrokePath)) {
    const BOOL ok = d.t.ddi->StrokePath(d.t.so, d.path, d.clip, xo, brush, &org, la, d.mix);
    if (!punted(ok)) return ok;
    if ((la->fl & LA_GEOMETRIC) && hooked(d.t, HOOK_FILLPATH, d.t.ddi->FillPath))
      return widen_and_fill(d, xo, la, brush);
  }
  return EngStrokePath(d.t.so, d.path, d.clip, xo, brush, &org, la, d.mix);
}

BOOL stroke_and_fill(const Drawing& d, XFORMOBJ* xo, LINEATTRS* la, BRUSHOBJ* pen, BRUSHOBJ* brush) {
  POINTL org = d.brush_org;
  SetLastError(ERROR_SUCCESS);
  // With StrokeAndFill hooked, a decline falls to a separate fill then stroke. With neither fill
  // nor stroke hooked, the engine does both in one call. With only one of them hooked, the fill
  // and stroke run separately so each can reach its own hook.
  if (hooked(d.t, HOOK_STROKEANDFILLPATH, d.t.ddi && d.t.ddi->StrokeAndFillPath)) {
    const BOOL ok = d.t.ddi->StrokeAndFillPath(d.t.so, d.path, d.clip, xo, pen, la, brush, &org, d.mix, d.fill_mode);
    if (!punted(ok)) return ok;
  } else if (!d.t.ddi || !(d.t.hooks & (HOOK_FILLPATH | HOOK_STROKEPATH))) {
    return EngStrokeAndFillPath(d.t.so, d.path, d.clip, xo, pen, la, brush, &org, d.mix, d.fill_mode);
  }
  // The fill runs first, and the stroke only if the fill succeeded, so the outline is painted over
  // the interior.
  return fill_path(d, d.path, brush, d.fill_mode) && stroke_path(d, xo, la, pen);
}

}  // namespace

PATHOBJ* path_object_of(const std::vector<POINTFIX>& points, const std::vector<BYTE>& types, LONG dx, LONG dy) {
  PathPtr path(EngCreatePath());
  if (!path) return nullptr;
  // FIX is 28.4 fixed point, 16 units per pixel, so a target origin of 3 shifts every point by 48.
  const FIX fx = dx * 16, fy = dy * 16;
  size_t i = 0;
  while (i < points.size()) {
    // Consecutive points of one kind go to the engine in one call, and a move is always on its
    // own. A run stops after a point carrying the close flag: for lines with types line, line,
    // line|close, line, the first three form one polyline followed by a close, and the fourth
    // starts a new run.
    const BYTE kind = types[i] & ~KlGdiPath::kCloseFigure;
    size_t end = i + 1;
    if (kind != KlGdiPath::kMoveTo) {
      // A run of points of one kind, up to and including a close.
      while (end < points.size() && (types[end - 1] & KlGdiPath::kCloseFigure) == 0 &&
             (types[end] & ~KlGdiPath::kCloseFigure) == kind)
        ++end;
    }
    std::vector<POINTFIX> run(points.begin() + static_cast<std::ptrdiff_t>(i),
                              points.begin() + static_cast<std::ptrdiff_t>(end));
    for (POINTFIX& p : run) p = POINTFIX{p.x - fx, p.y - fy};
    const ULONG n = static_cast<ULONG>(run.size());
    BOOL ok = TRUE;
    if (kind == KlGdiPath::kMoveTo)
      ok = PATHOBJ_bMoveTo(path.get(), run[0]);
    else if (kind == KlGdiPath::kBezierTo)
      ok = PATHOBJ_bPolyBezierTo(path.get(), run.data(), n);
    else
      ok = PATHOBJ_bPolyLineTo(path.get(), run.data(), n);
    if (ok && (types[end - 1] & KlGdiPath::kCloseFigure)) ok = PATHOBJ_bCloseFigure(path.get());
    // A failing engine call returns null, and PathPtr deletes the partial path.
    if (!ok) return nullptr;
    i = end;
  }
  // Ownership passes to the caller, who must free the path with EngDeletePath.
  return path.release();
}

bool PathCommand::draw(const DrawTarget& t) const {
  const bool stroke = c_.stroke && c_.pen.visible;
  const bool fill = c_.fill && c_.brush.style != BS_NULL;
  // Nothing visible to draw counts as success.
  if (!stroke && !fill) return true;
  CallObjects o(t);
  if (!o.make_clip(c_.clip.get(), c_.bounds)) return false;
  // A clip with nothing of this drawing on the target is success without drawing.
  if (!o.clip()) return true;  // nothing of it here
  // The pen gets its own CallObjects, so the pen brush and the fill brush can exist side by side.
  CallObjects pen_objects(t);
  if (fill && !o.make_brush(c_.brush, c_.text, c_.back)) return false;
  if (stroke && !pen_objects.make_brush(c_.pen.brush, c_.text, c_.back)) return false;
  PathPtr path(path_object_of(c_.points, c_.types, t.origin.x, t.origin.y));
  if (!path) return false;
  XformPtr xo;
  if (stroke && c_.pen.geometric()) {
    xo.reset(kl_engine_create_xform(&c_.pen.xform));
    if (!xo) return false;
  }
  std::vector<FLOAT_LONG> style;
  LINEATTRS la = c_.pen.attrs(&style);
  // The MIX holds the foreground ROP2 in its low byte and the background in the next byte. The
  // background is the same ROP2 when opaque and R2_NOP otherwise, so R2_COPYPEN (13) opaque gives
  // 0x0D0D.
  const ULONG back_rop = c_.opaque ? c_.rop2 : R2_NOP;
  // The brush origin is moved into the target's coordinates by subtracting the target origin, just
  // as the points are.
  const Drawing d{t, path.get(), o.clip(), POINTL{c_.brush_org.x - t.origin.x, c_.brush_org.y - t.origin.y},
                  c_.rop2 | (back_rop << 8), c_.fill_mode};
  if (stroke && fill) return stroke_and_fill(d, xo.get(), &la, pen_objects.brush(), o.brush());
  if (fill) return fill_path(d, d.path, o.brush(), c_.fill_mode);
  return stroke_path(d, xo.get(), &la, pen_objects.brush());
}
