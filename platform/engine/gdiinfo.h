// GDIINFO, the device capabilities a driver reports when GDI enables a
// device, with the codes its fields take. GDI passes its own size of the
// record and the driver copies out only that many bytes, so the layout is
// the Windows x64 one, field for field: a shorter size is a prefix.
#pragma once

#include <cstddef>

#include "engine/wingdi.h"
#include "kernel/windef.h"

// ulTechnology.
constexpr ULONG DT_PLOTTER = 0;
// The DT_ codes are consecutive, from 0 to 6. ulTechnology holds exactly one of them, not a
// combination.
constexpr ULONG DT_RASDISPLAY = 1;
constexpr ULONG DT_RASPRINTER = 2;
constexpr ULONG DT_RASCAMERA = 3;
constexpr ULONG DT_CHARSTREAM = 4;
constexpr ULONG DT_METAFILE = 5;
constexpr ULONG DT_DISPFILE = 6;

// flTextCaps.
constexpr FLONG TC_OP_CHARACTER = 0x00000001;
// Each TC_ value is a distinct single bit, so flTextCaps is an OR of them. For example, TC_CR_ANY
// | TC_SA_DOUBLE is 0x50.
constexpr FLONG TC_OP_STROKE = 0x00000002;
constexpr FLONG TC_CP_STROKE = 0x00000004;
constexpr FLONG TC_CR_90 = 0x00000008;
constexpr FLONG TC_CR_ANY = 0x00000010;
constexpr FLONG TC_SF_X_YINDEP = 0x00000020;
constexpr FLONG TC_SA_DOUBLE = 0x00000040;
constexpr FLONG TC_SA_INTEGER = 0x00000080;
constexpr FLONG TC_SA_CONTIN = 0x00000100;
constexpr FLONG TC_EA_DOUBLE = 0x00000200;
constexpr FLONG TC_IA_ABLE = 0x00000400;
constexpr FLONG TC_UA_ABLE = 0x00000800;
constexpr FLONG TC_SO_ABLE = 0x00001000;
constexpr FLONG TC_RA_ABLE = 0x00002000;
constexpr FLONG TC_VA_ABLE = 0x00004000;
constexpr FLONG TC_RESERVED = 0x00008000;
// This is the only text capability bit above the low 16 bits.
constexpr FLONG TC_SCROLLBLT = 0x00010000;

// flRaster.
constexpr FLONG RC_BITBLT = 0x0001;
// The RC_ values are likewise single bits ORed into flRaster. For example, RC_BITBLT | RC_BANDING
// | RC_STRETCHBLT is 0x0803.
constexpr FLONG RC_BANDING = 0x0002;
constexpr FLONG RC_SCALING = 0x0004;
constexpr FLONG RC_BITMAP64 = 0x0008;
constexpr FLONG RC_GDI20_OUTPUT = 0x0010;
constexpr FLONG RC_GDI20_STATE = 0x0020;
constexpr FLONG RC_SAVEBITMAP = 0x0040;
constexpr FLONG RC_DI_BITMAP = 0x0080;
constexpr FLONG RC_PALETTE = 0x0100;
constexpr FLONG RC_DIBTODEV = 0x0200;
constexpr FLONG RC_BIGFONT = 0x0400;
constexpr FLONG RC_STRETCHBLT = 0x0800;
constexpr FLONG RC_FLOODFILL = 0x1000;
constexpr FLONG RC_STRETCHDIB = 0x2000;
constexpr FLONG RC_OP_DX_OUTPUT = 0x4000;
constexpr FLONG RC_DEVBITS = 0x8000;

// ulPrimaryOrder.
constexpr ULONG PRIMARY_ORDER_ABC = 0;
// The six values, 0 to 5, are consecutive. ulPrimaryOrder takes one of them.
constexpr ULONG PRIMARY_ORDER_ACB = 1;
constexpr ULONG PRIMARY_ORDER_BAC = 2;
constexpr ULONG PRIMARY_ORDER_BCA = 3;
constexpr ULONG PRIMARY_ORDER_CBA = 4;
constexpr ULONG PRIMARY_ORDER_CAB = 5;

// ulHTPatternSize (HT_PATSIZE_8x8_M is with the halftone description in
// engine/wingdi.h). The _M sizes are the modified patterns.
constexpr ULONG HT_PATSIZE_2x2 = 0;
// Each _M size is one above its plain size. After HT_PATSIZE_8x8 at 6, the value 7 is not assigned
// in this list.
constexpr ULONG HT_PATSIZE_2x2_M = 1;
constexpr ULONG HT_PATSIZE_4x4 = 2;
constexpr ULONG HT_PATSIZE_4x4_M = 3;
constexpr ULONG HT_PATSIZE_6x6 = 4;
constexpr ULONG HT_PATSIZE_6x6_M = 5;
constexpr ULONG HT_PATSIZE_8x8 = 6;
constexpr ULONG HT_PATSIZE_10x10 = 8;
constexpr ULONG HT_PATSIZE_10x10_M = 9;
constexpr ULONG HT_PATSIZE_12x12 = 10;
constexpr ULONG HT_PATSIZE_12x12_M = 11;
constexpr ULONG HT_PATSIZE_14x14 = 12;
constexpr ULONG HT_PATSIZE_14x14_M = 13;
constexpr ULONG HT_PATSIZE_16x16 = 14;
constexpr ULONG HT_PATSIZE_16x16_M = 15;
constexpr ULONG HT_PATSIZE_SUPERCELL = 16;
constexpr ULONG HT_PATSIZE_SUPERCELL_M = 17;
constexpr ULONG HT_PATSIZE_USER = 18;
// A ulHTPatternSize from this list therefore lies between 0 and 18. HT_PATSIZE_DEFAULT is 17.
constexpr ULONG HT_PATSIZE_MAX_INDEX = HT_PATSIZE_USER;
constexpr ULONG HT_PATSIZE_DEFAULT = HT_PATSIZE_SUPERCELL_M;

// ulHTOutputFormat.
constexpr ULONG HT_FORMAT_1BPP = 0;
// The value 1 is not assigned here. HT_FORMAT_4BPP_IRGB directly follows HT_FORMAT_4BPP.
constexpr ULONG HT_FORMAT_4BPP = 2;
constexpr ULONG HT_FORMAT_4BPP_IRGB = 3;
constexpr ULONG HT_FORMAT_8BPP = 4;
constexpr ULONG HT_FORMAT_16BPP = 5;
constexpr ULONG HT_FORMAT_24BPP = 6;
constexpr ULONG HT_FORMAT_32BPP = 7;

// A driver copies only GDI's size, so a field that lies past that size never reaches GDI. For
// example, a size of 108 ends just before ciDevice.
struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;  // millimetres, or micrometres when negative
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  // POINTL and SIZEL are two LONGs each, which places these fields at offsets 88 and 96.
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  // ciDevice spans offsets 108 to 227, which is 120 bytes, as the asserts on it and on the next
  // field fix.
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
  ULONG xPanningAlignment;
  ULONG yPanningAlignment;
  ULONG cxHTPat;
  ULONG cyHTPat;
  // Each pointer takes 8 bytes. Offset 280 is already a multiple of 8, so no padding comes before
  // them.
  LPBYTE pHTPatA;
  LPBYTE pHTPatB;
  LPBYTE pHTPatC;
  ULONG flShadeBlend;
  ULONG ulPhysicalPixelCharacteristics;
  ULONG ulPhysicalPixelGamma;
};
// These asserts pin every field's offset. A change to a field's type or order fails the build
// instead of shifting the prefix GDI reads.
static_assert(offsetof(GDIINFO, ulVersion) == 0);
static_assert(offsetof(GDIINFO, ulTechnology) == 4);
static_assert(offsetof(GDIINFO, ulHorzSize) == 8);
static_assert(offsetof(GDIINFO, ulVertSize) == 12);
static_assert(offsetof(GDIINFO, ulHorzRes) == 16);
static_assert(offsetof(GDIINFO, ulVertRes) == 20);
static_assert(offsetof(GDIINFO, cBitsPixel) == 24);
static_assert(offsetof(GDIINFO, cPlanes) == 28);
static_assert(offsetof(GDIINFO, ulNumColors) == 32);
static_assert(offsetof(GDIINFO, flRaster) == 36);
static_assert(offsetof(GDIINFO, ulLogPixelsX) == 40);
static_assert(offsetof(GDIINFO, ulLogPixelsY) == 44);
static_assert(offsetof(GDIINFO, flTextCaps) == 48);
static_assert(offsetof(GDIINFO, ulDACRed) == 52);
static_assert(offsetof(GDIINFO, ulDACGreen) == 56);
static_assert(offsetof(GDIINFO, ulDACBlue) == 60);
static_assert(offsetof(GDIINFO, ulAspectX) == 64);
static_assert(offsetof(GDIINFO, ulAspectY) == 68);
static_assert(offsetof(GDIINFO, ulAspectXY) == 72);
static_assert(offsetof(GDIINFO, xStyleStep) == 76);
static_assert(offsetof(GDIINFO, yStyleStep) == 80);
static_assert(offsetof(GDIINFO, denStyleStep) == 84);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88);
static_assert(offsetof(GDIINFO, szlPhysSize) == 96);
static_assert(offsetof(GDIINFO, ulNumPalReg) == 104);
static_assert(offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulDevicePelsDPI) == 228);
static_assert(offsetof(GDIINFO, ulPrimaryOrder) == 232);
static_assert(offsetof(GDIINFO, ulHTPatternSize) == 236);
static_assert(offsetof(GDIINFO, ulHTOutputFormat) == 240);
static_assert(offsetof(GDIINFO, flHTFlags) == 244);
static_assert(offsetof(GDIINFO, ulVRefresh) == 248);
static_assert(offsetof(GDIINFO, ulBltAlignment) == 252);
static_assert(offsetof(GDIINFO, ulPanningHorzRes) == 256);
static_assert(offsetof(GDIINFO, ulPanningVertRes) == 260);
static_assert(offsetof(GDIINFO, xPanningAlignment) == 264);
static_assert(offsetof(GDIINFO, yPanningAlignment) == 268);
static_assert(offsetof(GDIINFO, cxHTPat) == 272);
static_assert(offsetof(GDIINFO, cyHTPat) == 276);
static_assert(offsetof(GDIINFO, pHTPatA) == 280);
static_assert(offsetof(GDIINFO, pHTPatB) == 288);
static_assert(offsetof(GDIINFO, pHTPatC) == 296);
static_assert(offsetof(GDIINFO, flShadeBlend) == 304);
static_assert(offsetof(GDIINFO, ulPhysicalPixelCharacteristics) == 308);
static_assert(offsetof(GDIINFO, ulPhysicalPixelGamma) == 312);
// The last field ends at 316. The 8-byte pointers make the record's alignment 8, so 4 bytes of
// trailing padding bring it to 320.
static_assert(sizeof(GDIINFO) == 320);
