// Mapping modes, window and viewport, world transform, and the
// conversions between logical and device points.
//
// Device = page(world(logical)); the world transform applies in
// GM_ADVANCED only. The fixed modes measure a logical unit on paper, and
// their extents are taken per inch from LOGPIXELSX/Y so a unit maps
// exactly (MM_LOMETRIC: 254 units to LOGPIXELSX pixels), y pointing up.
// MM_ISOTROPIC starts from MM_LOMETRIC's extents and keeps a unit the same
// physical length on both axes by shrinking the viewport extent of the
// larger scale whenever an extent is set; MM_ANISOTROPIC keeps the extents
// it had. Extents change only in those two modes.
#include <cmath>
#include <cstdlib>

#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

// Logical units per inch of the fixed modes; 0 for the others.
LONG units_per_inch(int mode) {
  // These count logical units per inch. For example, 254 tenths of a millimetre make one inch in
  // MM_LOMETRIC, and 1440 twips make one inch in MM_TWIPS.
  switch (mode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    case MM_TWIPS: return 1440;
    default: return 0;
  }
}

bool scalable(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

// Each dim value is viewport extent / (window extent * dpi), which gives inches per logical unit.
// The axis with the larger value is scaled down to match the other; its sign is kept and its
// magnitude stays at least 1. With 96 dpi on both axes, window 100x100 and viewport 200x100, xdim
// = 2/96 and ydim = 1/96, so viewport cx becomes round(200 * 0.5) = 100.
void fix_isotropic(DeviceContext* dc) {
  DcState& s = dc->state;
  if (s.map_mode != MM_ISOTROPIC) return;
  const double xdim = std::fabs(static_cast<double>(s.viewport_ext.cx) / (s.window_ext.cx * double(dc_dpi_x(*dc))));
  const double ydim = std::fabs(static_cast<double>(s.viewport_ext.cy) / (s.window_ext.cy * double(dc_dpi_y(*dc))));
  if (xdim > ydim) {
    const LONG v = static_cast<LONG>(std::lround(std::abs(s.viewport_ext.cx) * ydim / xdim));
    s.viewport_ext.cx = (s.viewport_ext.cx < 0 ? -1 : 1) * std::max<LONG>(v, 1);
  } else if (ydim > xdim) {
    const LONG v = static_cast<LONG>(std::lround(std::abs(s.viewport_ext.cy) * xdim / ydim));
    s.viewport_ext.cy = (s.viewport_ext.cy < 0 ? -1 : 1) * std::max<LONG>(v, 1);
  }
}

// The old extent is reported even in a fixed mode, where the call returns TRUE without changing
// anything. Zero extents are refused because fix_isotropic divides by the window extent.
BOOL set_ext(HDC hdc, SIZE DcState::*field, int x, int y, SIZE* old) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.*field;
  if (!scalable(dc->state.map_mode)) return TRUE;
  if (x == 0 || y == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state.*field = SIZE{x, y};
  fix_isotropic(dc);
  return TRUE;
}

// The product is formed in long long so that extent * numerator cannot overflow, and the division
// truncates. For example, an extent of 100 with 1/3 gives 33. A result of 0, or one beyond
// 0x7FFFFFF on either axis, fails and leaves the extent as it was.
BOOL scale_ext(HDC hdc, SIZE DcState::*field, int xn, int xd, int yn, int yd, SIZE* old) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.*field;
  if (!scalable(dc->state.map_mode)) return TRUE;
  if (xd == 0 || yd == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SIZE e = dc->state.*field;
  const long long x = static_cast<long long>(e.cx) * xn / xd, y = static_cast<long long>(e.cy) * yn / yd;
  if (x == 0 || y == 0 || std::llabs(x) > 0x7FFFFFF || std::llabs(y) > 0x7FFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state.*field = SIZE{static_cast<LONG>(x), static_cast<LONG>(y)};
  fix_isotropic(dc);
  return TRUE;
}

BOOL set_org(HDC hdc, POINT DcState::*field, int x, int y, POINT* old, bool offset) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->state.*field;
  if (old) *old = p;
  // In offset mode the deltas are added to the old origin; otherwise the origin is replaced
  // outright.
  p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

template <typename T>
BOOL get_field(HDC hdc, T DcState::*field, T* out) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = dc->state.*field;
  return TRUE;
}

// Zero points with a null array succeed. DPtoLP fails with ERROR_INVALID_PARAMETER when the
// transform has no inverse, and then no point is changed.
BOOL convert(HDC hdc, POINT* pts, int count, bool to_device) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (count < 0 || (count > 0 && !pts)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Transform t = dc_transform(*dc);
  if (!to_device && !t.inverse(&t)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int i = 0; i < count; ++i) pts[i] = t.apply(pts[i]);
  return TRUE;
}

}  // namespace

extern "C" {

// The call is recorded before validation. MM_TEXT sets both extents to 1:1. A fixed mode sets the
// window to u units and the viewport to the dpi with a negative y, so y points up. For example,
// MM_LOMETRIC at 96 dpi maps 254 units to 96 pixels. MM_ISOTROPIC starts from MM_LOMETRIC unless
// it was already isotropic, and MM_ANISOTROPIC keeps its extents.
int SetMapMode(HDC hdc, int mode) {
  emf_record_value(hdc, emf::EMR_SETMAPMODE, static_cast<DWORD>(mode));
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DcState& s = dc->state;
  const int old = s.map_mode;
  s.map_mode = mode;
  if (mode == MM_TEXT) {
    s.window_ext = s.viewport_ext = SIZE{1, 1};
  } else if (const LONG u = units_per_inch(mode == MM_ISOTROPIC ? MM_LOMETRIC : mode);
             u && !(mode == MM_ISOTROPIC && old == MM_ISOTROPIC)) {
    if (mode != MM_ANISOTROPIC) {
      s.window_ext = SIZE{u, u};
      s.viewport_ext = SIZE{dc_dpi_x(*dc), -dc_dpi_y(*dc)};
    }
  }
  // This changes the extents only when the new mode is MM_ISOTROPIC.
  fix_isotropic(dc);
  return old;
}

int GetMapMode(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.map_mode : 0;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  emf_record_point(hdc, emf::EMR_SETWINDOWORGEX, x, y);
  return set_org(hdc, &DcState::window_org, x, y, old, false);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  emf_record_point(hdc, emf::EMR_SETVIEWPORTORGEX, x, y);
  return set_org(hdc, &DcState::viewport_org, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  return set_org(hdc, &DcState::window_org, x, y, old, true);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  return set_org(hdc, &DcState::viewport_org, x, y, old, true);
}
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  emf_record_point(hdc, emf::EMR_SETWINDOWEXTEX, x, y);
  return set_ext(hdc, &DcState::window_ext, x, y, old);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  emf_record_point(hdc, emf::EMR_SETVIEWPORTEXTEX, x, y);
  return set_ext(hdc, &DcState::viewport_ext, x, y, old);
}
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old) {
  return scale_ext(hdc, &DcState::window_ext, xn, xd, yn, yd, old);
}
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old) {
  return scale_ext(hdc, &DcState::viewport_ext, xn, xd, yn, yd, old);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* pt) { return get_field(hdc, &DcState::window_org, pt); }
BOOL GetWindowExtEx(HDC hdc, SIZE* size) { return get_field(hdc, &DcState::window_ext, size); }
BOOL GetViewportOrgEx(HDC hdc, POINT* pt) { return get_field(hdc, &DcState::viewport_org, pt); }
BOOL GetViewportExtEx(HDC hdc, SIZE* size) { return get_field(hdc, &DcState::viewport_ext, size); }

int SetGraphicsMode(HDC hdc, int mode) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  const Transform& w = dc->state.world;
  // The identity test uses exact comparison, so a product that comes out almost but not exactly
  // the identity still blocks GM_COMPATIBLE.
  const bool identity = w.m11 == 1 && w.m12 == 0 && w.m21 == 0 && w.m22 == 1 && w.dx == 0 && w.dy == 0;
  // Back to compatible mode only once the world transform is the identity.
  if ((mode != GM_COMPATIBLE && mode != GM_ADVANCED) || (mode == GM_COMPATIBLE && !identity)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The world transform is left as it is, so switching to GM_ADVANCED brings back whatever
  // transform was last set.
  const int old = dc->state.graphics_mode;
  dc->state.graphics_mode = mode;
  return old;
}

int GetGraphicsMode(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.graphics_mode : 0;
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
  emf_record_world(hdc, emf::EMR_SETWORLDTRANSFORM, xf, 0);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // The transform must be invertible, so DPtoLP can always undo it.
  if (!xf || dc->state.graphics_mode != GM_ADVANCED || !Transform::of(*xf).invertible()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state.world = Transform::of(*xf);
  return TRUE;
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode) {
  emf_record_world(hdc, emf::EMR_MODIFYWORLDTRANSFORM, xf, mode);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // xf may be null only with MWT_IDENTITY.
  if (dc->state.graphics_mode != GM_ADVANCED || (mode != MWT_IDENTITY && !xf)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Transform next;
  switch (mode) {
    case MWT_IDENTITY: break;
    // For MWT_LEFTMULTIPLY the product is Transform::of(*xf).then(world); MWT_RIGHTMULTIPLY forms
    // the same product in the opposite order.
    case MWT_LEFTMULTIPLY: next = Transform::of(*xf).then(dc->state.world); break;
    case MWT_RIGHTMULTIPLY: next = dc->state.world.then(Transform::of(*xf)); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  // A product that cannot be inverted is refused, and the world transform stays as it was.
  if (!next.invertible()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->state.world = next;
  return TRUE;
}

BOOL GetWorldTransform(HDC hdc, XFORM* xf) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!xf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *xf = dc->state.world.to_xform();
  return TRUE;
}

// Both convert in place through dc_transform, and DPtoLP uses its inverse.
BOOL LPtoDP(HDC hdc, POINT* pts, int count) { return convert(hdc, pts, count, true); }
BOOL DPtoLP(HDC hdc, POINT* pts, int count) { return convert(hdc, pts, count, false); }

}  // extern "C"
