// For GDI: realising a LOGFONTW for a device, and what the realised font
// tells about itself (text metrics, advances, glyph indices, the face's
// tables). Not part of the driver interface.
//
// Every length here is in device pixels, measured along the text's own
// axes (along the baseline and across it): GDI turns them into logical
// units with its own transform. The realised font's FONTOBJ is what GDI
// passes to the driver; GDI calls DrvDestroyFont for it (when the driver
// used pvConsumer) before kl_font_release.
#pragma once

#include <string>

#include "engine/fontobj.h"
#include "engine/wingdi.h"
#include "kernel/windef.h"

struct KlFont;

// The device a font is realised for.
struct KlFontDevice {
  LONG dpi_x = 600;
  LONG dpi_y = 600;
  // Logical to device, as XFORM: x' = m11 x + m21 y, y' = m12 x + m22 y,
  // device y down. A logical y axis pointing up (m22 < 0) still gives
  // upright text; GDI's compatible mode passes |m11| and |m22| alone.
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1;
};

// GetTextMetricsW's numbers, in device pixels.
struct KlTextMetrics {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;  // TMPF_ bits (TMPF_FIXED_PITCH set for a proportional face) | FF_ family
  BYTE tmCharSet;
};

// TEXTMETRICW.tmPitchAndFamily bits, and the FF_ families.
constexpr BYTE KL_TMPF_FIXED_PITCH = 0x01;  // set when the face is NOT fixed pitch
constexpr BYTE KL_TMPF_VECTOR = 0x02;
constexpr BYTE KL_TMPF_TRUETYPE = 0x04;
constexpr BYTE KL_FF_DONTCARE = 0x00;
constexpr BYTE KL_FF_ROMAN = 0x10;
constexpr BYTE KL_FF_SWISS = 0x20;
constexpr BYTE KL_FF_MODERN = 0x30;
constexpr BYTE KL_FF_SCRIPT = 0x40;
constexpr BYTE KL_FF_DECORATIVE = 0x50;
// LOGFONTW.lfPitchAndFamily low bits.
constexpr BYTE KL_DEFAULT_PITCH = 0;
constexpr BYTE KL_FIXED_PITCH = 1;
constexpr BYTE KL_VARIABLE_PITCH = 2;

// The face as its tables give it, in font units (font design units, y up),
// for the IFIMETRICS of the face.
struct KlFaceInfo {
  std::u16string family;     // the face name GetTextFaceW reports
  std::u16string style;      // "Regular", "Bold Italic", ...
  USHORT units_per_em;
  SHORT win_ascent;          // OS/2 usWinAscent
  SHORT win_descent;         // OS/2 usWinDescent (positive below the baseline)
  SHORT typo_ascender, typo_descender, typo_line_gap;
  SHORT hhea_ascender, hhea_descender, hhea_line_gap;
  SHORT avg_char_width;      // OS/2 xAvgCharWidth
  USHORT max_advance;        // hhea advanceWidthMax
  SHORT x_height, cap_height;
  SHORT underline_position, underline_thickness;   // post: the underline's top, negative below
  SHORT strikeout_position, strikeout_size;        // OS/2: the stroke's top above the baseline
  USHORT weight_class;       // OS/2 usWeightClass
  USHORT fs_selection;       // OS/2 fsSelection (0x1 italic, 0x20 bold)
  USHORT fs_type;
  SHORT family_class;        // OS/2 sFamilyClass
  BYTE panose[10];
  bool fixed_pitch;          // post isFixedPitch
  bool symbol;               // a symbol cmap (3, 0)
  RECTL bbox;                // head xMin, yMin, xMax, yMax
  ULONG glyph_count;
  WCHAR first_char, last_char, default_char, break_char;
};

// Realises `lf` for `device`: the face named when installed, else a
// substitute (metric-compatible faces for the common Windows names, a
// face of the requested pitch and family otherwise), bold and italic from
// the face's own styles or simulated. The em is scaled to whole pixels,
// 1 to 4096 of them (a larger size is realised at 4096). lfHeight 0 asks
// for 12 points. Null with ERROR_INVALID_PARAMETER
// for a transform that collapses the text, ERROR_FILE_NOT_FOUND when no
// usable font file exists, ERROR_NOT_ENOUGH_MEMORY.
KlFont* kl_font_realize(const LOGFONTW& lf, const KlFontDevice& device);
void kl_font_release(KlFont* font);

// The FONTOBJ to pass to the driver, and the font behind a FONTOBJ the
// engine realised (null for any other).
FONTOBJ* kl_font_object(KlFont* font);
KlFont* kl_font_from_object(FONTOBJ* pfo);

const KlTextMetrics& kl_font_text_metrics(const KlFont* font);
const KlFaceInfo& kl_font_face_info(const KlFont* font);

// The font transform: font units to device pixels, both with y up, as
// XFORM (x' = eM11 x + eM21 y, y' = eM12 x + eM22 y). Upright text has
// eM11, eM22 > 0 and eM12 = eM21 = 0; text turned counterclockwise has
// eM12 > 0.
struct KlFontTransform {
  double eM11, eM12, eM21, eM22;
};
KlFontTransform kl_font_transform(const KlFont* font);
// The baseline's direction in device space (y down), a unit vector.
void kl_font_baseline(const KlFont* font, double* dx, double* dy);
// The em in whole pixels the face was scaled to, across the baseline
// (height) and along it (width).
LONG kl_font_em_height(const KlFont* font);
LONG kl_font_em_width(const KlFont* font);

// Glyph indices of `count` UTF-16 code units, one for each (surrogates are
// not paired); a character the face lacks gets glyph 0. A symbol face
// also finds U+0020..U+00FF at U+F020..U+F0FF.
void kl_font_glyph_indices(KlFont* font, const WCHAR* text, ULONG count, HGLYPH* glyphs);
// Each glyph's advance along the baseline in whole pixels (hinted, with
// a bold simulation's widening): GetCharWidth32W and
// GetTextExtentPoint32W add these. An index beyond the face advances 0.
// False with ERROR_NOT_ENOUGH_MEMORY.
bool kl_font_glyph_advances(KlFont* font, const HGLYPH* glyphs, ULONG count, LONG* advances);
