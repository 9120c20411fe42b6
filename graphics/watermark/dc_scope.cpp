// DcScope (dc_scope.h).
#include "watermark/dc_scope.h"

#include "gdi/gdi.h"

// When SaveDC fails and returns 0, the context is left untouched and the destructor skips
// RestoreDC; otherwise RestoreDC(-1) pops the state saved here.
DcScope::DcScope(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {
  if (saved_ == 0) return;
  SetGraphicsMode(dc, GM_COMPATIBLE);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SelectClipRgn(dc, nullptr);
  SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
}

DcScope::~DcScope() {
  if (saved_ != 0) RestoreDC(dc_, -1);
}
