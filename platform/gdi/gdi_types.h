// The records and codes of GDI's application interface: object handles,
// logical pens and brushes, bitmaps and DIB headers, world transforms,
// document information, device capability indices, raster operations and
// the DC attribute codes. Stored or shared records keep the Windows x64
// layout, checked with static_assert. The functions are in gdi/gdi.h.
#pragma once

#include <cstddef>

#include "engine/brushobj.h"
#include "engine/eng_path.h"
#include "engine/wingdi.h"
#include "gdi/region_data.h"
#include "kernel/windef.h"

using HGDIOBJ = void*;
using HPEN = struct HPEN__*;
using HBRUSH = struct HBRUSH__*;
using HRGN = struct HRGN__*;

// All bits set, read as an int: -1. GDI_ERROR_UINT at 385 holds the same bits for calls that
// return UINT.
constexpr int GDI_ERROR_INT = static_cast<int>(0xFFFFFFFF);
// -1 is widened through LONG_PTR, so every bit of the pointer is set on x64. That makes this error
// value distinct from a null handle, which a call can return for a different failure.
inline HGDIOBJ const HGDI_ERROR = reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(-1));
// RGB() never sets the top byte, so no colour it builds can equal this value with all four bytes
// set.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Red goes in the low byte, green in the next and blue in the third, with the top byte left zero.
// For example, RGB(1, 2, 3) is 0x00030201.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// These three undo RGB by taking one byte each and ignoring the top byte. For 0x00030201,
// GetRValue gives 1, GetGValue 2 and GetBValue 3.
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Object types (GetObjectType, GetCurrentObject).
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_DC = 3;
constexpr UINT OBJ_PAL = 5;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;
constexpr UINT OBJ_MEMDC = 10;
constexpr UINT OBJ_EXTPEN = 11;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// An alias that shares NULL_BRUSH's stock index, so either name selects the same object.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Pen styles (CreatePen, ExtCreatePen).
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_USERSTYLE = 7;
constexpr UINT PS_ALTERNATE = 8;
// A pen style is an OR of one value from each field: line style in bits 0-3, end cap in bits 8-11,
// join in bits 12-15 and type in bits 16-19. For example, PS_GEOMETRIC | PS_JOIN_MITER |
// PS_ENDCAP_FLAT | PS_DASH is 0x00012201, and masking it with PS_STYLE_MASK gives back PS_DASH.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
// Round caps and round joins are zero, so a style that sets neither field gets them by default.
constexpr UINT PS_ENDCAP_ROUND = 0x00000000;
constexpr UINT PS_ENDCAP_SQUARE = 0x00000100;
constexpr UINT PS_ENDCAP_FLAT = 0x00000200;
constexpr UINT PS_ENDCAP_MASK = 0x00000F00;
constexpr UINT PS_JOIN_ROUND = 0x00000000;
constexpr UINT PS_JOIN_BEVEL = 0x00001000;
constexpr UINT PS_JOIN_MITER = 0x00002000;
constexpr UINT PS_JOIN_MASK = 0x0000F000;
constexpr UINT PS_COSMETIC = 0x00000000;
constexpr UINT PS_GEOMETRIC = 0x00010000;
constexpr UINT PS_TYPE_MASK = 0x000F0000;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
// An alias of BS_NULL, so either value describes a brush that paints nothing.
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;
constexpr UINT BS_DIBPATTERNPT = 6;

// DIB colour table usage.
constexpr UINT DIB_RGB_COLORS = 0;
// With DIB_PAL_COLORS, a DIB's colour table holds 16-bit indices into the selected palette instead
// of RGBQUAD entries.
constexpr UINT DIB_PAL_COLORS = 1;

// POINT is two LONGs, so the width sits at offset 4, the colour at 12, and the record is 16 bytes
// with no padding.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;  // x is the width, y unused
  COLORREF lopnColor;
};
static_assert(offsetof(LOGPEN, lopnWidth) == 4);
static_assert(offsetof(LOGPEN, lopnColor) == 12);
static_assert(sizeof(LOGPEN) == 16);

// lbHatch is pointer-sized, so on x64 it falls at offset 8, right after the two 4-byte fields, for
// 16 bytes in all.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};
static_assert(offsetof(LOGBRUSH, lbHatch) == 8);
static_assert(sizeof(LOGBRUSH) == 16);

// The first four 4-byte fields end at 16, where the pointer-sized elpHatch starts. The style
// entries follow elpNumEntries at offset 28, so a pen with n entries needs 28 + 4n bytes, although
// the struct declares only one entry.
struct EXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
};
static_assert(offsetof(EXTLOGPEN, elpHatch) == 16);
static_assert(offsetof(EXTLOGPEN, elpNumEntries) == 24);
static_assert(offsetof(EXTLOGPEN, elpStyleEntry) == 28);

// The byte order is blue, green, red, the reverse of COLORREF's red-first order. Copying a colour
// between the two forms needs a swap of red and blue.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

constexpr DWORD BI_RGB = 0;
// With BI_BITFIELDS, three DWORD colour masks follow the header; DIBSECTION keeps them in
// dsBitfields.
constexpr DWORD BI_BITFIELDS = 3;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  // For BI_RGB this size may be zero, in which case the image size comes from width, height and
  // bit count.
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(offsetof(BITMAPINFOHEADER, biHeight) == 8);
static_assert(offsetof(BITMAPINFOHEADER, biPlanes) == 12);
static_assert(offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biSizeImage) == 20);
static_assert(offsetof(BITMAPINFOHEADER, biXPelsPerMeter) == 24);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(offsetof(BITMAPINFOHEADER, biClrImportant) == 36);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The colour table starts right after the 40-byte header. It holds as many entries as biClrUsed or
// the bit depth calls for, not the single entry declared here.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(offsetof(BITMAPINFO, bmiColors) == 40);

// Four LONGs and two WORDs take 20 bytes. Four bytes of padding then align the bits pointer to
// offset 24, and the record is 32 bytes.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};
static_assert(offsetof(BITMAP, bmBits) == 24);
static_assert(sizeof(BITMAP) == 32);

// The 32-byte BITMAP is followed by the 40-byte header (ending at 72) and three masks (ending at
// 84). Four bytes of padding place the section handle at 88, dsOffset lands at 96, and the struct
// pads out to 104.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};
static_assert(offsetof(DIBSECTION, dsBmih) == 32);
static_assert(offsetof(DIBSECTION, dshSection) == 88);
static_assert(sizeof(DIBSECTION) == 104);

// These are floats, while KlXform in gdi_path.h uses doubles. The mapping is the same: x' = x*eM11
// + y*eM21 + eDx, and y' = x*eM12 + y*eM22 + eDy.
struct XFORM {
  float eM11;
  float eM12;
  float eM21;
  float eM22;
  float eDx;
  float eDy;
};
static_assert(offsetof(XFORM, eDx) == 16);
static_assert(sizeof(XFORM) == 24);

// cbSize is followed by 4 bytes of padding, so the three pointers sit at 8, 16 and 24, fwType sits
// at 32, and tail padding brings the record to 40.
struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;  // a file for the job's bytes in place of the port
  LPCWSTR lpszDatatype;
  DWORD fwType;
};
static_assert(offsetof(DOCINFOW, lpszDocName) == 8);
static_assert(sizeof(DOCINFOW) == 40);

// Raster operations (ROP3 codes as GDI takes them; SRCCOPY and SRCAND are
// with the engine's records).
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// SetROP2 mixes: the R2_ codes of engine/eng_path.h, which a MIX carries.

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

constexpr int GM_COMPATIBLE = 1;
// SetWorldTransform and ModifyWorldTransform refuse to work unless the DC is in GM_ADVANCED.
constexpr int GM_ADVANCED = 2;

// These are ModifyWorldTransform's modes; any other value fails with ERROR_INVALID_PARAMETER.
constexpr DWORD MWT_IDENTITY = 1;
constexpr DWORD MWT_LEFTMULTIPLY = 2;
constexpr DWORD MWT_RIGHTMULTIPLY = 3;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon and PolyPolygon take the DC's polygon fill mode from these values. The other filled
// shapes are always recorded with ALTERNATE.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// Text alignment flags.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_RTLREADING = 256;
// This sums the widest value of each field, giving 24 + 6 + 1 + 256 = 287.
constexpr UINT TA_MASK = TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING;
constexpr UINT GDI_ERROR_UINT = 0xFFFFFFFF;

// Region complexity (CombineRgn, GetClipBox, ...) and combine modes.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// RGNDATA and RDH_RECTANGLES: gdi/region_data.h.

// GetDeviceCaps indices.
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMMARKERS = 20;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int PDEVICESIZE = 26;
constexpr int CURVECAPS = 28;
constexpr int LINECAPS = 30;
constexpr int POLYGONALCAPS = 32;
constexpr int TEXTCAPS = 34;
constexpr int CLIPCAPS = 36;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int SCALINGFACTORX = 114;
constexpr int SCALINGFACTORY = 115;
constexpr int SHADEBLENDCAPS = 120;

constexpr int CP_RECTANGLE = 1;

// Escapes GDI answers itself.
constexpr int QUERYESCSUPPORT = 8;
constexpr int SETABORTPROC = 9;
constexpr int STARTDOC_ESCAPE = 10;
constexpr int ENDDOC_ESCAPE = 11;
constexpr int NEWFRAME = 1;
constexpr int ABORTDOC_ESCAPE = 2;
constexpr int NEXTBAND = 3;
constexpr int SETCOLORTABLE = 4;
constexpr int GETCOLORTABLE = 5;
constexpr int FLUSHOUTPUT = 6;
constexpr int DRAFTMODE = 7;
constexpr int PASSTHROUGH = 19;

// Stretch modes (also engine/eng_blt.h's EngStretchBlt modes).
constexpr int STRETCH_ANDSCANS = 1;
constexpr int STRETCH_ORSCANS = 2;
constexpr int STRETCH_DELETESCANS = 3;
constexpr int STRETCH_HALFTONE = 4;
