// The device-context set-up around each watermark or stamp drawing, undone
// when the scope ends: SaveDC; compatible graphics mode; MM_TEXT with both
// origins at 0; no clipping region (the application's is removed);
// left-top alignment without current-position updates; then RestoreDC(-1).
#pragma once

#include "kernel/windef.h"

class DcScope {
 public:
  explicit DcScope(HDC dc);
  ~DcScope();
  DcScope(const DcScope&) = delete;
  DcScope& operator=(const DcScope&) = delete;
  bool ready() const { return saved_ != 0; }

 private:
  HDC dc_;
  int saved_;
};
