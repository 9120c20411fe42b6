// Engine surfaces: creation of bitmaps and device surfaces, banding and
// device association, locking, deletion, and the host's query.
//
// A surface record holds the SURFOBJ that EngLockSurface hands out. The
// handle table owns records until EngDeleteSurface; the lock table holds a
// second reference per locked SURFOBJ, so a surface deleted while locked
// keeps its bits until the last EngUnlockSurface.
//
// Bitmap bits come from GlobalAlloc behind the Surface fault point, so both
// the Surface and the Memory points make creation fail cleanly.
#include <mutex>
#include <unordered_map>

#include "engine/device_control.h"
#include "engine/eng_surface.h"
#include "engine/object_table.h"
#include "engine/surface_format.h"
#include "engine/surface_query.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/memory.h"

namespace {

// cjBits is a ULONG: no bitmap may be larger.
constexpr ULONGLONG kMaxBitmapBytes = 0xFFFFFFFFull;

struct Surface {
  SURFOBJ so{};
  void* owned_bits = nullptr;  // GlobalAlloc block, or null for caller bits
  FLONG hooks = 0;
  bool banding = false;

  ~Surface() {
    if (owned_bits) GlobalFree(owned_bits);
  }
};

KlObjectTable<Surface>& surfaces() {
  static KlObjectTable<Surface> table(0x10000);
  return table;
}

struct LockEntry {
  std::shared_ptr<Surface> surface;
  ULONG count = 0;
};
std::mutex g_lock_mutex;
std::unordered_map<SURFOBJ*, LockEntry> g_locks;

std::shared_ptr<Surface> find_surface(HSURF hsurf) {
  auto s = surfaces().get(kl_engine_handle_value(hsurf));
  if (!s) SetLastError(ERROR_INVALID_HANDLE);
  return s;
}

// Files the record under a new handle and fills in its own handle.
HSURF publish(std::shared_ptr<Surface> surface) {
  Surface* raw = surface.get();
  ULONG_PTR value = surfaces().add(std::move(surface));
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  raw->so.hsurf = kl_engine_handle<HSURF>(value);
  raw->so.iUniq = static_cast<ULONG>(value);
  return raw->so.hsurf;
}

// Points the SURFOBJ at `bits` (lowest address) with `stride` bytes a row,
// top-down or bottom-up.
void lay_out_rows(SURFOBJ& so, BYTE* bits, ULONGLONG stride, bool top_down) {
  LONG height = so.sizlBitmap.cy;
  so.pvBits = bits;
  so.cjBits = static_cast<ULONG>(stride * static_cast<ULONGLONG>(height));
  if (top_down) {
    so.pvScan0 = bits;
    so.lDelta = static_cast<LONG>(stride);
  } else {
    so.pvScan0 = bits + stride * static_cast<ULONGLONG>(height - 1);
    so.lDelta = -static_cast<LONG>(stride);
  }
}

}  // namespace

extern "C" HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl,
                                   PVOID pvBits) {
  ULONG bits = kl_format_bits(iFormat);
  if (bits == 0 || sizl.cx <= 0 || sizl.cy <= 0 ||
      (pvBits && (lWidth <= 0 || static_cast<ULONGLONG>(lWidth) < kl_row_bytes_min(sizl.cx, bits)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ULONGLONG stride = pvBits ? static_cast<ULONGLONG>(lWidth) : kl_row_bytes_aligned(sizl.cx, bits);
  ULONGLONG total = stride * static_cast<ULONGLONG>(sizl.cy);
  if (total > kMaxBitmapBytes || stride > 0x7FFFFFFFull || KlFaultHit(KlFault::Surface)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto surface = kl_engine_new_object<Surface>();
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  BYTE* memory = static_cast<BYTE*>(pvBits);
  if (!memory) {
    UINT flags = (fl & BMF_NOZEROINIT) ? GMEM_FIXED : GPTR;
    memory = static_cast<BYTE*>(GlobalAlloc(flags, static_cast<SIZE_T>(total)));
    if (!memory) return nullptr;  // GlobalAlloc set the error
    surface->owned_bits = memory;
  }
  SURFOBJ& so = surface->so;
  so.sizlBitmap = sizl;
  so.iBitmapFormat = iFormat;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = static_cast<USHORT>(fl & (BMF_TOPDOWN | BMF_NOZEROINIT | BMF_DONTCACHE));
  lay_out_rows(so, memory, stride, (fl & BMF_TOPDOWN) != 0);
  return reinterpret_cast<HBITMAP>(publish(std::move(surface)));
}

extern "C" HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  if (sizl.cx <= 0 || sizl.cy <= 0 || kl_format_bits(iFormatCompat) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (KlFaultHit(KlFault::Surface)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto surface = kl_engine_new_object<Surface>();
  if (!surface) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SURFOBJ& so = surface->so;
  so.dhsurf = dhsurf;
  so.sizlBitmap = sizl;
  so.iBitmapFormat = iFormatCompat;
  so.iType = STYPE_DEVICE;
  return publish(std::move(surface));
}

extern "C" BOOL EngMarkBandingSurface(HSURF hsurf) {
  auto s = find_surface(hsurf);
  if (!s) return FALSE;
  s->banding = true;
  return TRUE;
}

extern "C" BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  auto s = find_surface(hsurf);
  KlDeviceInfo device{};
  if (!s || !kl_engine_device_info(hdev, &device)) return FALSE;
  s->hooks = flHooks;
  s->so.hdev = hdev;
  s->so.dhpdev = device.pdev;
  return TRUE;
}

extern "C" SURFOBJ* EngLockSurface(HSURF hsurf) {
  auto s = find_surface(hsurf);
  if (!s) return nullptr;
  std::lock_guard<std::mutex> lock(g_lock_mutex);
  try {
    LockEntry& entry = g_locks[&s->so];
    entry.surface = s;
    ++entry.count;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &s->so;
}

extern "C" void EngUnlockSurface(SURFOBJ* pso) {
  std::shared_ptr<Surface> last;  // released after the table lock
  std::lock_guard<std::mutex> lock(g_lock_mutex);
  auto it = g_locks.find(pso);
  if (it == g_locks.end()) return;
  if (--it->second.count == 0) {
    last = std::move(it->second.surface);
    g_locks.erase(it);
  }
}

extern "C" BOOL EngDeleteSurface(HSURF hsurf) {
  if (!surfaces().remove(kl_engine_handle_value(hsurf))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

bool kl_engine_surface_info(HSURF surface, KlSurfaceInfo* info) {
  auto s = find_surface(surface);
  if (!s) return false;
  if (info) {
    *info = {s->so.iType, s->so.iBitmapFormat, s->so.sizlBitmap, s->so.hdev,
             s->so.dhpdev, s->hooks, s->banding};
  }
  return true;
}
