// Transform objects made by the engine: a 2x2 matrix and an offset, kept in
// double precision, applied forward (world to device) and backward.
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/pathobj.h"
#include "engine/xform_control.h"
#include "engine/xform_private.h"
#include "kernel/errors.h"

namespace {

// One heap record per created transform: `m` keeps the caller's values as given, for
// XFORMOBJ_iGetXform, and `d` holds the same six values as doubles for inversion and
// kl_matrix_apply.
struct Xform {
  XFORMOBJ xo{};  // first, so the XFORMOBJ* is the record's address
  XFORML m{};
  KlMatrix d{};
};

std::mutex g_xform_mutex;
// Addresses of live records, guarded by g_xform_mutex; a pointer is used as a record only once it
// is found here, so null, foreign or deleted objects are refused.
std::unordered_set<const Xform*> g_xforms;

const Xform* record_of(const XFORMOBJ* pxo) {
  auto* x = reinterpret_cast<const Xform*>(pxo);
  return pxo && g_xforms.count(x) ? x : nullptr;
}

// An off-diagonal term makes it GX_GENERAL whatever else holds, and a diagonal other than ones is
// GX_SCALE even with an offset: eM11 = 2, eM22 = 1, eDx = 5 gives GX_SCALE, while eM11 = eM22 = 1,
// eDx = 5 gives GX_OFFSET.
ULONG kind_of(const XFORML& m) {
  bool offset = m.eDx != 0 || m.eDy != 0;
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  return offset ? GX_OFFSET : GX_IDENTITY;
}

// std::round takes halves away from zero (2.5 to 3, -2.5 to -3); the negated range test also fails
// for NaN, so a NaN is refused.
bool to_long(double v, LONG* out) {
  double r = std::round(v);
  if (!(r >= std::numeric_limits<LONG>::min() && r <= std::numeric_limits<LONG>::max()))
    return false;
  *out = static_cast<LONG>(r);
  return true;
}

}  // namespace

bool kl_xform_matrix(const XFORMOBJ* pxo, KlMatrix* out) {
  std::lock_guard<std::mutex> lock(g_xform_mutex);
  const Xform* x = record_of(pxo);
  if (!x) return false;
  *out = x->d;
  return true;
}

// For row vectors, the inverse linear part is the adjugate over the determinant, and the inverse
// offset is minus the offset carried through it. E.g. scale 2 with dx 10: det 4, r.m11 = r.m22 =
// 0.5, r.dx = -5, so device x 30 maps back to 10. `out` may alias `m`, because r is written out
// only at the end.
bool kl_matrix_invert(const KlMatrix& m, KlMatrix* out) {
  double det = m.m11 * m.m22 - m.m12 * m.m21;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
  KlMatrix r{};
  r.m11 = m.m22 / det;
  r.m12 = -m.m12 / det;
  r.m21 = -m.m21 / det;
  r.m22 = m.m11 / det;
  r.dx = -(m.dx * r.m11 + m.dy * r.m21);
  r.dy = -(m.dx * r.m12 + m.dy * r.m22);
  *out = r;
  return true;
}

XFORMOBJ* kl_engine_create_xform(const XFORML* m) {
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (FLOATL v : {m->eM11, m->eM12, m->eM21, m->eM22, m->eDx, m->eDy})
    if (!std::isfinite(v)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  // Allocation comes only after validation, and the lock covers only the insertion; if that
  // throws, the unfiled record is freed.
  auto* x = new (std::nothrow) Xform;
  if (!x) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  x->m = *m;
  x->d = {m->eM11, m->eM12, m->eM21, m->eM22, m->eDx, m->eDy};
  std::lock_guard<std::mutex> lock(g_xform_mutex);
  try {
    g_xforms.insert(x);
  } catch (const std::bad_alloc&) {
    delete x;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &x->xo;
}

// A pointer never filed or already deleted is ignored, so a second delete does nothing; erasing
// and freeing under one lock keeps lookups from finding a freed record.
void kl_engine_delete_xform(XFORMOBJ* xform) {
  std::lock_guard<std::mutex> lock(g_xform_mutex);
  const Xform* x = record_of(xform);
  if (!x) return;
  g_xforms.erase(x);
  delete x;
}

extern "C" ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  std::lock_guard<std::mutex> lock(g_xform_mutex);
  const Xform* x = record_of(pxo);
  if (!x) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return DDI_ERROR;
  }
  if (pxform) *pxform = x->m;
  return kind_of(x->m);
}

extern "C" ULONG XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo) {
  XFORML m{};
  ULONG kind = XFORMOBJ_iGetXform(pxo, &m);
  if (kind != DDI_ERROR && pxfo) *pxfo = {m.eM11, m.eM12, m.eM21, m.eM22, m.eDx, m.eDy};
  return kind;
}

extern "C" BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                     PVOID pvOut) {
  KlMatrix m{};
  // Null arrays are allowed when cPoints is zero; modes above XF_INV_FXTOL are unknown.
  if (!kl_xform_matrix(pxo, &m) || (cPoints && (!pvIn || !pvOut)) || iMode > XF_INV_FXTOL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  if (inverse && !kl_matrix_invert(m, &m)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // 28.4 input is divided by 16, and 28.4 output is multiplied by 16. E.g. XF_INV_FXTOL with scale
  // 2: input 48 is 3.0 pixels, which is 1.5 in world units and rounds to 2.
  double in_scale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  double out_scale = iMode == XF_LTOFX ? 16.0 : 1.0;
  // POINTL and POINTFIX share a layout: two LONGs.
  const auto* in = static_cast<const LONG*>(pvIn);
  auto* out = static_cast<LONG*>(pvOut);
  // Both coordinates of a point are read before its output is written, so pvOut may equal pvIn;
  // when a point is out of range, the points before it are already written.
  for (ULONG i = 0; i < cPoints; ++i) {
    double x = in[2 * i] * in_scale, y = in[2 * i + 1] * in_scale;
    double tx = 0, ty = 0;
    kl_matrix_apply(m, x, y, &tx, &ty);
    LONG ox = 0, oy = 0;
    if (!to_long(tx * out_scale, &ox) || !to_long(ty * out_scale, &oy)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    out[2 * i] = ox;
    out[2 * i + 1] = oy;
  }
  return TRUE;
}
