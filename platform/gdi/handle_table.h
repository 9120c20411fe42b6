// GDI's handle table: every device context, pen, brush, font, bitmap and
// region lives here under a handle value that is never reused while the
// process runs, so a stale handle is recognised as bad. Stock objects are
// made on first use and cannot be deleted. An object selected into a
// device context is deleted only when it is no longer selected anywhere
// (DeleteObject then fails, as on Windows).
#pragma once

#include <memory>

#include "gdi/gdi_types.h"
#include "kernel/windef.h"

enum class GdiKind { Dc, Pen, Brush, Font, Bitmap, Region };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  GdiKind kind;
  bool stock = false;
  int selected = 0;  // device contexts (and their saved states) holding it
};

// The handle of a new object; null with ERROR_NOT_ENOUGH_MEMORY.
HANDLE gdi_insert(std::unique_ptr<GdiObject> object);
// The live object of that kind behind a handle, else null (no last error
// set: callers choose theirs).
GdiObject* gdi_lookup(HANDLE handle);
template <typename T>
T* gdi_lookup_as(HANDLE handle, GdiKind kind) {
  GdiObject* o = gdi_lookup(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
// The handle of a live object (its address is known to the table).
HANDLE gdi_handle_of(const GdiObject* object);
// Removes and destroys the object; false for an unknown handle.
bool gdi_erase(HANDLE handle);
