// Font objects and their transforms as the engine makes them. Each record
// keeps the public object first, so its address is the record's; a set of
// live records tells the engine's own objects from foreign ones.
#include <cmath>
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/font_xform_control.h"
#include "kernel/errors.h"

namespace {

// Keeps the public XFORMOBJ first so that its address is the record's own address, and
// known<Xform> can cast that address straight back. The four doubles hold the floats given at
// creation and map notional (x, y) to (m11 x + m21 y, m12 x + m22 y).
struct Xform {
  XFORMOBJ xo{};
  double m11, m12, m21, m22;
};

// Has the same public-first layout as Xform. The transform is only pointed to, not owned, so
// deleting the font leaves the transform alive.
struct Font {
  FONTOBJ fo{};
  XFORMOBJ* xform;
};

// g_mutex guards g_objects, which is the one set that both kinds of record are registered in.
std::mutex g_mutex;
std::unordered_set<const void*> g_objects;

// On a failed insert the record is deleted and null is returned, so a caller can never hand out an
// object that known() would then refuse.
template <typename T>
T* publish(T* record) {
  std::lock_guard<std::mutex> lock(g_mutex);
  try {
    g_objects.insert(record);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return record;
}

// Only a registered address comes back. A foreign pointer, a deleted one or null yields null.
template <typename T>
T* known(const void* p) {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_objects.count(p) ? static_cast<T*>(const_cast<void*>(p)) : nullptr;
}

// A null record, meaning known() failed, is a no-op. The record is unregistered under the lock and
// freed after the lock is released.
template <typename T>
void retire(T* record) {
  if (!record) return;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_objects.erase(record);
  }
  delete record;
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
LONG round_to_long(double v) { return static_cast<LONG>(std::lround(v)); }

}  // namespace

XFORMOBJ* kl_engine_create_xform(float m11, float m12, float m21, float m22) {
  auto* x = new (std::nothrow) Xform{{}, m11, m12, m21, m22};
  if (!x) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  x = publish(x);
  return x ? &x->xo : nullptr;
}

// A pointer the engine did not make is ignored.
void kl_engine_delete_xform(XFORMOBJ* pxo) { retire(known<Xform>(pxo)); }

FONTOBJ* kl_engine_create_font(ULONG face, XFORMOBJ* xform) {
  auto* f = new (std::nothrow) Font{{}, xform};
  if (!f) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  f->fo.iFace = face;
  f->fo.flFontType = FO_TYPE_DEVICE;
  f = publish(f);
  return f ? &f->fo : nullptr;
}

void kl_engine_delete_font(FONTOBJ* pfo) { retire(known<Font>(pfo)); }

extern "C" XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  Font* f = known<Font>(pfo);
  if (!f || !f->xform) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return f->xform;
}

// Only modes up to XF_INV_FXTOL are accepted. Null buffers are allowed when cPoints is 0.
extern "C" BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn,
                                     PVOID pvOut) {
  Xform* x = known<Xform>(pxo);
  if (!x || iMode > XF_INV_FXTOL || (cPoints && (!pvIn || !pvOut))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double a = x->m11, b = x->m12, c = x->m21, d = x->m22;
  const bool inverse = iMode == XF_INV_LTOL || iMode == XF_INV_FXTOL;
  // The inverse is the adjugate over the determinant. For example, (m11, m12, m21, m22) = (2, 0,
  // 0, 4) inverts to (0.5, 0, 0, 0.25). A singular matrix fails instead.
  if (inverse) {
    const double det = a * d - b * c;
    if (det == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    a = ia, b = ib, c = ic, d = id;
  }
  // FIX has 16 units a pixel. For example, XF_LTOFX with m11 = 2 takes x = 3 to 6 pixels, which is
  // 96. XF_INV_FXTOL first divides its input by 16.
  const double inScale = iMode == XF_INV_FXTOL ? 1.0 / 16 : 1.0;
  const double outScale = iMode == XF_LTOFX ? 16.0 : 1.0;
  const auto* in = static_cast<const POINTL*>(pvIn);
  auto* out = static_cast<POINTL*>(pvOut);
  for (ULONG i = 0; i < cPoints; ++i) {
    // Both inputs are read before out[i] is written, so pvIn and pvOut may be the same buffer.
    const double px = in[i].x * inScale, py = in[i].y * inScale;
    out[i] = {round_to_long((a * px + c * py) * outScale),
              round_to_long((b * px + d * py) * outScale)};
  }
  return TRUE;
}
