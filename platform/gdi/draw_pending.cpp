// Text calls whose implementation is still to come: each fails with
// ERROR_CALL_NOT_IMPLEMENTED, so callers see a clean refusal. Remove a
// function here when its real one lands.
#include "gdi/gdi_draw.h"
#include "kernel/errors.h"

namespace {
BOOL refuse() {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
}  // namespace

extern "C" {
BOOL ExtTextOutW(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const INT*) { return refuse(); }
BOOL TextOutW(HDC, int, int, LPCWSTR, int) { return refuse(); }
BOOL GetTextExtentPoint32W(HDC, LPCWSTR, int, SIZE*) { return refuse(); }
BOOL GetTextMetricsW(HDC, TEXTMETRICW*) { return refuse(); }
BOOL GetCharWidth32W(HDC, UINT, UINT, INT*) { return refuse(); }
int GetTextFaceW(HDC, int, LPWSTR) { return refuse(), 0; }
int SetTextCharacterExtra(HDC, int) { return refuse(), static_cast<int>(0x80000000u); }
int GetTextCharacterExtra(HDC) { return refuse(), static_cast<int>(0x80000000u); }
}
