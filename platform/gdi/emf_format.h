// The enhanced metafile (EMF) as a stored format: record type numbers, the
// header and the fixed parts of the records drawing and office programs
// write, each with the Windows x64 layout checked offset by offset. A
// record's variable parts (point arrays, bitmaps, strings, region data) are
// not members: they follow the fixed part (at sizeof) or sit at the offsets
// the fixed part gives, and are reached only through the checked views of
// gdi/emf_reader.h. Playing records onto a device context is GDI's.
//
// Everything lives in namespace emf; the GDI records a metafile embeds
// unchanged (XFORM, LOGPEN, BITMAPINFOHEADER, RGNDATAHEADER) are GDI's own,
// and only the forms metafiles store differently (32-bit LOGBRUSH and
// EXTLOGPEN) are declared here.
#pragma once

#include <cstddef>

#include "engine/wingdi.h"
#include "gdi/gdi_types.h"
#include "kernel/windef.h"

namespace emf {

using FLOAT = float;
static_assert(sizeof(FLOAT) == 4);

// Record types.
constexpr DWORD EMR_HEADER = 1;
constexpr DWORD EMR_POLYBEZIER = 2;
constexpr DWORD EMR_POLYGON = 3;
constexpr DWORD EMR_POLYLINE = 4;
constexpr DWORD EMR_POLYBEZIERTO = 5;
constexpr DWORD EMR_POLYLINETO = 6;
constexpr DWORD EMR_POLYPOLYLINE = 7;
constexpr DWORD EMR_POLYPOLYGON = 8;
constexpr DWORD EMR_SETWINDOWEXTEX = 9;
constexpr DWORD EMR_SETWINDOWORGEX = 10;
constexpr DWORD EMR_SETVIEWPORTEXTEX = 11;
constexpr DWORD EMR_SETVIEWPORTORGEX = 12;
constexpr DWORD EMR_SETBRUSHORGEX = 13;
constexpr DWORD EMR_EOF = 14;
constexpr DWORD EMR_SETPIXELV = 15;
constexpr DWORD EMR_SETMAPPERFLAGS = 16;
constexpr DWORD EMR_SETMAPMODE = 17;
constexpr DWORD EMR_SETBKMODE = 18;
constexpr DWORD EMR_SETPOLYFILLMODE = 19;
constexpr DWORD EMR_SETROP2 = 20;
constexpr DWORD EMR_SETSTRETCHBLTMODE = 21;
constexpr DWORD EMR_SETTEXTALIGN = 22;
constexpr DWORD EMR_SETCOLORADJUSTMENT = 23;
constexpr DWORD EMR_SETTEXTCOLOR = 24;
constexpr DWORD EMR_SETBKCOLOR = 25;
constexpr DWORD EMR_OFFSETCLIPRGN = 26;
constexpr DWORD EMR_MOVETOEX = 27;
constexpr DWORD EMR_SETMETARGN = 28;
constexpr DWORD EMR_EXCLUDECLIPRECT = 29;
constexpr DWORD EMR_INTERSECTCLIPRECT = 30;
constexpr DWORD EMR_SCALEVIEWPORTEXTEX = 31;
constexpr DWORD EMR_SCALEWINDOWEXTEX = 32;
constexpr DWORD EMR_SAVEDC = 33;
constexpr DWORD EMR_RESTOREDC = 34;
constexpr DWORD EMR_SETWORLDTRANSFORM = 35;
constexpr DWORD EMR_MODIFYWORLDTRANSFORM = 36;
constexpr DWORD EMR_SELECTOBJECT = 37;
constexpr DWORD EMR_CREATEPEN = 38;
constexpr DWORD EMR_CREATEBRUSHINDIRECT = 39;
constexpr DWORD EMR_DELETEOBJECT = 40;
constexpr DWORD EMR_ANGLEARC = 41;
constexpr DWORD EMR_ELLIPSE = 42;
constexpr DWORD EMR_RECTANGLE = 43;
constexpr DWORD EMR_ROUNDRECT = 44;
constexpr DWORD EMR_ARC = 45;
constexpr DWORD EMR_CHORD = 46;
constexpr DWORD EMR_PIE = 47;
constexpr DWORD EMR_SELECTPALETTE = 48;
constexpr DWORD EMR_CREATEPALETTE = 49;
constexpr DWORD EMR_SETPALETTEENTRIES = 50;
constexpr DWORD EMR_RESIZEPALETTE = 51;
constexpr DWORD EMR_REALIZEPALETTE = 52;
constexpr DWORD EMR_EXTFLOODFILL = 53;
constexpr DWORD EMR_LINETO = 54;
constexpr DWORD EMR_ARCTO = 55;
constexpr DWORD EMR_POLYDRAW = 56;
constexpr DWORD EMR_SETARCDIRECTION = 57;
constexpr DWORD EMR_SETMITERLIMIT = 58;
constexpr DWORD EMR_BEGINPATH = 59;
constexpr DWORD EMR_ENDPATH = 60;
constexpr DWORD EMR_CLOSEFIGURE = 61;
constexpr DWORD EMR_FILLPATH = 62;
constexpr DWORD EMR_STROKEANDFILLPATH = 63;
constexpr DWORD EMR_STROKEPATH = 64;
constexpr DWORD EMR_FLATTENPATH = 65;
constexpr DWORD EMR_WIDENPATH = 66;
constexpr DWORD EMR_SELECTCLIPPATH = 67;
constexpr DWORD EMR_ABORTPATH = 68;
constexpr DWORD EMR_GDICOMMENT = 70;
constexpr DWORD EMR_FILLRGN = 71;
constexpr DWORD EMR_FRAMERGN = 72;
constexpr DWORD EMR_INVERTRGN = 73;
constexpr DWORD EMR_PAINTRGN = 74;
constexpr DWORD EMR_EXTSELECTCLIPRGN = 75;
constexpr DWORD EMR_BITBLT = 76;
constexpr DWORD EMR_STRETCHBLT = 77;
constexpr DWORD EMR_MASKBLT = 78;
constexpr DWORD EMR_PLGBLT = 79;
constexpr DWORD EMR_SETDIBITSTODEVICE = 80;
constexpr DWORD EMR_STRETCHDIBITS = 81;
constexpr DWORD EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr DWORD EMR_EXTTEXTOUTA = 83;
constexpr DWORD EMR_EXTTEXTOUTW = 84;
constexpr DWORD EMR_POLYBEZIER16 = 85;
constexpr DWORD EMR_POLYGON16 = 86;
constexpr DWORD EMR_POLYLINE16 = 87;
constexpr DWORD EMR_POLYBEZIERTO16 = 88;
constexpr DWORD EMR_POLYLINETO16 = 89;
constexpr DWORD EMR_POLYPOLYLINE16 = 90;
constexpr DWORD EMR_POLYPOLYGON16 = 91;
constexpr DWORD EMR_POLYDRAW16 = 92;
constexpr DWORD EMR_CREATEMONOBRUSH = 93;
constexpr DWORD EMR_CREATEDIBPATTERNBRUSHPT = 94;
constexpr DWORD EMR_EXTCREATEPEN = 95;
constexpr DWORD EMR_POLYTEXTOUTA = 96;
constexpr DWORD EMR_POLYTEXTOUTW = 97;
constexpr DWORD EMR_SETICMMODE = 98;
constexpr DWORD EMR_CREATECOLORSPACE = 99;
constexpr DWORD EMR_SETCOLORSPACE = 100;
constexpr DWORD EMR_DELETECOLORSPACE = 101;
constexpr DWORD EMR_GLSRECORD = 102;
constexpr DWORD EMR_GLSBOUNDEDRECORD = 103;
constexpr DWORD EMR_PIXELFORMAT = 104;
constexpr DWORD EMR_DRAWESCAPE = 105;
constexpr DWORD EMR_EXTESCAPE = 106;
constexpr DWORD EMR_SMALLTEXTOUT = 108;
constexpr DWORD EMR_FORCEUFIMAPPING = 109;
constexpr DWORD EMR_NAMEDESCAPE = 110;
constexpr DWORD EMR_COLORCORRECTPALETTE = 111;
constexpr DWORD EMR_SETICMPROFILEA = 112;
constexpr DWORD EMR_SETICMPROFILEW = 113;
constexpr DWORD EMR_ALPHABLEND = 114;
constexpr DWORD EMR_SETLAYOUT = 115;
constexpr DWORD EMR_TRANSPARENTBLT = 116;
constexpr DWORD EMR_GRADIENTFILL = 118;
constexpr DWORD EMR_SETLINKEDUFIS = 119;
constexpr DWORD EMR_SETTEXTJUSTIFICATION = 120;
constexpr DWORD EMR_COLORMATCHTOTARGETW = 121;
constexpr DWORD EMR_CREATECOLORSPACEW = 122;
constexpr DWORD EMR_MAX = 122;

// " EMF" read as a little-endian DWORD.
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;
// An object index with this bit names a stock object, not a table slot.
constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000;

// How a bitmap's colour table is given.
constexpr DWORD DIB_RGB_COLORS = 0;
constexpr DWORD DIB_PAL_COLORS = 1;

// biCompression.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD BI_JPEG = 4;
constexpr DWORD BI_PNG = 5;

// EMRTEXT fOptions bits that change the record's layout or reading.
constexpr DWORD ETO_OPAQUE = 0x0002;
constexpr DWORD ETO_CLIPPED = 0x0004;
constexpr DWORD ETO_GLYPH_INDEX = 0x0010;
constexpr DWORD ETO_RTLREADING = 0x0080;
constexpr DWORD ETO_NO_RECT = 0x0100;  // the EMRTEXT carries no rcl
constexpr DWORD ETO_PDY = 0x2000;      // dx holds an x and a y per character

// EMR_POLYDRAW point types.
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

// RGNDATAHEADER iType.
constexpr DWORD RDH_RECTANGLES = 1;

// EMR_EXTSELECTCLIPRGN iMode; RGN_COPY with no region resets the clip.
constexpr DWORD RGN_AND = 1;
constexpr DWORD RGN_OR = 2;
constexpr DWORD RGN_XOR = 3;
constexpr DWORD RGN_DIFF = 4;
constexpr DWORD RGN_COPY = 5;

// EMR_GDICOMMENT: the first DWORD of the data says whose comment it is.
constexpr DWORD EMR_COMMENT_EMFPLUS = 0x2B464D45;  // "EMF+"
constexpr DWORD EMR_COMMENT_EMFSPOOL = 0x00000000;
constexpr DWORD GDICOMMENT_IDENTIFIER = 0x43494447;  // "GDIC", public comments
constexpr DWORD GDICOMMENT_WINDOWS_METAFILE = 0x80000001;
constexpr DWORD GDICOMMENT_BEGINGROUP = 0x00000002;
constexpr DWORD GDICOMMENT_ENDGROUP = 0x00000003;
constexpr DWORD GDICOMMENT_MULTIFORMATS = 0x40000004;
constexpr DWORD GDICOMMENT_UNICODE_STRING = 0x00000040;
constexpr DWORD GDICOMMENT_UNICODE_END = 0x00000080;

// EMR_GRADIENTFILL ulMode.
constexpr DWORD GRADIENT_FILL_RECT_H = 0;
constexpr DWORD GRADIENT_FILL_RECT_V = 1;
constexpr DWORD GRADIENT_FILL_TRIANGLE = 2;

// Small objects the records embed.
struct POINTS {
  SHORT x;
  SHORT y;
};
static_assert(sizeof(POINTS) == 4);

using XFORM = ::XFORM;  // GDI's record, as metafiles store it

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
static_assert(sizeof(PALETTEENTRY) == 4);

using LOGPEN = ::LOGPEN;  // GDI's record, as metafiles store it

// LOGBRUSH with a 32-bit hatch field, as metafiles store it.
struct LOGBRUSH32 {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG lbHatch;
};
static_assert(sizeof(LOGBRUSH32) == 12);

// EXTLOGPEN as metafiles store it; elpNumEntries style DWORDs follow.
struct EXTLOGPEN32 {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG elpHatch;
  DWORD elpNumEntries;
};
static_assert(offsetof(EXTLOGPEN32, elpColor) == 12);
static_assert(offsetof(EXTLOGPEN32, elpNumEntries) == 20);
static_assert(sizeof(EXTLOGPEN32) == 24);

using BITMAPINFOHEADER = ::BITMAPINFOHEADER;  // GDI's record, as metafiles store it

// The later header forms keep these 40 bytes and add fields after them.
constexpr DWORD BITMAPV4HEADER_SIZE = 108;
constexpr DWORD BITMAPV5HEADER_SIZE = 124;

// RGNDATA: nCount RECTLs follow the header.
using RGNDATAHEADER = ::RGNDATAHEADER;  // GDI's record, as metafiles store it

struct TRIVERTEX {
  LONG x;
  LONG y;
  USHORT Red;
  USHORT Green;
  USHORT Blue;
  USHORT Alpha;
};
static_assert(sizeof(TRIVERTEX) == 16);

struct GRADIENT_TRIANGLE {
  ULONG Vertex1;
  ULONG Vertex2;
  ULONG Vertex3;
};
static_assert(sizeof(GRADIENT_TRIANGLE) == 12);

struct GRADIENT_RECT {
  ULONG UpperLeft;
  ULONG LowerRight;
};
static_assert(sizeof(GRADIENT_RECT) == 8);

// The text of EMR_EXTTEXTOUTW/A and each string of EMR_POLYTEXTOUTW/A.
// With ETO_NO_RECT in fOptions the stored form has no rcl: offDx follows
// fOptions directly (24 bytes in all); the reader gives both forms in this
// layout, rcl zero when absent.
struct EMRTEXT {
  POINTL ptlReference;
  DWORD nChars;
  DWORD offString;  // from the start of the record
  DWORD fOptions;
  RECTL rcl;
  DWORD offDx;      // from the start of the record; 0: no spacing
};
static_assert(offsetof(EMRTEXT, nChars) == 8);
static_assert(offsetof(EMRTEXT, offString) == 12);
static_assert(offsetof(EMRTEXT, fOptions) == 16);
static_assert(offsetof(EMRTEXT, rcl) == 20);
static_assert(offsetof(EMRTEXT, offDx) == 36);
static_assert(sizeof(EMRTEXT) == 40);
constexpr DWORD EMRTEXT_NO_RECT_SIZE = 24;

// Records. Every record begins with its type and its size in bytes (a
// multiple of 4, the header included).
struct EMR {
  DWORD iType;
  DWORD nSize;
};
static_assert(sizeof(EMR) == 8);

// EMR_HEADER. The first form ends at szlMillimeters (88 bytes); the
// pixel-format fields make 100, szlMicrometers 108. The description is
// nDescription WCHARs at offDescription.
struct ENHMETAHEADER {
  DWORD iType;
  DWORD nSize;
  RECTL rclBounds;  // device units
  RECTL rclFrame;   // hundredths of a millimetre
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;     // the whole metafile
  DWORD nRecords;   // every record, the header and EMR_EOF included
  WORD nHandles;    // object table slots, slot 0 reserved
  WORD sReserved;
  DWORD nDescription;
  DWORD offDescription;
  DWORD nPalEntries;
  SIZEL szlDevice;       // reference device, pixels
  SIZEL szlMillimeters;  // reference device, millimetres
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
};
static_assert(offsetof(ENHMETAHEADER, rclBounds) == 8);
static_assert(offsetof(ENHMETAHEADER, rclFrame) == 24);
static_assert(offsetof(ENHMETAHEADER, dSignature) == 40);
static_assert(offsetof(ENHMETAHEADER, nVersion) == 44);
static_assert(offsetof(ENHMETAHEADER, nBytes) == 48);
static_assert(offsetof(ENHMETAHEADER, nRecords) == 52);
static_assert(offsetof(ENHMETAHEADER, nHandles) == 56);
static_assert(offsetof(ENHMETAHEADER, sReserved) == 58);
static_assert(offsetof(ENHMETAHEADER, nDescription) == 60);
static_assert(offsetof(ENHMETAHEADER, offDescription) == 64);
static_assert(offsetof(ENHMETAHEADER, nPalEntries) == 68);
static_assert(offsetof(ENHMETAHEADER, szlDevice) == 72);
static_assert(offsetof(ENHMETAHEADER, szlMillimeters) == 80);
static_assert(offsetof(ENHMETAHEADER, cbPixelFormat) == 88);
static_assert(offsetof(ENHMETAHEADER, offPixelFormat) == 92);
static_assert(offsetof(ENHMETAHEADER, bOpenGL) == 96);
static_assert(offsetof(ENHMETAHEADER, szlMicrometers) == 100);
static_assert(sizeof(ENHMETAHEADER) == 108);
constexpr DWORD ENHMETAHEADER_BASE_SIZE = 88;
constexpr DWORD ENHMETAHEADER_EXT1_SIZE = 100;

// EMR_EOF: nPalEntries PALETTEENTRYs at offPalEntries; the record's last
// DWORD (nSizeLast) repeats its size.
struct EMREOF {
  EMR emr;
  DWORD nPalEntries;
  DWORD offPalEntries;
  DWORD nSizeLast;
};
static_assert(offsetof(EMREOF, offPalEntries) == 12);
static_assert(sizeof(EMREOF) == 20);

// EMR_POLYLINE, _POLYGON, _POLYBEZIER, _POLYBEZIERTO, _POLYLINETO: cptl
// POINTLs follow; the 16-bit forms the same with POINTS.
struct EMRPOLYLINE {
  EMR emr;
  RECTL rclBounds;
  DWORD cptl;
};
static_assert(offsetof(EMRPOLYLINE, cptl) == 24);
static_assert(sizeof(EMRPOLYLINE) == 28);
using EMRPOLYGON = EMRPOLYLINE;
using EMRPOLYBEZIER = EMRPOLYLINE;
using EMRPOLYBEZIERTO = EMRPOLYLINE;
using EMRPOLYLINETO = EMRPOLYLINE;
using EMRPOLYLINE16 = EMRPOLYLINE;
using EMRPOLYGON16 = EMRPOLYLINE;
using EMRPOLYBEZIER16 = EMRPOLYLINE;
using EMRPOLYBEZIERTO16 = EMRPOLYLINE;
using EMRPOLYLINETO16 = EMRPOLYLINE;

// EMR_POLYPOLYLINE, _POLYPOLYGON (and 16): nPolys DWORD counts, then cptl
// points.
struct EMRPOLYPOLYLINE {
  EMR emr;
  RECTL rclBounds;
  DWORD nPolys;
  DWORD cptl;
};
static_assert(offsetof(EMRPOLYPOLYLINE, nPolys) == 24);
static_assert(offsetof(EMRPOLYPOLYLINE, cptl) == 28);
static_assert(sizeof(EMRPOLYPOLYLINE) == 32);
using EMRPOLYPOLYGON = EMRPOLYPOLYLINE;
using EMRPOLYPOLYLINE16 = EMRPOLYPOLYLINE;
using EMRPOLYPOLYGON16 = EMRPOLYPOLYLINE;

// EMR_POLYDRAW (and 16): cptl points, then cptl point-type bytes.
struct EMRPOLYDRAW {
  EMR emr;
  RECTL rclBounds;
  DWORD cptl;
};
static_assert(sizeof(EMRPOLYDRAW) == 28);
using EMRPOLYDRAW16 = EMRPOLYDRAW;

struct EMRSETWINDOWEXTEX {
  EMR emr;
  SIZEL szlExtent;
};
static_assert(sizeof(EMRSETWINDOWEXTEX) == 16);
using EMRSETVIEWPORTEXTEX = EMRSETWINDOWEXTEX;

struct EMRSETWINDOWORGEX {
  EMR emr;
  POINTL ptlOrigin;
};
static_assert(sizeof(EMRSETWINDOWORGEX) == 16);
using EMRSETVIEWPORTORGEX = EMRSETWINDOWORGEX;
using EMRSETBRUSHORGEX = EMRSETWINDOWORGEX;

struct EMRMOVETOEX {
  EMR emr;
  POINTL ptl;
};
static_assert(sizeof(EMRMOVETOEX) == 16);
using EMRLINETO = EMRMOVETOEX;

// One DWORD mode: map mode, background mode, polygon fill mode, ROP2,
// stretch mode, text alignment, ICM mode, layout, clip-path mode.
struct EMRSETMAPMODE {
  EMR emr;
  DWORD iMode;
};
static_assert(sizeof(EMRSETMAPMODE) == 12);
using EMRSETBKMODE = EMRSETMAPMODE;
using EMRSETPOLYFILLMODE = EMRSETMAPMODE;
using EMRSETROP2 = EMRSETMAPMODE;
using EMRSETSTRETCHBLTMODE = EMRSETMAPMODE;
using EMRSETTEXTALIGN = EMRSETMAPMODE;
using EMRSETICMMODE = EMRSETMAPMODE;
using EMRSETLAYOUT = EMRSETMAPMODE;
using EMRSELECTCLIPPATH = EMRSETMAPMODE;

struct EMRSETARCDIRECTION {
  EMR emr;
  DWORD iArcDirection;
};
static_assert(sizeof(EMRSETARCDIRECTION) == 12);

struct EMRSETMAPPERFLAGS {
  EMR emr;
  DWORD dwFlags;
};
static_assert(sizeof(EMRSETMAPPERFLAGS) == 12);

struct EMRSETTEXTCOLOR {
  EMR emr;
  COLORREF crColor;
};
static_assert(sizeof(EMRSETTEXTCOLOR) == 12);
using EMRSETBKCOLOR = EMRSETTEXTCOLOR;

struct EMRSELECTOBJECT {
  EMR emr;
  DWORD ihObject;
};
static_assert(sizeof(EMRSELECTOBJECT) == 12);
using EMRDELETEOBJECT = EMRSELECTOBJECT;

struct EMRSELECTPALETTE {
  EMR emr;
  DWORD ihPal;
};
static_assert(sizeof(EMRSELECTPALETTE) == 12);

struct EMRRESTOREDC {
  EMR emr;
  LONG iRelative;
};
static_assert(sizeof(EMRRESTOREDC) == 12);

// Records with nothing but their type and size.
struct EMRABORTPATH {
  EMR emr;
};
static_assert(sizeof(EMRABORTPATH) == 8);
using EMRBEGINPATH = EMRABORTPATH;
using EMRENDPATH = EMRABORTPATH;
using EMRCLOSEFIGURE = EMRABORTPATH;
using EMRFLATTENPATH = EMRABORTPATH;
using EMRWIDENPATH = EMRABORTPATH;
using EMRSETMETARGN = EMRABORTPATH;
using EMRSAVEDC = EMRABORTPATH;
using EMRREALIZEPALETTE = EMRABORTPATH;

struct EMRFILLPATH {
  EMR emr;
  RECTL rclBounds;
};
static_assert(sizeof(EMRFILLPATH) == 24);
using EMRSTROKEPATH = EMRFILLPATH;
using EMRSTROKEANDFILLPATH = EMRFILLPATH;

struct EMRSETWORLDTRANSFORM {
  EMR emr;
  XFORM xform;
};
static_assert(sizeof(EMRSETWORLDTRANSFORM) == 32);

struct EMRMODIFYWORLDTRANSFORM {
  EMR emr;
  XFORM xform;
  DWORD iMode;  // MWT_IDENTITY 1, MWT_LEFTMULTIPLY 2, MWT_RIGHTMULTIPLY 3
};
static_assert(offsetof(EMRMODIFYWORLDTRANSFORM, iMode) == 32);
static_assert(sizeof(EMRMODIFYWORLDTRANSFORM) == 36);

struct EMRSETMITERLIMIT {
  EMR emr;
  FLOAT eMiterLimit;
};
static_assert(sizeof(EMRSETMITERLIMIT) == 12);

struct EMROFFSETCLIPRGN {
  EMR emr;
  POINTL ptlOffset;
};
static_assert(sizeof(EMROFFSETCLIPRGN) == 16);

struct EMREXCLUDECLIPRECT {
  EMR emr;
  RECTL rclClip;
};
static_assert(sizeof(EMREXCLUDECLIPRECT) == 24);
using EMRINTERSECTCLIPRECT = EMREXCLUDECLIPRECT;

struct EMRSCALEVIEWPORTEXTEX {
  EMR emr;
  LONG xNum;
  LONG xDenom;
  LONG yNum;
  LONG yDenom;
};
static_assert(sizeof(EMRSCALEVIEWPORTEXTEX) == 24);
using EMRSCALEWINDOWEXTEX = EMRSCALEVIEWPORTEXTEX;

struct EMRSETCOLORADJUSTMENT {
  EMR emr;
  COLORADJUSTMENT ColorAdjustment;
};
static_assert(sizeof(EMRSETCOLORADJUSTMENT) == 32);

struct EMRSETPIXELV {
  EMR emr;
  POINTL ptlPixel;
  COLORREF crColor;
};
static_assert(sizeof(EMRSETPIXELV) == 20);

struct EMREXTFLOODFILL {
  EMR emr;
  POINTL ptlStart;
  COLORREF crColor;
  DWORD iMode;
};
static_assert(sizeof(EMREXTFLOODFILL) == 24);

struct EMRSETTEXTJUSTIFICATION {
  EMR emr;
  INT nBreakExtra;
  INT nBreakCount;
};
static_assert(sizeof(EMRSETTEXTJUSTIFICATION) == 16);

// Shapes.
struct EMRELLIPSE {
  EMR emr;
  RECTL rclBox;
};
static_assert(sizeof(EMRELLIPSE) == 24);
using EMRRECTANGLE = EMRELLIPSE;

struct EMRROUNDRECT {
  EMR emr;
  RECTL rclBox;
  SIZEL szlCorner;
};
static_assert(offsetof(EMRROUNDRECT, szlCorner) == 24);
static_assert(sizeof(EMRROUNDRECT) == 32);

struct EMRARC {
  EMR emr;
  RECTL rclBox;
  POINTL ptlStart;
  POINTL ptlEnd;
};
static_assert(offsetof(EMRARC, ptlStart) == 24);
static_assert(offsetof(EMRARC, ptlEnd) == 32);
static_assert(sizeof(EMRARC) == 40);
using EMRARCTO = EMRARC;
using EMRCHORD = EMRARC;
using EMRPIE = EMRARC;

struct EMRANGLEARC {
  EMR emr;
  POINTL ptlCenter;
  DWORD nRadius;
  FLOAT eStartAngle;
  FLOAT eSweepAngle;
};
static_assert(offsetof(EMRANGLEARC, nRadius) == 16);
static_assert(offsetof(EMRANGLEARC, eSweepAngle) == 24);
static_assert(sizeof(EMRANGLEARC) == 28);

// Objects. Each creating record names the object-table slot it fills.
struct EMRCREATEPEN {
  EMR emr;
  DWORD ihPen;
  LOGPEN lopn;
};
static_assert(offsetof(EMRCREATEPEN, lopn) == 12);
static_assert(sizeof(EMRCREATEPEN) == 28);

struct EMRCREATEBRUSHINDIRECT {
  EMR emr;
  DWORD ihBrush;
  LOGBRUSH32 lb;
};
static_assert(offsetof(EMRCREATEBRUSHINDIRECT, lb) == 12);
static_assert(sizeof(EMRCREATEBRUSHINDIRECT) == 24);

// EMR_EXTCREATEPEN: elp.elpNumEntries style DWORDs follow the fixed part;
// a pattern pen's bitmap is at offBmi/offBits.
struct EMREXTCREATEPEN {
  EMR emr;
  DWORD ihPen;
  DWORD offBmi;
  DWORD cbBmi;
  DWORD offBits;
  DWORD cbBits;
  EXTLOGPEN32 elp;
};
static_assert(offsetof(EMREXTCREATEPEN, offBmi) == 12);
static_assert(offsetof(EMREXTCREATEPEN, cbBits) == 24);
static_assert(offsetof(EMREXTCREATEPEN, elp) == 28);
static_assert(sizeof(EMREXTCREATEPEN) == 52);

struct EMRCREATEDIBPATTERNBRUSHPT {
  EMR emr;
  DWORD ihBrush;
  DWORD iUsage;
  DWORD offBmi;
  DWORD cbBmi;
  DWORD offBits;
  DWORD cbBits;
};
static_assert(offsetof(EMRCREATEDIBPATTERNBRUSHPT, iUsage) == 12);
static_assert(offsetof(EMRCREATEDIBPATTERNBRUSHPT, cbBits) == 28);
static_assert(sizeof(EMRCREATEDIBPATTERNBRUSHPT) == 32);
using EMRCREATEMONOBRUSH = EMRCREATEDIBPATTERNBRUSHPT;

// EMR_EXTCREATEFONTINDIRECTW: every stored form begins with a LOGFONTW;
// the longer ones (EXTLOGFONTW, 320 bytes, or the enumeration form with a
// design vector) go on after it.
struct EMREXTCREATEFONTINDIRECTW {
  EMR emr;
  DWORD ihFont;
  LOGFONTW elfw;
};
static_assert(offsetof(EMREXTCREATEFONTINDIRECTW, elfw) == 12);
static_assert(sizeof(EMREXTCREATEFONTINDIRECTW) == 104);
constexpr DWORD EXTLOGFONTW_SIZE = 320;

// EMR_CREATEPALETTE: LOGPALETTE's header, then palNumEntries entries.
struct EMRCREATEPALETTE {
  EMR emr;
  DWORD ihPal;
  WORD palVersion;  // 0x300
  WORD palNumEntries;
};
static_assert(offsetof(EMRCREATEPALETTE, palNumEntries) == 14);
static_assert(sizeof(EMRCREATEPALETTE) == 16);

struct EMRSETPALETTEENTRIES {
  EMR emr;
  DWORD ihPal;
  DWORD iStart;
  DWORD cEntries;
};
static_assert(sizeof(EMRSETPALETTEENTRIES) == 20);

struct EMRRESIZEPALETTE {
  EMR emr;
  DWORD ihPal;
  DWORD cEntries;
};
static_assert(sizeof(EMRRESIZEPALETTE) == 16);

// EMR_GDICOMMENT: cbData bytes follow.
struct EMRGDICOMMENT {
  EMR emr;
  DWORD cbData;
};
static_assert(sizeof(EMRGDICOMMENT) == 12);

// Region records: cbRgnData bytes of RGNDATA follow the fixed part.
struct EMRFILLRGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
  DWORD ihBrush;
};
static_assert(offsetof(EMRFILLRGN, cbRgnData) == 24);
static_assert(sizeof(EMRFILLRGN) == 32);

struct EMRFRAMERGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
  DWORD ihBrush;
  SIZEL szlStroke;
};
static_assert(offsetof(EMRFRAMERGN, szlStroke) == 32);
static_assert(sizeof(EMRFRAMERGN) == 40);

struct EMRINVERTRGN {
  EMR emr;
  RECTL rclBounds;
  DWORD cbRgnData;
};
static_assert(sizeof(EMRINVERTRGN) == 28);
using EMRPAINTRGN = EMRINVERTRGN;

struct EMREXTSELECTCLIPRGN {
  EMR emr;
  DWORD cbRgnData;
  DWORD iMode;
};
static_assert(sizeof(EMREXTSELECTCLIPRGN) == 16);

// Bitmap records. Offsets are from the start of the record; a record
// without a source bitmap (a pattern-only raster operation) has cbBmiSrc 0.
struct EMRBITBLT {
  EMR emr;
  RECTL rclBounds;
  LONG xDest;
  LONG yDest;
  LONG cxDest;
  LONG cyDest;
  DWORD dwRop;
  LONG xSrc;
  LONG ySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
};
static_assert(offsetof(EMRBITBLT, xDest) == 24);
static_assert(offsetof(EMRBITBLT, dwRop) == 40);
static_assert(offsetof(EMRBITBLT, xformSrc) == 52);
static_assert(offsetof(EMRBITBLT, crBkColorSrc) == 76);
static_assert(offsetof(EMRBITBLT, iUsageSrc) == 80);
static_assert(offsetof(EMRBITBLT, offBmiSrc) == 84);
static_assert(offsetof(EMRBITBLT, cbBitsSrc) == 96);
static_assert(sizeof(EMRBITBLT) == 100);

struct EMRSTRETCHBLT {
  EMR emr;
  RECTL rclBounds;
  LONG xDest;
  LONG yDest;
  LONG cxDest;
  LONG cyDest;
  DWORD dwRop;
  LONG xSrc;
  LONG ySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
  LONG cxSrc;
  LONG cySrc;
};
static_assert(offsetof(EMRSTRETCHBLT, cxSrc) == 100);
static_assert(sizeof(EMRSTRETCHBLT) == 108);

// EMR_ALPHABLEND (dwRop holds the BLENDFUNCTION) and EMR_TRANSPARENTBLT
// (dwRop holds the transparent colour) share this layout.
using EMRALPHABLEND = EMRSTRETCHBLT;
using EMRTRANSPARENTBLT = EMRSTRETCHBLT;

struct EMRMASKBLT {
  EMR emr;
  RECTL rclBounds;
  LONG xDest;
  LONG yDest;
  LONG cxDest;
  LONG cyDest;
  DWORD dwRop;
  LONG xSrc;
  LONG ySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
  LONG xMask;
  LONG yMask;
  DWORD iUsageMask;
  DWORD offBmiMask;
  DWORD cbBmiMask;
  DWORD offBitsMask;
  DWORD cbBitsMask;
};
static_assert(offsetof(EMRMASKBLT, xMask) == 100);
static_assert(offsetof(EMRMASKBLT, iUsageMask) == 108);
static_assert(offsetof(EMRMASKBLT, cbBitsMask) == 124);
static_assert(sizeof(EMRMASKBLT) == 128);

struct EMRPLGBLT {
  EMR emr;
  RECTL rclBounds;
  POINTL aptlDest[3];
  LONG xSrc;
  LONG ySrc;
  LONG cxSrc;
  LONG cySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
  LONG xMask;
  LONG yMask;
  DWORD iUsageMask;
  DWORD offBmiMask;
  DWORD cbBmiMask;
  DWORD offBitsMask;
  DWORD cbBitsMask;
};
static_assert(offsetof(EMRPLGBLT, xSrc) == 48);
static_assert(offsetof(EMRPLGBLT, xformSrc) == 64);
static_assert(offsetof(EMRPLGBLT, iUsageSrc) == 92);
static_assert(offsetof(EMRPLGBLT, xMask) == 112);
static_assert(offsetof(EMRPLGBLT, cbBitsMask) == 136);
static_assert(sizeof(EMRPLGBLT) == 140);

struct EMRSETDIBITSTODEVICE {
  EMR emr;
  RECTL rclBounds;
  LONG xDest;
  LONG yDest;
  LONG xSrc;
  LONG ySrc;
  LONG cxSrc;
  LONG cySrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
  DWORD iUsageSrc;
  DWORD iStartScan;
  DWORD cScans;  // rows the bits hold, from iStartScan up
};
static_assert(offsetof(EMRSETDIBITSTODEVICE, offBmiSrc) == 48);
static_assert(offsetof(EMRSETDIBITSTODEVICE, iUsageSrc) == 64);
static_assert(offsetof(EMRSETDIBITSTODEVICE, cScans) == 72);
static_assert(sizeof(EMRSETDIBITSTODEVICE) == 76);

struct EMRSTRETCHDIBITS {
  EMR emr;
  RECTL rclBounds;
  LONG xDest;
  LONG yDest;
  LONG xSrc;
  LONG ySrc;
  LONG cxSrc;
  LONG cySrc;
  DWORD offBmiSrc;
  DWORD cbBmiSrc;
  DWORD offBitsSrc;
  DWORD cbBitsSrc;
  DWORD iUsageSrc;
  DWORD dwRop;
  LONG cxDest;
  LONG cyDest;
};
static_assert(offsetof(EMRSTRETCHDIBITS, iUsageSrc) == 64);
static_assert(offsetof(EMRSTRETCHDIBITS, dwRop) == 68);
static_assert(offsetof(EMRSTRETCHDIBITS, cyDest) == 76);
static_assert(sizeof(EMRSTRETCHDIBITS) == 80);

// Text. EMR_EXTTEXTOUTA has the same layout, its string one byte a
// character.
struct EMREXTTEXTOUTW {
  EMR emr;
  RECTL rclBounds;
  DWORD iGraphicsMode;
  FLOAT exScale;
  FLOAT eyScale;
  EMRTEXT emrtext;
};
static_assert(offsetof(EMREXTTEXTOUTW, iGraphicsMode) == 24);
static_assert(offsetof(EMREXTTEXTOUTW, emrtext) == 36);
static_assert(sizeof(EMREXTTEXTOUTW) == 76);
using EMREXTTEXTOUTA = EMREXTTEXTOUTW;

// EMR_POLYTEXTOUTW/A: cStrings EMRTEXTs follow (each in its full form).
struct EMRPOLYTEXTOUTW {
  EMR emr;
  RECTL rclBounds;
  DWORD iGraphicsMode;
  FLOAT exScale;
  FLOAT eyScale;
  LONG cStrings;
};
static_assert(offsetof(EMRPOLYTEXTOUTW, cStrings) == 36);
static_assert(sizeof(EMRPOLYTEXTOUTW) == 40);
using EMRPOLYTEXTOUTA = EMRPOLYTEXTOUTW;

// EMR_GRADIENTFILL: nVer TRIVERTEXs, then nTri GRADIENT_TRIANGLEs or
// GRADIENT_RECTs by ulMode.
struct EMRGRADIENTFILL {
  EMR emr;
  RECTL rclBounds;
  DWORD nVer;
  DWORD nTri;
  ULONG ulMode;
};
static_assert(offsetof(EMRGRADIENTFILL, nVer) == 24);
static_assert(sizeof(EMRGRADIENTFILL) == 36);

}  // namespace emf
