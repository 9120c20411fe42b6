// FONTOBJ_pifi for fonts the engine realised: the face's IFIMETRICS, made
// once per font from the face's own tables, followed by the names and the
// character-set list its offsets lead to.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/font_private.h"
#include "engine/ifimetrics.h"
#include "kernel/errors.h"

namespace {

// The GDI character-set codes that the record and its trailing list use.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kDefaultCharset = 1;
constexpr BYTE kSymbolCharset = 2;

// Saturates to the SHORT range instead of wrapping, so a max_advance of 40000 becomes 32767.
SHORT clamp_short(LONG v) { return static_cast<SHORT>(std::clamp<LONG>(v, -32768, 32767)); }

// Names and lists after the record, each offset counted from its start.
struct Tail {
  // Byte offsets from the start of the IFIMETRICS block, plus the block's total size.
  ULONG family, style, face, unique, charsets, size;
};

// The names the record gives: the family (for a stand-in, the Windows face
// it serves for), and the face as Windows names it, the family followed by
// the style unless the style is the regular one.
struct Names {
  std::u16string family, face;
};

// The match is exact and case-sensitive, so "regular" in lower case still gets appended to the
// face name.
bool regular_style(const std::u16string& style) {
  return style.empty() || style == u"Regular" || style == u"Normal" || style == u"Book" || style == u"Roman";
}

Names names_of(const KlFont& font) {
  Names n;
  n.family = font.windows_name.empty() ? font.info.family : font.windows_name;
  n.face = regular_style(font.info.style) ? n.family : n.family + u" " + font.info.style;
  return n;
}

// Each name takes (length + 1) two-byte units, terminator included. For family "Arial" and style
// "Regular" that is 12 + 16 + 12 + 12 bytes after the record, so charsets = sizeof(IFIMETRICS) +
// 52.
Tail tail_layout(const KlFaceInfo& info, const Names& names) {
  Tail t{};
  const auto utf16 = [](const std::u16string& s) { return static_cast<ULONG>((s.size() + 1) * sizeof(WCHAR)); };
  t.family = sizeof(IFIMETRICS);
  t.style = t.family + utf16(names.family);
  t.face = t.style + utf16(info.style);
  t.unique = t.face + utf16(names.face);
  // The unique-name slot is sized from names.face because that is the string build_ifimetrics
  // writes there.
  t.charsets = t.unique + utf16(names.face);
  // Reserves 16 bytes for the character-set list and rounds the total up to a multiple of 8.
  t.size = (t.charsets + 16 + 7) & ~7u;
  return t;
}

// Copies the terminator too; `at` must be an offset that tail_layout sized for `s`.
void put_name(BYTE* base, ULONG at, const std::u16string& s) {
  std::memcpy(base + at, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
}

void fill_metrics(const KlFont& font, const Tail& t, IFIMETRICS* ifi) {
  const KlFaceInfo& f = font.info;
  ifi->cjThis = t.size;
  ifi->dpwszFamilyName = static_cast<PTRDIFF>(t.family);
  ifi->dpwszStyleName = static_cast<PTRDIFF>(t.style);
  ifi->dpwszFaceName = static_cast<PTRDIFF>(t.face);
  ifi->dpwszUniqueName = static_cast<PTRDIFF>(t.unique);
  ifi->dpCharSets = static_cast<PTRDIFF>(t.charsets);
  ifi->jWinCharSet = f.symbol ? kSymbolCharset : kAnsiCharset;
  // Keeps the family bits from the text metrics and sets the low bits to 1 for fixed pitch or 2
  // for variable, so 0x31 with a proportional face gives 0x32.
  const BYTE family = font.metrics.tmPitchAndFamily & 0xF0;
  ifi->jWinPitchAndFamily = static_cast<BYTE>(family | (f.fixed_pitch ? 1 : 2));
  ifi->usWinWeight = f.weight_class;
  ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_BITMAPS |
                FM_INFO_RIGHT_HANDED | (f.fixed_pitch ? FM_INFO_OPTICALLY_FIXED_PITCH : 0);
  // Only the italic, bold and regular selection bits pass through; all others are dropped.
  ifi->fsSelection = static_cast<FSHORT>(f.fs_selection & (FM_SEL_ITALIC | FM_SEL_BOLD | FM_SEL_REGULAR));
  ifi->fsType = f.fs_type;
  ifi->fwdUnitsPerEm = clamp_short(f.units_per_em);
  ifi->fwdWinAscender = f.win_ascent;
  ifi->fwdWinDescender = f.win_descent;
  ifi->fwdMacAscender = f.hhea_ascender;
  ifi->fwdMacDescender = f.hhea_descender;
  ifi->fwdMacLineGap = f.hhea_line_gap;
  ifi->fwdTypoAscender = f.typo_ascender;
  ifi->fwdTypoDescender = f.typo_descender;
  ifi->fwdTypoLineGap = f.typo_line_gap;
  ifi->fwdAveCharWidth = f.avg_char_width;
  ifi->fwdMaxCharInc = clamp_short(f.max_advance);
  ifi->fwdCapHeight = f.cap_height;
  ifi->fwdXHeight = f.x_height;
  ifi->fwdUnderscoreSize = f.underline_thickness;
  ifi->fwdUnderscorePosition = f.underline_position;
  ifi->fwdStrikeoutSize = f.strikeout_size;
  ifi->fwdStrikeoutPosition = f.strikeout_position;
  // Characters above 255 saturate, so a last_char of 0xFFFD gives chLastChar 255.
  const auto narrow = [](WCHAR c) { return static_cast<BYTE>(std::min<WCHAR>(c, 255)); };
  ifi->wcFirstChar = f.first_char;
  ifi->wcLastChar = f.last_char;
  ifi->wcDefaultChar = f.default_char;
  ifi->wcBreakChar = f.break_char;
  ifi->chFirstChar = narrow(f.first_char);
  ifi->chLastChar = narrow(f.last_char);
  ifi->chDefaultChar = narrow(f.default_char);
  ifi->chBreakChar = narrow(f.break_char);
  ifi->ptlBaseline = {1, 0};
  ifi->ptlAspect = {font.device.dpi_x, font.device.dpi_y};
  ifi->ptlCaret = {0, 1};
  ifi->rclFontBox = {f.bbox.left, f.bbox.bottom, f.bbox.right, f.bbox.top};
  std::memcpy(&ifi->panose, f.panose, sizeof ifi->panose);
}

// The block is value-initialised, so padding and the unused bytes of the charset list stay zero.
// Runs under font->mutex, from FONTOBJ_pifi.
bool build_ifimetrics(KlFont* font) {
  const Names names = names_of(*font);
  const Tail t = tail_layout(font->info, names);
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[t.size]());
  if (!block) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  auto* ifi = reinterpret_cast<IFIMETRICS*>(block.get());
  fill_metrics(*font, t, ifi);
  put_name(block.get(), t.family, names.family);
  put_name(block.get(), t.style, font->info.style);
  put_name(block.get(), t.face, names.face);
  put_name(block.get(), t.unique, names.face);
  // The character sets the face covers, ended by DEFAULT_CHARSET.
  block[t.charsets] = ifi->jWinCharSet;
  block[t.charsets + 1] = kDefaultCharset;
  font->ifimetrics = std::move(block);
  return true;
}

}  // namespace

// The record is built on the first call and kept in the font, so later calls return the same
// pointer. After an allocation failure ifimetrics stays null, and the next call tries again.
extern "C" IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  KlFont* font = kl_font_of(pfo);
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(font->mutex);
  if (!font->ifimetrics && !build_ifimetrics(font)) return nullptr;
  return reinterpret_cast<IFIMETRICS*>(font->ifimetrics.get());
}
