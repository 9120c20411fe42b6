// Drawing calls whose implementation is still to come: each fails with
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
BOOL LineTo(HDC, int, int) { return refuse(); }
BOOL Polyline(HDC, const POINT*, int) { return refuse(); }
BOOL PolylineTo(HDC, const POINT*, DWORD) { return refuse(); }
BOOL PolyPolyline(HDC, const POINT*, const DWORD*, DWORD) { return refuse(); }
BOOL PolyBezier(HDC, const POINT*, DWORD) { return refuse(); }
BOOL PolyBezierTo(HDC, const POINT*, DWORD) { return refuse(); }
BOOL PolyDraw(HDC, const POINT*, const BYTE*, int) { return refuse(); }
BOOL Polygon(HDC, const POINT*, int) { return refuse(); }
BOOL PolyPolygon(HDC, const POINT*, const INT*, int) { return refuse(); }
BOOL Rectangle(HDC, int, int, int, int) { return refuse(); }
BOOL RoundRect(HDC, int, int, int, int, int, int) { return refuse(); }
BOOL Ellipse(HDC, int, int, int, int) { return refuse(); }
BOOL Arc(HDC, int, int, int, int, int, int, int, int) { return refuse(); }
BOOL ArcTo(HDC, int, int, int, int, int, int, int, int) { return refuse(); }
BOOL AngleArc(HDC, int, int, DWORD, float, float) { return refuse(); }
BOOL Chord(HDC, int, int, int, int, int, int, int, int) { return refuse(); }
BOOL Pie(HDC, int, int, int, int, int, int, int, int) { return refuse(); }
BOOL FillRect(HDC, const RECT*, HBRUSH) { return refuse(); }
BOOL FrameRect(HDC, const RECT*, HBRUSH) { return refuse(); }
COLORREF SetPixel(HDC, int, int, COLORREF) { return refuse(), CLR_INVALID; }
COLORREF GetPixel(HDC, int, int) { return refuse(), CLR_INVALID; }
BOOL BeginPath(HDC) { return refuse(); }
BOOL EndPath(HDC) { return refuse(); }
BOOL AbortPath(HDC) { return refuse(); }
BOOL CloseFigure(HDC) { return refuse(); }
BOOL StrokePath(HDC) { return refuse(); }
BOOL FillPath(HDC) { return refuse(); }
BOOL StrokeAndFillPath(HDC) { return refuse(); }
BOOL FlattenPath(HDC) { return refuse(); }
BOOL WidenPath(HDC) { return refuse(); }
BOOL SelectClipPath(HDC, int) { return refuse(); }
HRGN PathToRegion(HDC) { return refuse(), nullptr; }
int GetPath(HDC, POINT*, BYTE*, int) { return refuse(), -1; }
BOOL ExtTextOutW(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const INT*) { return refuse(); }
BOOL TextOutW(HDC, int, int, LPCWSTR, int) { return refuse(); }
BOOL GetTextExtentPoint32W(HDC, LPCWSTR, int, SIZE*) { return refuse(); }
BOOL GetTextMetricsW(HDC, TEXTMETRICW*) { return refuse(); }
BOOL GetCharWidth32W(HDC, UINT, UINT, INT*) { return refuse(); }
int GetTextFaceW(HDC, int, LPWSTR) { return refuse(), 0; }
int SetTextCharacterExtra(HDC, int) { return refuse(), static_cast<int>(0x80000000u); }
int GetTextCharacterExtra(HDC) { return refuse(), static_cast<int>(0x80000000u); }
}
