// The DC's simple attributes: colours, modes, alignment, brush origin,
// current position, arc direction, miter limit, colour adjustment. Each
// setter returns the previous value, or the error value with
// ERROR_INVALID_PARAMETER for a value outside its range.
#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

// Sets an int attribute within [lo, hi]; 0 on failure, as GDI does.
int set_int(HDC hdc, int DcState::*field, int value, int lo, int hi) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (value < lo || value > hi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int old = dc->state.*field;
  dc->state.*field = value;
  return old;
}

// Gives 0 for a bad handle.
int get_int(HDC hdc, int DcState::*field) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.*field : 0;
}

// Any colour is accepted, but only its RGB bytes are kept, so 0x01FF0000 is stored and read back
// as 0x00FF0000.
COLORREF set_color(HDC hdc, COLORREF DcState::*field, COLORREF value) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->state.*field;
  dc->state.*field = value & 0x00FFFFFF;
  return old;
}

// The previous point is written out only when old is given.
BOOL set_point(HDC hdc, POINT DcState::*field, int x, int y, POINT* old) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.*field;
  dc->state.*field = POINT{x, y};
  return TRUE;
}

BOOL get_point(HDC hdc, POINT DcState::*field, POINT* out) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // Unlike set_point, the output pointer is required.
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = dc->state.*field;
  return TRUE;
}

}  // namespace

extern "C" {

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  // Each setter hands the call to the metafile recorder first, then updates the DC.
  emf_record_value(hdc, emf::EMR_SETTEXTCOLOR, c);
  return set_color(hdc, &DcState::text_color, c);
}
COLORREF GetTextColor(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.text_color : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  emf_record_value(hdc, emf::EMR_SETBKCOLOR, c);
  return set_color(hdc, &DcState::bk_color, c);
}
COLORREF GetBkColor(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.bk_color : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  emf_record_value(hdc, emf::EMR_SETBKMODE, static_cast<DWORD>(mode));
  // Accepts 1 (TRANSPARENT) and 2 (OPAQUE); SetBkMode(hdc, 0) returns 0 with
  // ERROR_INVALID_PARAMETER and leaves the mode unchanged.
  return set_int(hdc, &DcState::bk_mode, mode, TRANSPARENT, OPAQUE);
}
int GetBkMode(HDC hdc) { return get_int(hdc, &DcState::bk_mode); }
int SetROP2(HDC hdc, int rop2) {
  emf_record_value(hdc, emf::EMR_SETROP2, static_cast<DWORD>(rop2));
  // All sixteen binary raster operations, R2_BLACK through R2_WHITE, are accepted.
  return set_int(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE);
}
int GetROP2(HDC hdc) { return get_int(hdc, &DcState::rop2); }
int SetPolyFillMode(HDC hdc, int mode) {
  emf_record_value(hdc, emf::EMR_SETPOLYFILLMODE, static_cast<DWORD>(mode));
  // Only ALTERNATE and WINDING are accepted.
  return set_int(hdc, &DcState::poly_fill_mode, mode, ALTERNATE, WINDING);
}
int GetPolyFillMode(HDC hdc) { return get_int(hdc, &DcState::poly_fill_mode); }
int SetStretchBltMode(HDC hdc, int mode) {
  emf_record_value(hdc, emf::EMR_SETSTRETCHBLTMODE, static_cast<DWORD>(mode));
  // Accepts the four stretch modes from STRETCH_ANDSCANS to STRETCH_HALFTONE.
  return set_int(hdc, &DcState::stretch_mode, mode, STRETCH_ANDSCANS, STRETCH_HALFTONE);
}
int GetStretchBltMode(HDC hdc) { return get_int(hdc, &DcState::stretch_mode); }
int SetArcDirection(HDC hdc, int dir) {
  emf_record_value(hdc, emf::EMR_SETARCDIRECTION, static_cast<DWORD>(dir));
  // Only the two arc directions are accepted.
  return set_int(hdc, &DcState::arc_direction, dir, AD_COUNTERCLOCKWISE, AD_CLOCKWISE);
}
int GetArcDirection(HDC hdc) { return get_int(hdc, &DcState::arc_direction); }

UINT SetTextAlign(HDC hdc, UINT align) {
  emf_record_value(hdc, emf::EMR_SETTEXTALIGN, align);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return GDI_ERROR_UINT;
  const UINT old = dc->state.text_align;
  // Bits outside TA_MASK are dropped, while the old value is returned as it was stored.
  dc->state.text_align = align & TA_MASK;
  return old;
}
UINT GetTextAlign(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.text_align : GDI_ERROR_UINT;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
  emf_record_point(hdc, emf::EMR_SETBRUSHORGEX, x, y);
  return set_point(hdc, &DcState::brush_org, x, y, old);
}
BOOL GetBrushOrgEx(HDC hdc, POINT* pt) { return get_point(hdc, &DcState::brush_org, pt); }
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  emf_record_point(hdc, emf::EMR_MOVETOEX, x, y);
  if (!set_point(hdc, &DcState::current_position, x, y, old)) return FALSE;
  // The path code is told of the move only after the point is set; a failed set skips it.
  dc_path_moved(dc_of(hdc));
  return TRUE;
}
BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) { return get_point(hdc, &DcState::current_position, pt); }

BOOL SetMiterLimit(HDC hdc, float limit, float* old) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // Written as a negation so that NaN fails too: 0.5 and NaN are rejected, while 1.0 is accepted.
  if (!(limit >= 1.0f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (old) *old = dc->state.miter_limit;
  dc->state.miter_limit = limit;
  return TRUE;
}
BOOL GetMiterLimit(HDC hdc, float* limit) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // A null output is allowed and still returns TRUE.
  if (limit) *limit = dc->state.miter_limit;
  return TRUE;
}

BOOL SetColorAdjustment(HDC hdc, const COLORADJUSTMENT* ca) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  // caSize must match the struct, and every field is range-checked: gammas 2500 to 65000,
  // reference black up to 4000, reference white 6000 to 10000, the four colour controls -100 to
  // 100, and the illuminant index up to 8.
  const bool ok = ca && ca->caSize == sizeof(COLORADJUSTMENT) && ca->caRedGamma >= 2500 && ca->caRedGamma <= 65000 &&
                  ca->caGreenGamma >= 2500 && ca->caGreenGamma <= 65000 && ca->caBlueGamma >= 2500 &&
                  ca->caBlueGamma <= 65000 && ca->caReferenceBlack <= 4000 && ca->caReferenceWhite >= 6000 &&
                  ca->caReferenceWhite <= 10000 && ca->caContrast >= -100 && ca->caContrast <= 100 &&
                  ca->caBrightness >= -100 && ca->caBrightness <= 100 && ca->caColorfulness >= -100 &&
                  ca->caColorfulness <= 100 && ca->caRedGreenTint >= -100 && ca->caRedGreenTint <= 100 &&
                  ca->caIlluminantIndex <= 8;
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Nothing is stored unless every field passes.
  dc->state.color_adjustment = *ca;
  return TRUE;
}
BOOL GetColorAdjustment(HDC hdc, COLORADJUSTMENT* ca) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!ca) {
    // Unlike GetMiterLimit, a null output fails here.
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *ca = dc->state.color_adjustment;
  return TRUE;
}

}  // extern "C"
