// IFIMETRICS, the description of a face a font provider hands GDI, with
// the records hanging off it (FONTSIM, FONTDIFF, PANOSE), the kerning pair
// and the printer font file's EXTTEXTMETRIC, in their 64-bit layout.
//
// The offset fields (PTRDIFF) are 32-bit here as in the engine's own
// headers; the trailing alignment pointer makes the 64-bit record 192
// bytes and 8-aligned, where the 32-bit one ends at 184.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

using FWORD = SHORT;
using FSHORT = USHORT;
using PTRDIFF = LONG;

// flInfo.
constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
// Each flag is one bit, and several can be set at once: a TrueType face that also returns outlines
// sets 0x00000001 | 0x00008000 = 0x00008001.
constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
constexpr FLONG FM_INFO_TECH_STROKE = 0x00000004;
constexpr FLONG FM_INFO_TECH_OUTLINE_NOT_TRUETYPE = 0x00000008;
constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
constexpr FLONG FM_INFO_1BPP = 0x00000020;
constexpr FLONG FM_INFO_4BPP = 0x00000040;
constexpr FLONG FM_INFO_8BPP = 0x00000080;
constexpr FLONG FM_INFO_16BPP = 0x00000100;
constexpr FLONG FM_INFO_24BPP = 0x00000200;
constexpr FLONG FM_INFO_32BPP = 0x00000400;
constexpr FLONG FM_INFO_INTEGER_WIDTH = 0x00000800;
constexpr FLONG FM_INFO_CONSTANT_WIDTH = 0x00001000;
constexpr FLONG FM_INFO_NOT_CONTIGUOUS = 0x00002000;
constexpr FLONG FM_INFO_TECH_MM = 0x00004000;
constexpr FLONG FM_INFO_RETURNS_OUTLINES = 0x00008000;
constexpr FLONG FM_INFO_RETURNS_STROKES = 0x00010000;
constexpr FLONG FM_INFO_RETURNS_BITMAPS = 0x00020000;
constexpr FLONG FM_INFO_DSIG = 0x00040000;
constexpr FLONG FM_INFO_RIGHT_HANDED = 0x00080000;
constexpr FLONG FM_INFO_INTEGRAL_SCALING = 0x00100000;
constexpr FLONG FM_INFO_90DEGREE_ROTATIONS = 0x00200000;
constexpr FLONG FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000;
constexpr FLONG FM_INFO_DO_NOT_ENUMERATE = 0x00800000;
constexpr FLONG FM_INFO_ISOTROPIC_SCALING_ONLY = 0x01000000;
constexpr FLONG FM_INFO_ANISOTROPIC_SCALING_ONLY = 0x02000000;
constexpr FLONG FM_INFO_TECH_CFF = 0x04000000;
constexpr FLONG FM_INFO_FAMILY_EQUIV = 0x08000000;
constexpr FLONG FM_INFO_DBCS_FIXED_PITCH = 0x10000000;
constexpr FLONG FM_INFO_NONNEGATIVE_AC = 0x20000000;
constexpr FLONG FM_INFO_IGNORE_TC_RA_ABLE = 0x40000000;
constexpr FLONG FM_INFO_TECH_TYPE1 = 0x80000000;

// fsSelection.
constexpr FSHORT FM_SEL_ITALIC = 0x0001;
constexpr FSHORT FM_SEL_UNDERSCORE = 0x0002;
constexpr FSHORT FM_SEL_NEGATIVE = 0x0004;
constexpr FSHORT FM_SEL_OUTLINED = 0x0008;
constexpr FSHORT FM_SEL_STRIKEOUT = 0x0010;
constexpr FSHORT FM_SEL_BOLD = 0x0020;
constexpr FSHORT FM_SEL_REGULAR = 0x0040;

// The one culture value defined here for ulPanoseCulture.
constexpr ULONG FM_PANOSE_CULTURE_LATIN = 0;

// Ten single-byte digits with byte alignment, so the struct packs straight after ulPanoseCulture
// at 172 with no padding.
struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

// The simulations a face allows; each offset, when not 0, leads to a
// FONTDIFF.
struct FONTSIM {
  // Three 32-bit offsets, giving 12 bytes with no padding.
  PTRDIFF dpBold;
  PTRDIFF dpItalic;
  PTRDIFF dpBoldItalic;
};
// The asserts pin each offset, so reordering or retyping a field fails the build instead of
// silently shifting every field after it.
static_assert(offsetof(FONTSIM, dpItalic) == 4);
static_assert(offsetof(FONTSIM, dpBoldItalic) == 8);
static_assert(sizeof(FONTSIM) == 12);

// What differs from the face under one simulation.
struct FONTDIFF {
  // Three reserved bytes put bWeight at 3, so usWinWeight lands on 4 without padding.
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;
  USHORT usWinWeight;
  FSHORT fsSelection;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  // Two LONGs starting at 12 make 12 + 8 = 20 bytes in all, 4-aligned.
  POINTL ptlCaret;
};
static_assert(offsetof(FONTDIFF, bWeight) == 3);
static_assert(offsetof(FONTDIFF, usWinWeight) == 4);
static_assert(offsetof(FONTDIFF, fsSelection) == 6);
static_assert(offsetof(FONTDIFF, fwdAveCharWidth) == 8);
static_assert(offsetof(FONTDIFF, fwdMaxCharInc) == 10);
static_assert(offsetof(FONTDIFF, ptlCaret) == 12);
static_assert(sizeof(FONTDIFF) == 20);

// Three 16-bit fields with 2-byte alignment, so an array of pairs has a 6-byte stride.
struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
};
static_assert(offsetof(FD_KERNINGPAIR, wcSecond) == 2);
static_assert(offsetof(FD_KERNINGPAIR, fwdKern) == 4);
static_assert(sizeof(FD_KERNINGPAIR) == 6);

// Extended text metrics of a printer font file: 26 signed 16-bit values.
struct EXTTEXTMETRIC {
  SHORT etmSize;
  SHORT etmPointSize;
  SHORT etmOrientation;
  SHORT etmMasterHeight;
  SHORT etmMinScale;
  SHORT etmMaxScale;
  SHORT etmMasterUnits;
  SHORT etmCapHeight;
  SHORT etmXHeight;
  SHORT etmLowerCaseAscent;
  SHORT etmLowerCaseDescent;
  SHORT etmSlant;
  SHORT etmSuperScript;
  SHORT etmSubScript;
  SHORT etmSuperScriptSize;
  SHORT etmSubScriptSize;
  SHORT etmUnderlineOffset;
  SHORT etmUnderlineWidth;
  SHORT etmDoubleUpperUnderlineOffset;
  SHORT etmDoubleLowerUnderlineOffset;
  SHORT etmDoubleUpperUnderlineWidth;
  SHORT etmDoubleLowerUnderlineWidth;
  SHORT etmStrikeOutOffset;
  SHORT etmStrikeOutWidth;
  SHORT etmKernPairs;
  SHORT etmKernTracks;
};
// Twenty-six SHORTs with no padding: each value sits at twice its index, for 26 x 2 = 52 bytes.
static_assert(offsetof(EXTTEXTMETRIC, etmPointSize) == 2);
static_assert(offsetof(EXTTEXTMETRIC, etmMasterUnits) == 12);
static_assert(offsetof(EXTTEXTMETRIC, etmSlant) == 22);
static_assert(offsetof(EXTTEXTMETRIC, etmUnderlineOffset) == 32);
static_assert(offsetof(EXTTEXTMETRIC, etmStrikeOutOffset) == 44);
// etmKernPairs is the 25th value, at 24 x 2 = 48.
static_assert(offsetof(EXTTEXTMETRIC, etmKernPairs) == 48);
static_assert(offsetof(EXTTEXTMETRIC, etmKernTracks) == 50);
static_assert(sizeof(EXTTEXTMETRIC) == 52);

// All FWORD values are in the face's design units (fwdUnitsPerEm to the
// em); the name offsets count from the start of the record.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  // Two single bytes at 44 and 45 keep usWinWeight at 46 and flInfo 4-aligned at 48.
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  FLONG flInfo;
  FSHORT fsSelection;
  FSHORT fsType;
  // fwdUnitsPerEm and the 25 FWORDs after it fill bytes 56 through 107 with no gaps.
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  // Four 8-bit codes at 108..111 bring the WCHAR block to 112 without padding.
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  // Three 8-byte POINTLs at 120, 128 and 136, then the 16-byte rclFontBox from 144 to 160.
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;  // left, top, right, bottom
  // Four bytes, so cKerningPairs stays 4-aligned at 164.
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  // The panose ends at 182; the pointer that follows needs 8-byte alignment, so two padding bytes
  // place it at 184.
  PANOSE panose;
  PVOID Align;
};
// Every field's offset is checked, so a layout change shows up as a compile error at the first
// field it moves.
static_assert(offsetof(IFIMETRICS, cjIfiExtra) == 4);
static_assert(offsetof(IFIMETRICS, dpwszFamilyName) == 8);
static_assert(offsetof(IFIMETRICS, dpwszStyleName) == 12);
static_assert(offsetof(IFIMETRICS, dpwszFaceName) == 16);
static_assert(offsetof(IFIMETRICS, dpwszUniqueName) == 20);
static_assert(offsetof(IFIMETRICS, dpFontSim) == 24);
static_assert(offsetof(IFIMETRICS, lEmbedId) == 28);
static_assert(offsetof(IFIMETRICS, lItalicAngle) == 32);
static_assert(offsetof(IFIMETRICS, lCharBias) == 36);
static_assert(offsetof(IFIMETRICS, dpCharSets) == 40);
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44);
static_assert(offsetof(IFIMETRICS, jWinPitchAndFamily) == 45);
static_assert(offsetof(IFIMETRICS, usWinWeight) == 46);
static_assert(offsetof(IFIMETRICS, flInfo) == 48);
static_assert(offsetof(IFIMETRICS, fsSelection) == 52);
static_assert(offsetof(IFIMETRICS, fsType) == 54);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);
static_assert(offsetof(IFIMETRICS, fwdLowestPPEm) == 58);
static_assert(offsetof(IFIMETRICS, fwdWinAscender) == 60);
static_assert(offsetof(IFIMETRICS, fwdWinDescender) == 62);
static_assert(offsetof(IFIMETRICS, fwdMacAscender) == 64);
static_assert(offsetof(IFIMETRICS, fwdMacDescender) == 66);
static_assert(offsetof(IFIMETRICS, fwdMacLineGap) == 68);
static_assert(offsetof(IFIMETRICS, fwdTypoAscender) == 70);
static_assert(offsetof(IFIMETRICS, fwdTypoDescender) == 72);
static_assert(offsetof(IFIMETRICS, fwdTypoLineGap) == 74);
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 76);
static_assert(offsetof(IFIMETRICS, fwdMaxCharInc) == 78);
static_assert(offsetof(IFIMETRICS, fwdCapHeight) == 80);
static_assert(offsetof(IFIMETRICS, fwdXHeight) == 82);
static_assert(offsetof(IFIMETRICS, fwdSubscriptXSize) == 84);
static_assert(offsetof(IFIMETRICS, fwdSubscriptYSize) == 86);
static_assert(offsetof(IFIMETRICS, fwdSubscriptXOffset) == 88);
static_assert(offsetof(IFIMETRICS, fwdSubscriptYOffset) == 90);
static_assert(offsetof(IFIMETRICS, fwdSuperscriptXSize) == 92);
static_assert(offsetof(IFIMETRICS, fwdSuperscriptYSize) == 94);
static_assert(offsetof(IFIMETRICS, fwdSuperscriptXOffset) == 96);
static_assert(offsetof(IFIMETRICS, fwdSuperscriptYOffset) == 98);
static_assert(offsetof(IFIMETRICS, fwdUnderscoreSize) == 100);
static_assert(offsetof(IFIMETRICS, fwdUnderscorePosition) == 102);
static_assert(offsetof(IFIMETRICS, fwdStrikeoutSize) == 104);
static_assert(offsetof(IFIMETRICS, fwdStrikeoutPosition) == 106);
static_assert(offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, chLastChar) == 109);
static_assert(offsetof(IFIMETRICS, chDefaultChar) == 110);
static_assert(offsetof(IFIMETRICS, chBreakChar) == 111);
static_assert(offsetof(IFIMETRICS, wcFirstChar) == 112);
static_assert(offsetof(IFIMETRICS, wcLastChar) == 114);
static_assert(offsetof(IFIMETRICS, wcDefaultChar) == 116);
static_assert(offsetof(IFIMETRICS, wcBreakChar) == 118);
static_assert(offsetof(IFIMETRICS, ptlBaseline) == 120);
static_assert(offsetof(IFIMETRICS, ptlAspect) == 128);
static_assert(offsetof(IFIMETRICS, ptlCaret) == 136);
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144);
static_assert(offsetof(IFIMETRICS, achVendId) == 160);
static_assert(offsetof(IFIMETRICS, cKerningPairs) == 164);
static_assert(offsetof(IFIMETRICS, ulPanoseCulture) == 168);
static_assert(offsetof(IFIMETRICS, panose) == 172);
static_assert(offsetof(IFIMETRICS, Align) == 184);
static_assert(sizeof(IFIMETRICS) == 192);
// The 8-byte alignment comes only from the pointer member; every other member is at most
// 4-aligned.
static_assert(alignof(IFIMETRICS) == 8);
