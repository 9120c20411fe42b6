// A bitmap the transfers draw in for the length of one call: created,
// locked, and deleted with its lock when it goes out of scope.
#pragma once

#include "engine/eng_surface.h"
#include "engine/winddi.h"

class ScratchBitmap {
 public:
  ScratchBitmap(LONG width, LONG height, ULONG format) {
    if (width <= 0 || height <= 0) return;
    handle_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{width, height}, 0, format, BMF_TOPDOWN, nullptr));
    if (handle_) so_ = EngLockSurface(handle_);
  }
  ~ScratchBitmap() {
    if (so_) EngUnlockSurface(so_);
    if (handle_) EngDeleteSurface(handle_);
  }
  ScratchBitmap(const ScratchBitmap&) = delete;
  ScratchBitmap& operator=(const ScratchBitmap&) = delete;

  SURFOBJ* so() const { return so_; }

 private:
  HSURF handle_ = nullptr;
  SURFOBJ* so_ = nullptr;
};
