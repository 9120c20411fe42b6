// Device font objects: a FONTOBJ naming a driver face, with the transform
// GDI realised it at. Known objects are kept in a set, so a stray pointer
// is never taken for one.
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/device_font_control.h"
#include "kernel/errors.h"

namespace {

struct DeviceFont {
  FONTOBJ fo{};  // first, so the FONTOBJ* is the record's address
  XFORMOBJ* xform = nullptr;
};

std::mutex g_mutex;
std::unordered_set<const DeviceFont*> g_fonts;

DeviceFont* known(const FONTOBJ* pfo) {
  auto* f = reinterpret_cast<DeviceFont*>(const_cast<FONTOBJ*>(pfo));
  return pfo && g_fonts.count(f) ? f : nullptr;
}

}  // namespace

FONTOBJ* kl_engine_create_device_font(ULONG face, XFORMOBJ* xform) {
  auto* f = new (std::nothrow) DeviceFont;
  if (!f) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  f->fo.iFace = face;
  f->fo.flFontType = FO_TYPE_DEVICE;
  f->xform = xform;
  try {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fonts.insert(f);
  } catch (const std::bad_alloc&) {
    delete f;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &f->fo;
}

void kl_engine_delete_device_font(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceFont* f = known(pfo);
  if (!f) return;
  g_fonts.erase(f);
  delete f;
}

XFORMOBJ* kl_device_font_xform(const FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_mutex);
  DeviceFont* f = known(pfo);
  return f ? f->xform : nullptr;
}
