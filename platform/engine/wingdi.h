// The GDI records that printer settings are made of: DEVMODEW with its field
// bits and value codes, LOGFONTW, COLORADJUSTMENT, and the halftone device
// description (DEVHTINFO with its COLORINFO). These are stored formats: the
// spooler and applications keep them as bytes, so every offset is checked
// against the Windows x64 layout. Functions that take them live with their
// areas (engine, spooler, user).
#pragma once

#include <cstddef>

#include "kernel/windef.h"

// These name lengths count WCHARs, not bytes: 32 characters take 64 bytes. That is the step from
// dmDeviceName at 0 to dmSpecVersion at 64, and from dmFormName at 102 to dmLogPixels at 166, in
// the DEVMODEW asserts below.
constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;
constexpr int LF_FACESIZE = 32;

// dmSpecVersion of the DEVMODE this header describes.
constexpr WORD DM_SPECVERSION = 0x0401;

// dmFields bits.
constexpr DWORD DM_ORIENTATION = 0x00000001;
// Each dmFields value is a distinct single bit, one per position from bit 1 up to bit 29, with bit
// 0 being DM_ORIENTATION above. A set of fields is built with OR and tested with AND, e.g.
// DM_PAPERSIZE | DM_COPIES is 0x00000102.
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_POSITION = 0x00000020;
constexpr DWORD DM_NUP = 0x00000040;
constexpr DWORD DM_DISPLAYORIENTATION = 0x00000080;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr DWORD DM_LOGPIXELS = 0x00020000;
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
constexpr DWORD DM_DISPLAYFLAGS = 0x00200000;
constexpr DWORD DM_DISPLAYFREQUENCY = 0x00400000;
constexpr DWORD DM_ICMMETHOD = 0x00800000;
constexpr DWORD DM_ICMINTENT = 0x01000000;
constexpr DWORD DM_MEDIATYPE = 0x02000000;
constexpr DWORD DM_DITHERTYPE = 0x04000000;
constexpr DWORD DM_PANNINGWIDTH = 0x08000000;
constexpr DWORD DM_PANNINGHEIGHT = 0x10000000;
constexpr DWORD DM_DISPLAYFIXEDOUTPUT = 0x20000000;

// Modes of DocumentProperties and the driver's DrvDocumentProperties.
constexpr DWORD DM_UPDATE = 1;
// Each mode is one bit, so modes combine. The DM_IN_ and DM_OUT_ names are aliases of the same
// four bits, so DM_IN_BUFFER | DM_OUT_BUFFER is 8 | 2 = 10, the same as DM_MODIFY | DM_COPY.
constexpr DWORD DM_COPY = 2;
constexpr DWORD DM_PROMPT = 4;
constexpr DWORD DM_MODIFY = 8;
constexpr DWORD DM_IN_BUFFER = DM_MODIFY;
constexpr DWORD DM_IN_PROMPT = DM_PROMPT;
constexpr DWORD DM_OUT_BUFFER = DM_COPY;
constexpr DWORD DM_OUT_DEFAULT = DM_UPDATE;

// Orientation codes start at 1, so a zeroed dmOrientation matches neither name.
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// Paper codes run 1 to 47 without gaps, then resume at 50 and leave holes at 97..104 and 107..117.
// A range check against DMPAPER_LAST therefore also accepts values such as 48 that have no name
// here.
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LETTERSMALL = 2;
constexpr short DMPAPER_TABLOID = 3;
constexpr short DMPAPER_LEDGER = 4;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_STATEMENT = 6;
constexpr short DMPAPER_EXECUTIVE = 7;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A4SMALL = 10;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12;
constexpr short DMPAPER_B5 = 13;
constexpr short DMPAPER_FOLIO = 14;
constexpr short DMPAPER_QUARTO = 15;
constexpr short DMPAPER_10X14 = 16;
constexpr short DMPAPER_11X17 = 17;
constexpr short DMPAPER_NOTE = 18;
constexpr short DMPAPER_ENV_9 = 19;
constexpr short DMPAPER_ENV_10 = 20;
constexpr short DMPAPER_ENV_11 = 21;
constexpr short DMPAPER_ENV_12 = 22;
constexpr short DMPAPER_ENV_14 = 23;
constexpr short DMPAPER_CSHEET = 24;
constexpr short DMPAPER_DSHEET = 25;
constexpr short DMPAPER_ESHEET = 26;
constexpr short DMPAPER_ENV_DL = 27;
constexpr short DMPAPER_ENV_C5 = 28;
constexpr short DMPAPER_ENV_C3 = 29;
constexpr short DMPAPER_ENV_C4 = 30;
constexpr short DMPAPER_ENV_C6 = 31;
constexpr short DMPAPER_ENV_C65 = 32;
constexpr short DMPAPER_ENV_B4 = 33;
constexpr short DMPAPER_ENV_B5 = 34;
constexpr short DMPAPER_ENV_B6 = 35;
constexpr short DMPAPER_ENV_ITALY = 36;
constexpr short DMPAPER_ENV_MONARCH = 37;
constexpr short DMPAPER_ENV_PERSONAL = 38;
constexpr short DMPAPER_FANFOLD_US = 39;
constexpr short DMPAPER_FANFOLD_STD_GERMAN = 40;
constexpr short DMPAPER_FANFOLD_LGL_GERMAN = 41;
constexpr short DMPAPER_ISO_B4 = 42;
constexpr short DMPAPER_JAPANESE_POSTCARD = 43;
constexpr short DMPAPER_9X11 = 44;
constexpr short DMPAPER_10X11 = 45;
constexpr short DMPAPER_15X11 = 46;
constexpr short DMPAPER_ENV_INVITE = 47;
constexpr short DMPAPER_LETTER_EXTRA = 50;
constexpr short DMPAPER_LEGAL_EXTRA = 51;
constexpr short DMPAPER_TABLOID_EXTRA = 52;
constexpr short DMPAPER_A4_EXTRA = 53;
constexpr short DMPAPER_LETTER_TRANSVERSE = 54;
constexpr short DMPAPER_A4_TRANSVERSE = 55;
constexpr short DMPAPER_LETTER_EXTRA_TRANSVERSE = 56;
constexpr short DMPAPER_A_PLUS = 57;
constexpr short DMPAPER_B_PLUS = 58;
constexpr short DMPAPER_LETTER_PLUS = 59;
constexpr short DMPAPER_A4_PLUS = 60;
constexpr short DMPAPER_A5_TRANSVERSE = 61;
constexpr short DMPAPER_B5_TRANSVERSE = 62;
constexpr short DMPAPER_A3_EXTRA = 63;
constexpr short DMPAPER_A5_EXTRA = 64;
constexpr short DMPAPER_B5_EXTRA = 65;
constexpr short DMPAPER_A2 = 66;
constexpr short DMPAPER_A3_TRANSVERSE = 67;
constexpr short DMPAPER_A3_EXTRA_TRANSVERSE = 68;
constexpr short DMPAPER_DBL_JAPANESE_POSTCARD = 69;
constexpr short DMPAPER_A6 = 70;
constexpr short DMPAPER_JENV_KAKU2 = 71;
constexpr short DMPAPER_JENV_KAKU3 = 72;
constexpr short DMPAPER_JENV_CHOU3 = 73;
constexpr short DMPAPER_JENV_CHOU4 = 74;
constexpr short DMPAPER_LETTER_ROTATED = 75;
constexpr short DMPAPER_A3_ROTATED = 76;
constexpr short DMPAPER_A4_ROTATED = 77;
constexpr short DMPAPER_A5_ROTATED = 78;
constexpr short DMPAPER_B4_JIS_ROTATED = 79;
constexpr short DMPAPER_B5_JIS_ROTATED = 80;
constexpr short DMPAPER_JAPANESE_POSTCARD_ROTATED = 81;
constexpr short DMPAPER_DBL_JAPANESE_POSTCARD_ROTATED = 82;
constexpr short DMPAPER_A6_ROTATED = 83;
constexpr short DMPAPER_JENV_KAKU2_ROTATED = 84;
constexpr short DMPAPER_JENV_KAKU3_ROTATED = 85;
constexpr short DMPAPER_JENV_CHOU3_ROTATED = 86;
constexpr short DMPAPER_JENV_CHOU4_ROTATED = 87;
constexpr short DMPAPER_B6_JIS = 88;
constexpr short DMPAPER_B6_JIS_ROTATED = 89;
constexpr short DMPAPER_12X11 = 90;
constexpr short DMPAPER_JENV_YOU4 = 91;
constexpr short DMPAPER_JENV_YOU4_ROTATED = 92;
constexpr short DMPAPER_P16K = 93;
constexpr short DMPAPER_P32K = 94;
constexpr short DMPAPER_P32KBIG = 95;
constexpr short DMPAPER_PENV_1 = 96;
constexpr short DMPAPER_PENV_10 = 105;
constexpr short DMPAPER_P16K_ROTATED = 106;
constexpr short DMPAPER_PENV_10_ROTATED = 118;
// DMPAPER_LAST is the highest named code (118), and DMPAPER_USER (256) lies above it, so a bound
// at DMPAPER_LAST excludes DMPAPER_USER.
constexpr short DMPAPER_LAST = DMPAPER_PENV_10_ROTATED;
constexpr short DMPAPER_USER = 256;

// DMBIN_UPPER and DMBIN_ONLYONE are both 1, so a switch over these codes can hold only one of them
// as a case label. Codes 12 and 13 have no name in this list.
constexpr short DMBIN_UPPER = 1;
constexpr short DMBIN_ONLYONE = 1;
constexpr short DMBIN_LOWER = 2;
constexpr short DMBIN_MIDDLE = 3;
constexpr short DMBIN_MANUAL = 4;
constexpr short DMBIN_ENVELOPE = 5;
constexpr short DMBIN_ENVMANUAL = 6;
constexpr short DMBIN_AUTO = 7;
constexpr short DMBIN_TRACTOR = 8;
constexpr short DMBIN_SMALLFMT = 9;
constexpr short DMBIN_LARGEFMT = 10;
constexpr short DMBIN_LARGECAPACITY = 11;
constexpr short DMBIN_CASSETTE = 14;
constexpr short DMBIN_FORMSOURCE = 15;
// DMBIN_LAST is DMBIN_FORMSOURCE (15), and DMBIN_USER (256) lies above it, as with the paper
// codes.
constexpr short DMBIN_LAST = DMBIN_FORMSOURCE;
constexpr short DMBIN_USER = 256;

// dmPrintQuality may hold one of these instead of dots per inch.
constexpr short DMRES_DRAFT = -1;
// All four codes are below zero, so a sign test tells a code from a positive dots-per-inch value;
// -4 reads as DMRES_HIGH, 600 as a resolution.
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;

// Color, duplex and TrueType option codes start at 1, while the collate codes below start at 0, so
// a zeroed dmCollate already reads as DMCOLLATE_FALSE.
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;
constexpr short DMDUP_HORIZONTAL = 3;

constexpr short DMTT_BITMAP = 1;
constexpr short DMTT_DOWNLOAD = 2;
constexpr short DMTT_SUBDEV = 3;
constexpr short DMTT_DOWNLOAD_OUTLINE = 4;

constexpr short DMCOLLATE_FALSE = 0;
constexpr short DMCOLLATE_TRUE = 1;

// The printer form of DEVMODEW. At offsets 76..91 Windows overlays the
// display fields (dmPosition, dmDisplayOrientation, dmDisplayFixedOutput) on
// the eight printer fields; a printer driver only uses the printer ones.
struct DEVMODEW {
  // Thirty-two WCHARs fill offsets 0..63, so the four WORDs that follow sit at 64, 66, 68 and 70
  // with no padding.
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  // A record whose dmSize equals DEVMODEW_SIZE_0320 (188) ends exactly at the offset of
  // dmICMMethod, so it carries no field from dmICMMethod on.
  WORD dmSize;
  WORD dmDriverExtra;
  // Holds the DM_ field bits above; at offset 72 it is already 4-aligned, so no padding comes
  // before it.
  DWORD dmFields;
  // dmOrientation takes the DMORIENT_ codes. The eight shorts from here to dmPrintQuality fill
  // offsets 76..91, the span that the comment above the struct calls overlaid.
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre
  short dmPaperWidth;   // tenths of a millimetre
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  // Starts at 102 right after dmCollate at 100, and its 64 bytes end at 166.
  WCHAR dmFormName[CCHFORMNAME];
  // The WORD at 166 ends at 168, which is already 4-aligned, so dmBitsPerPel follows with no
  // padding.
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  // dmDisplayFlags and dmNup share the four bytes at 180, as the two asserts show, so writing one
  // replaces the other.
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  // The DWORDs from here run on at 4-byte steps, 184 through 216, to the end of the record.
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
using PDEVMODEW = DEVMODEW*;
using LPDEVMODEW = DEVMODEW*;

// Each assert pins a field to its stored byte offset. A reordered, resized or padded member then
// stops the build instead of silently shifting bytes that are kept on disk.
static_assert(offsetof(DEVMODEW, dmDeviceName) == 0);
static_assert(offsetof(DEVMODEW, dmSpecVersion) == 64);
static_assert(offsetof(DEVMODEW, dmDriverVersion) == 66);
static_assert(offsetof(DEVMODEW, dmSize) == 68);
static_assert(offsetof(DEVMODEW, dmDriverExtra) == 70);
static_assert(offsetof(DEVMODEW, dmFields) == 72);
static_assert(offsetof(DEVMODEW, dmOrientation) == 76);
static_assert(offsetof(DEVMODEW, dmPaperSize) == 78);
static_assert(offsetof(DEVMODEW, dmPaperLength) == 80);
static_assert(offsetof(DEVMODEW, dmPaperWidth) == 82);
static_assert(offsetof(DEVMODEW, dmScale) == 84);
static_assert(offsetof(DEVMODEW, dmCopies) == 86);
static_assert(offsetof(DEVMODEW, dmDefaultSource) == 88);
static_assert(offsetof(DEVMODEW, dmPrintQuality) == 90);
static_assert(offsetof(DEVMODEW, dmColor) == 92);
static_assert(offsetof(DEVMODEW, dmDuplex) == 94);
static_assert(offsetof(DEVMODEW, dmYResolution) == 96);
static_assert(offsetof(DEVMODEW, dmTTOption) == 98);
static_assert(offsetof(DEVMODEW, dmCollate) == 100);
static_assert(offsetof(DEVMODEW, dmFormName) == 102);
static_assert(offsetof(DEVMODEW, dmLogPixels) == 166);
static_assert(offsetof(DEVMODEW, dmBitsPerPel) == 168);
static_assert(offsetof(DEVMODEW, dmPelsWidth) == 172);
static_assert(offsetof(DEVMODEW, dmPelsHeight) == 176);
static_assert(offsetof(DEVMODEW, dmDisplayFlags) == 180);
static_assert(offsetof(DEVMODEW, dmNup) == 180);
static_assert(offsetof(DEVMODEW, dmDisplayFrequency) == 184);
static_assert(offsetof(DEVMODEW, dmICMMethod) == 188);
static_assert(offsetof(DEVMODEW, dmICMIntent) == 192);
static_assert(offsetof(DEVMODEW, dmMediaType) == 196);
static_assert(offsetof(DEVMODEW, dmDitherType) == 200);
static_assert(offsetof(DEVMODEW, dmReserved1) == 204);
static_assert(offsetof(DEVMODEW, dmReserved2) == 208);
static_assert(offsetof(DEVMODEW, dmPanningWidth) == 212);
static_assert(offsetof(DEVMODEW, dmPanningHeight) == 216);
// 220 is dmPanningHeight at 216 plus its four bytes, so the struct has no trailing padding. This
// is also DEVMODEW_SIZE_0401.
static_assert(sizeof(DEVMODEW) == 220);
// The widest member is a DWORD, so the record aligns to 4 and an array of them steps by exactly
// 220 bytes.
static_assert(alignof(DEVMODEW) == 4);

// Public sizes of the earlier DEVMODE versions: 0x0320 ends before
// dmICMMethod, 0x0400 before dmPanningWidth.
constexpr WORD DEVMODEW_SIZE_0320 = 188;
// Each version size equals an asserted offset or size: 188 is dmICMMethod, 212 is dmPanningWidth,
// and 220 is the whole record.
constexpr WORD DEVMODEW_SIZE_0400 = 212;
constexpr WORD DEVMODEW_SIZE_0401 = 220;

// LOGFONTW.
constexpr BYTE ANSI_CHARSET = 0;
// Charset codes fill the one-byte lfCharSet, so every value must stay below 256; 128 fits.
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
// Weights go in the LONG lfWeight, where FW_DONTCARE (0) leaves the choice of weight open.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

// Five LONGs fill 0..19 and eight BYTEs fill 20..27, so the face name starts 4-aligned at 28. Its
// 32 WCHARs take 64 bytes, giving 92 in all.
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
// These pin the byte layout exactly as the DEVMODEW asserts do.
static_assert(offsetof(LOGFONTW, lfHeight) == 0);
static_assert(offsetof(LOGFONTW, lfWidth) == 4);
static_assert(offsetof(LOGFONTW, lfEscapement) == 8);
static_assert(offsetof(LOGFONTW, lfOrientation) == 12);
static_assert(offsetof(LOGFONTW, lfWeight) == 16);
static_assert(offsetof(LOGFONTW, lfItalic) == 20);
static_assert(offsetof(LOGFONTW, lfUnderline) == 21);
static_assert(offsetof(LOGFONTW, lfStrikeOut) == 22);
static_assert(offsetof(LOGFONTW, lfCharSet) == 23);
static_assert(offsetof(LOGFONTW, lfOutPrecision) == 24);
static_assert(offsetof(LOGFONTW, lfClipPrecision) == 25);
static_assert(offsetof(LOGFONTW, lfQuality) == 26);
static_assert(offsetof(LOGFONTW, lfPitchAndFamily) == 27);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);
static_assert(sizeof(LOGFONTW) == 92);

// COLORADJUSTMENT. Gammas and reference levels are in ten-thousandths.
constexpr WORD CA_NEGATIVE = 0x0001;
// The two flag bits are distinct and can be set together in caFlags (value 3).
constexpr WORD CA_LOG_FILTER = 0x0002;
constexpr WORD ILLUMINANT_DEVICE_DEFAULT = 0;
// In ten-thousandths, 10000 stands for 1.0, so a gamma of 1.0 is also stored as 10000.
constexpr WORD REFERENCE_WHITE_MAX = 10000;

// Eight WORDs and four SHORTs, twelve 2-byte fields in all, pack into 24 bytes with no padding.
struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  // The last four fields are signed, unlike the WORDs before them, so they can hold values below
  // zero.
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(offsetof(COLORADJUSTMENT, caSize) == 0);
static_assert(offsetof(COLORADJUSTMENT, caFlags) == 2);
static_assert(offsetof(COLORADJUSTMENT, caIlluminantIndex) == 4);
static_assert(offsetof(COLORADJUSTMENT, caRedGamma) == 6);
static_assert(offsetof(COLORADJUSTMENT, caGreenGamma) == 8);
static_assert(offsetof(COLORADJUSTMENT, caBlueGamma) == 10);
static_assert(offsetof(COLORADJUSTMENT, caReferenceBlack) == 12);
static_assert(offsetof(COLORADJUSTMENT, caReferenceWhite) == 14);
static_assert(offsetof(COLORADJUSTMENT, caContrast) == 16);
static_assert(offsetof(COLORADJUSTMENT, caBrightness) == 18);
static_assert(offsetof(COLORADJUSTMENT, caColorfulness) == 20);
static_assert(offsetof(COLORADJUSTMENT, caRedGreenTint) == 22);
static_assert(sizeof(COLORADJUSTMENT) == 24);

// The halftone description of a device: CIE chromaticities of its primaries
// and dyes in ten-thousandths (LDECI4).
using LDECI4 = LONG;

// Three 4-byte LDECI4 values make 12 bytes; a coordinate of 0.3127 is stored as 3127.
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};
static_assert(sizeof(CIECHROMA) == 12);

// Seven CIECHROMA entries of 12 bytes fill 0..83, so RedGamma lands at 84. Nine LDECI4 values (36
// bytes) then bring the size to 120.
struct COLORINFO {
  CIECHROMA Red;
  CIECHROMA Green;
  CIECHROMA Blue;
  CIECHROMA Cyan;
  CIECHROMA Magenta;
  CIECHROMA Yellow;
  CIECHROMA AlignmentWhite;
  LDECI4 RedGamma;
  LDECI4 GreenGamma;
  LDECI4 BlueGamma;
  // The six cross-dye values follow the gammas without gaps, at 96 through 116.
  LDECI4 MagentaInCyanDye;
  LDECI4 YellowInCyanDye;
  LDECI4 CyanInMagentaDye;
  LDECI4 YellowInMagentaDye;
  LDECI4 CyanInYellowDye;
  LDECI4 MagentaInYellowDye;
};
static_assert(offsetof(COLORINFO, Red) == 0);
static_assert(offsetof(COLORINFO, Green) == 12);
static_assert(offsetof(COLORINFO, Blue) == 24);
static_assert(offsetof(COLORINFO, Cyan) == 36);
static_assert(offsetof(COLORINFO, Magenta) == 48);
static_assert(offsetof(COLORINFO, Yellow) == 60);
static_assert(offsetof(COLORINFO, AlignmentWhite) == 72);
static_assert(offsetof(COLORINFO, RedGamma) == 84);
static_assert(offsetof(COLORINFO, GreenGamma) == 88);
static_assert(offsetof(COLORINFO, BlueGamma) == 92);
static_assert(offsetof(COLORINFO, MagentaInCyanDye) == 96);
static_assert(offsetof(COLORINFO, YellowInCyanDye) == 100);
static_assert(offsetof(COLORINFO, CyanInMagentaDye) == 104);
static_assert(offsetof(COLORINFO, YellowInMagentaDye) == 108);
static_assert(offsetof(COLORINFO, CyanInYellowDye) == 112);
static_assert(offsetof(COLORINFO, MagentaInYellowDye) == 116);
static_assert(sizeof(COLORINFO) == 120);

// DEVHTINFO.HTFlags and HTPatternSize values.
constexpr DWORD HT_FLAG_SQUARE_DEVICE_PEL = 0x00000001;
// Each HT flag is a distinct bit, so they combine in HTFlags.
constexpr DWORD HT_FLAG_HAS_BLACK_DYE = 0x00000002;
constexpr DWORD HT_FLAG_ADDITIVE_PRIMS = 0x00000004;
constexpr DWORD HT_PATSIZE_8x8_M = 7;

// Three DWORDs fill 0..11, and COLORINFO needs only 4-byte alignment, so it starts at 12 and the
// total is 12 + 120 = 132.
struct DEVHTINFO {
  DWORD HTFlags;
  DWORD HTPatternSize;
  DWORD DevPelsDPI;
  COLORINFO ColorInfo;
};
// These pin DEVHTINFO to its stored offsets, like the other records here.
static_assert(offsetof(DEVHTINFO, HTFlags) == 0);
static_assert(offsetof(DEVHTINFO, HTPatternSize) == 4);
static_assert(offsetof(DEVHTINFO, DevPelsDPI) == 8);
static_assert(offsetof(DEVHTINFO, ColorInfo) == 12);
static_assert(sizeof(DEVHTINFO) == 132);

// Raster operations named by the settings.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Both are 32-bit raster operation values whose third byte (0xCC, 0x88) is the one-byte raster
// code.
constexpr DWORD SRCAND = 0x008800C6;
