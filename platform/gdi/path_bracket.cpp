// The path bracket: BeginPath opens a path on the DC that the line and
// shape calls add their figures to instead of drawing; EndPath closes it;
// StrokePath, FillPath, StrokeAndFillPath, SelectClipPath and
// PathToRegion use it up; FlattenPath, WidenPath and GetPath work on it
// and keep it; AbortPath throws it away. A call that needs a closed path
// fails with ERROR_CAN_NOT_COMPLETE when there is none (no bracket, or
// one still open).
#include <cmath>
#include <memory>

#include "engine/path_control.h"
#include "engine/xform_control.h"
#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi_draw.h"
#include "gdi/path_command.h"
#include "gdi/path_record.h"
#include "kernel/errors.h"

namespace {

using PathState = DeviceContext::PathState;

// Returns the DC only when its path is closed. For an open bracket or none at all, it sets
// ERROR_CAN_NOT_COMPLETE and returns null. An unknown handle also returns null, but without
// setting that error.
DeviceContext* with_closed_path(HDC hdc) {
  DeviceContext* dc = dc_of(hdc);
  if (dc && dc->path_state != PathState::closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return nullptr;
  }
  return dc;
}

// Empties the figures and leaves the DC with no bracket. Consuming calls do this whether or not
// their own work succeeded.
void discard(DeviceContext* dc) {
  dc->path.clear();
  dc->path_state = PathState::none;
}

// The closed path is drawn through record_figures with the DC's current fill mode, then discarded
// even if drawing failed.
BOOL use_path(HDC hdc, bool stroke, bool fill) {
  DeviceContext* dc = with_closed_path(hdc);
  if (!dc) return FALSE;
  const bool ok = record_figures(dc, dc->path, stroke, fill, dc->state.poly_fill_mode);
  discard(dc);
  return ok ? TRUE : FALSE;
}

struct PathDeleter {
  void operator()(PATHOBJ* p) const { EngDeletePath(p); }
};
struct XformDeleter {
  void operator()(XFORMOBJ* x) const { kl_engine_delete_xform(x); }
};

KlFixPoint fix(const POINTFIX& p) { return KlFixPoint{p.x, p.y}; }

// An engine path read back into GDI's form.
bool read_path(PATHOBJ* ppo, KlGdiPath* out) {
  // The result is built locally and moved into *out only at the end, so a failed read leaves the
  // caller's path untouched.
  KlGdiPath path;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  for (BOOL more = TRUE; more;) {
    more = PATHOBJ_bEnum(ppo, &pd);
    ULONG i = 0;
    // A block that begins a subpath starts with a move to its first point. The remaining points
    // are read as curves in threes or as single line points, depending on the block's flags.
    if ((pd.flags & PD_BEGINSUBPATH) && pd.count > 0) path.move_to(fix(pd.pptfx[i++]));
    if (pd.flags & PD_BEZIERS) {
      for (; i + 2 < pd.count; i += 3)
        if (!path.bezier_to(fix(pd.pptfx[i]), fix(pd.pptfx[i + 1]), fix(pd.pptfx[i + 2]))) return false;
    } else {
      for (; i < pd.count; ++i)
        if (!path.line_to(fix(pd.pptfx[i]))) return false;
    }
    // A figure is closed only when the block both ends a subpath and asks for the close.
    if ((pd.flags & PD_ENDSUBPATH) && (pd.flags & PD_CLOSEFIGURE)) path.close_figure();
  }
  *out = std::move(path);
  return true;
}

}  // namespace

// MoveToEx inside a bracket starts the path's next figure there.
void dc_path_moved(DeviceContext* dc) {
  // Only an open bracket takes the move. The current position is mapped through the DC transform
  // into fixed-point device coordinates.
  if (dc->path_state != PathState::open) return;
  dc->path.move_to(kl_to_fix(kl_xform_of(dc_transform(*dc)),
                             KlPointD{double(dc->state.current_position.x), double(dc->state.current_position.y)}));
}

extern "C" {

BOOL BeginPath(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_BEGINPATH);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // Any earlier path, open or closed, is dropped, and the first figure starts at the current
  // position.
  dc->path.clear();
  dc->path_state = PathState::open;
  dc_path_moved(dc);
  return TRUE;
}

BOOL EndPath(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_ENDPATH);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (dc->path_state != PathState::open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  dc->path_state = PathState::closed;
  return TRUE;
}

BOOL AbortPath(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_ABORTPATH);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // Succeeds whether or not a bracket existed.
  discard(dc);
  return TRUE;
}

BOOL CloseFigure(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_CLOSEFIGURE);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (dc->path_state != PathState::open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  dc->path.close_figure();  // nothing to close is no failure
  return TRUE;
}

BOOL StrokePath(HDC hdc) {
  emf_record_path_use(hdc, emf::EMR_STROKEPATH);
  return use_path(hdc, true, false);
}
BOOL FillPath(HDC hdc) {
  emf_record_path_use(hdc, emf::EMR_FILLPATH);
  return use_path(hdc, false, true);
}
BOOL StrokeAndFillPath(HDC hdc) {
  emf_record_path_use(hdc, emf::EMR_STROKEANDFILLPATH);
  return use_path(hdc, true, true);
}

BOOL FlattenPath(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_FLATTENPATH);
  DeviceContext* dc = with_closed_path(hdc);
  if (!dc) return FALSE;
  // Curves become line segments in place, and the path stays closed and usable. A failure is
  // reported as lack of memory.
  if (!dc->path.flatten(0)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

BOOL WidenPath(HDC hdc) {
  emf_record_bare(hdc, emf::EMR_WIDENPATH);
  DeviceContext* dc = with_closed_path(hdc);
  if (!dc) return FALSE;
  const DcState& s = dc->state;
  const PenStroke pen =
      pen_stroke_of(s.pen, dc_transform(*dc), s.graphics_mode == GM_ADVANCED, s.miter_limit, dc_style_unit(*dc));
  if (!pen.visible || !pen.geometric()) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);  // only a geometric pen has an outline
    return FALSE;
  }
  // An empty path succeeds unchanged, after the pen check.
  if (dc->path.empty()) return TRUE;
  std::vector<POINTFIX> points;
  for (const KlFixPoint& p : dc->path.points()) points.push_back(POINTFIX{p.x, p.y});
  const std::vector<BYTE> types(dc->path.types().begin(), dc->path.types().end());
  // The path is copied into an engine path with no offset, widened with the pen's transform and
  // line attributes, and read back over dc->path. The bracket stays closed for further use.
  std::unique_ptr<PATHOBJ, PathDeleter> path(path_object_of(points, types, 0, 0));
  std::unique_ptr<XFORMOBJ, XformDeleter> xo(path ? kl_engine_create_xform(&pen.xform) : nullptr);
  if (!path || !xo) return FALSE;
  std::vector<FLOAT_LONG> style;
  const LINEATTRS la = pen.attrs(&style);
  std::unique_ptr<PATHOBJ, PathDeleter> wide(kl_engine_widen_path(path.get(), xo.get(), &la));
  if (!wide) return FALSE;
  if (!read_path(wide.get(), &dc->path)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}

BOOL SelectClipPath(HDC hdc, int mode) {
  emf_record_value(hdc, emf::EMR_SELECTCLIPPATH, static_cast<DWORD>(mode));
  // The mode is checked after recording. The parameter error is set only when the handle is a DC.
  if (mode < RGN_AND || mode > RGN_COPY) {
    if (dc_of(hdc)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // PathToRegion consumes the path. The region it returns is only needed for the selection and is
  // deleted right after.
  HRGN rgn = PathToRegion(hdc);
  if (!rgn) return FALSE;
  const int r = ExtSelectClipRgn(hdc, rgn, mode);
  DeleteObject(rgn);
  return r != RGN_ERROR ? TRUE : FALSE;
}

HRGN PathToRegion(HDC hdc) {
  DeviceContext* dc = with_closed_path(hdc);
  if (!dc) return nullptr;
  Region region;
  const bool ok = dc->path.to_region(static_cast<KlFillMode>(dc->state.poly_fill_mode), &region);
  // The path is used up even when the conversion fails.
  discard(dc);
  if (!ok) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto object = std::make_unique<RegionObject>();
  object->region = std::move(region);
  return static_cast<HRGN>(gdi_insert(std::unique_ptr<GdiObject>(std::move(object))));
}

int GetPath(HDC hdc, POINT* pts, BYTE* types, int count) {
  DeviceContext* dc = with_closed_path(hdc);
  if (!dc) return -1;
  const auto points = dc->path.points();
  const int n = static_cast<int>(points.size());
  // A count of 0 only asks for the number of points, and the pointers are not checked.
  if (count == 0) return n;
  if (count < n || !pts || !types) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  KlXform inverse{};
  // Stored points are device fixed-point values, so they are mapped back through the inverse
  // transform and rounded half away from zero, e.g. 10.5 gives 11 and -10.5 gives -11. A transform
  // that cannot be inverted fails the call.
  if (!kl_xform_invert(kl_xform_of(dc_transform(*dc)), &inverse)) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    const KlPointD p = kl_fix_to_logical(inverse, points[static_cast<size_t>(i)]);
    pts[i] = POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    types[i] = dc->path.types()[static_cast<size_t>(i)];
  }
  return n;
}

}  // extern "C"
