// A face's numbers as its TrueType tables give them (OS/2, hhea, post,
// head), in font units, and the text metrics GDI reports for a realised
// font, worked out from them at the font's size.
#include <algorithm>
#include <cmath>
#include <new>

#include "engine/font_private.h"
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H
#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

// An OS/2 table whose version equals this is treated as absent, and kl_read_face_info sends the
// face to without_os2 instead.
constexpr USHORT kNoOs2 = 0xFFFF;  // FreeType's version of a missing OS/2 table
// Bit 0 of fsSelection: without_os2 sets it from FreeType's italic style flag, and face_is_italic
// tests it.
constexpr USHORT kItalicBit = 0x0001;
// tmCharSet values: symbol when the face has a Microsoft symbol cmap, ANSI otherwise.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kSymbolCharset = 2;

// Any charmap on the Microsoft platform with the symbol encoding counts, whatever its position in
// the list.
bool has_symbol_cmap(FT_Face face) {
  for (FT_Int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->platform_id == TT_PLATFORM_MICROSOFT &&
        face->charmaps[i]->encoding_id == TT_MS_ID_SYMBOL_CS)
      return true;
  return false;
}

// First and last character of the face's cmap within the 16-bit range.
void char_range(FT_Face face, WCHAR* first, WCHAR* last) {
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(face, &glyph);
  *first = *last = 0;
  // The any flag lets first keep the lowest code while last moves to each later one. For example,
  // codes 0x20 to 0x7E plus 0x1F600 give 0x20 and 0x7E, and a face with no mapped codes leaves
  // both at 0.
  bool any = false;
  while (glyph != 0 && code <= 0xFFFF) {
    if (!any) *first = static_cast<WCHAR>(code);
    any = true;
    *last = static_cast<WCHAR>(code);
    code = FT_Get_Next_Char(face, code, &glyph);
  }
}

void read_os2(const TT_OS2* os2, KlFaceInfo* info) {
  // usWinDescent is positive downwards, unlike the hhea descender, which without_os2 negates to
  // match.
  info->win_ascent = static_cast<SHORT>(os2->usWinAscent);
  info->win_descent = static_cast<SHORT>(os2->usWinDescent);
  info->typo_ascender = os2->sTypoAscender;
  info->typo_descender = os2->sTypoDescender;
  info->typo_line_gap = os2->sTypoLineGap;
  info->avg_char_width = os2->xAvgCharWidth;
  info->strikeout_position = os2->yStrikeoutPosition;
  info->strikeout_size = os2->yStrikeoutSize;
  info->weight_class = os2->usWeightClass;
  info->fs_selection = os2->fsSelection;
  info->fs_type = os2->fsType;
  info->family_class = os2->sFamilyClass;
  for (int i = 0; i < 10; ++i) info->panose[i] = os2->panose[i];
  // Version 2 and later add these fields. A zero default or break character keeps what
  // kl_read_face_info set before calling here: the first char and a space.
  if (os2->version >= 2) {
    info->x_height = os2->sxHeight;
    info->cap_height = os2->sCapHeight;
    if (os2->usDefaultChar) info->default_char = os2->usDefaultChar;
    if (os2->usBreakChar) info->break_char = os2->usBreakChar;
  }
}

// Stand-ins from the horizontal header and the style flags.
void without_os2(FT_Face face, KlFaceInfo* info) {
  // A negated hhea descender keeps win_descent positive like usWinDescent, so -200 gives 200.
  info->win_ascent = info->hhea_ascender;
  info->win_descent = static_cast<SHORT>(-info->hhea_descender);
  info->typo_ascender = info->hhea_ascender;
  info->typo_descender = info->hhea_descender;
  info->typo_line_gap = info->hhea_line_gap;
  info->strikeout_size = info->underline_thickness;
  // Strike-out sits a quarter of the em up, so 2048 units give 512.
  info->strikeout_position = static_cast<SHORT>(info->units_per_em / 4);
  bool bold = face->style_flags & FT_STYLE_FLAG_BOLD;
  info->weight_class = bold ? 700 : 400;
  // 0x20 is the OS/2 bold bit; it and the 700 or 400 weight follow the same FreeType bold flag.
  info->fs_selection = static_cast<USHORT>((face->style_flags & FT_STYLE_FLAG_ITALIC ? kItalicBit : 0) |
                                           (bold ? 0x20 : 0));
}

// std::lround rounds halves away from zero: 1.5 gives 2, -1.5 gives -2.
LONG scaled(double units, double scale) { return std::lround(units * scale); }

bool face_is_italic(const KlFaceInfo& info) { return info.fs_selection & kItalicBit; }

BYTE family_of(const KlFaceInfo& info) {
  // Fixed pitch wins over PANOSE and the family class. PANOSE family kind 2 is split by serif
  // style, with 11 to 13 (the sans styles) as swiss.
  if (info.fixed_pitch) return KL_FF_MODERN;
  switch (info.panose[0]) {
    case 2: return info.panose[1] >= 11 && info.panose[1] <= 13 ? KL_FF_SWISS : KL_FF_ROMAN;
    case 3: return KL_FF_SCRIPT;
    case 4:
    case 5: return KL_FF_DECORATIVE;
    default: break;
  }
  // The class is the high byte of sFamilyClass: for example, 0x0805 gives 8, swiss.
  int cls = info.family_class >> 8;
  if (cls >= 1 && cls <= 7) return KL_FF_ROMAN;
  if (cls == 8) return KL_FF_SWISS;
  if (cls == 10) return KL_FF_SCRIPT;
  if (cls == 9 || cls == 12) return KL_FF_DECORATIVE;
  return KL_FF_DONTCARE;
}

}  // namespace

bool kl_read_face_info(FT_Face face, KlFaceInfo* info) {
  try {
    // Only the name conversion can fail; every other field comes straight from the face and its
    // tables.
    info->family = kl_utf8_to_utf16(face->family_name ? face->family_name : "");
    info->style = kl_utf8_to_utf16(face->style_name ? face->style_name : "");
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  info->units_per_em = face->units_per_EM;
  info->glyph_count = static_cast<ULONG>(face->num_glyphs);
  info->bbox = {static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMin),
                static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMax)};
  info->hhea_ascender = face->ascender;
  info->hhea_descender = face->descender;
  // FreeType's height is ascender - descender + gap, so ascender 1800, descender -400 and height
  // 2400 give a gap of 200. A present hhea table then replaces it with its stored Line_Gap.
  info->hhea_line_gap = static_cast<SHORT>(face->height - face->ascender + face->descender);
  info->max_advance = static_cast<USHORT>(face->max_advance_width);
  info->underline_thickness = face->underline_thickness;
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
    info->hhea_line_gap = hhea->Line_Gap;
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // FreeType gives the underline's centre; the table, its top.
  if (post) info->underline_position = static_cast<SHORT>(post->underlinePosition);
  else info->underline_position = static_cast<SHORT>(face->underline_position + face->underline_thickness / 2);
  info->fixed_pitch = FT_IS_FIXED_WIDTH(face) || (post && post->isFixedPitch);
  info->symbol = has_symbol_cmap(face);
  char_range(face, &info->first_char, &info->last_char);
  // These defaults are set before read_os2 so that a version 2 table can replace them.
  info->default_char = info->first_char;
  info->break_char = u' ';
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != kNoOs2) read_os2(os2, info);
  else without_os2(face, info);
  // A zero or negative Windows cell, such as zero OS/2 win metrics, falls back to hhea.
  if (info->win_ascent + info->win_descent <= 0) {
    info->win_ascent = info->hhea_ascender;
    info->win_descent = static_cast<SHORT>(-info->hhea_descender);
  }
  // Checked last because panose comes from the OS/2 table: PANOSE proportion 9 on family kind 2
  // forces fixed pitch even when FreeType and post did not set it.
  if (info->panose[3] == 9 && info->panose[0] == 2) info->fixed_pitch = true;
  return true;
}

KlTextMetrics kl_text_metrics_of(const KlFont& font) {
  const KlFaceInfo& f = font.info;
  // Each axis is scaled by its own ppem over units per em. At 2048 units and 16 ppem, win_ascent
  // 1854 gives 14.48, rounded to 14.
  double sy = static_cast<double>(font.ppem_y) / f.units_per_em;
  double sx = static_cast<double>(font.ppem_x) / f.units_per_em;
  KlTextMetrics tm{};
  tm.tmAscent = scaled(f.win_ascent, sy);
  tm.tmDescent = scaled(f.win_descent, sy);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The cell height beyond the em: ascent 15 + descent 4 = 19 at 16 ppem gives 3.
  tm.tmInternalLeading = tm.tmHeight - font.ppem_y;
  // The line gap the horizontal header asks for beyond the Windows cell.
  double gap = f.hhea_line_gap - ((f.win_ascent + f.win_descent) - (f.hhea_ascender - f.hhea_descender));
  // For example, hhea gap 0 with a win cell of 2300 against an hhea span of 2000 gives -300, which
  // is clamped to 0.
  tm.tmExternalLeading = std::max<LONG>(0, scaled(gap, sy));
  // Without xAvgCharWidth, half the largest advance stands in; bold_extra widens both widths
  // alike.
  double avg = f.avg_char_width > 0 ? f.avg_char_width : f.max_advance / 2.0;
  tm.tmAveCharWidth = scaled(avg, sx) + font.bold_extra;
  tm.tmMaxCharWidth = scaled(f.max_advance, sx) + font.bold_extra;
  bool sim_bold = font.fo.flFontType & FO_SIM_BOLD;
  // Simulated bold reports 700 whatever the face's weight class.
  tm.tmWeight = sim_bold ? 700 : f.weight_class;
  tm.tmDigitizedAspectX = font.device.dpi_x;
  tm.tmDigitizedAspectY = font.device.dpi_y;
  tm.tmFirstChar = f.first_char;
  tm.tmLastChar = f.last_char;
  tm.tmDefaultChar = f.default_char;
  tm.tmBreakChar = f.break_char;
  tm.tmItalic = (face_is_italic(f) || (font.fo.flFontType & FO_SIM_ITALIC)) ? 1 : 0;
  tm.tmUnderlined = font.logfont.lfUnderline ? 1 : 0;
  tm.tmStruckOut = font.logfont.lfStrikeOut ? 1 : 0;
  // The pitch bit is set only for proportional faces, as in GDI, where TMPF_FIXED_PITCH set means
  // variable pitch.
  tm.tmPitchAndFamily = static_cast<BYTE>((f.fixed_pitch ? 0 : KL_TMPF_FIXED_PITCH) | KL_TMPF_VECTOR |
                                          KL_TMPF_TRUETYPE | family_of(f));
  tm.tmCharSet = f.symbol ? kSymbolCharset : kAnsiCharset;
  return tm;
}
