// The Windows-1252 upper half as (code, Unicode) pairs, sorted by their
// Unicode values so a character is found by binary search.
#include "text/code_page.h"

#include <algorithm>
#include <iterator>

namespace {

// One table entry: a Unicode value and the 1252 byte that prints it.
struct UpperHalf {
  WCHAR unicode;
  BYTE code;
};

constexpr UpperHalf kUpperHalf[] = {
    {128, 128},   {129, 129},   {141, 141},   {142, 142},   {143, 143},   {144, 144},   {157, 157},
    {158, 158},   {338, 140},   {339, 156},   {352, 138},   {353, 154},   {376, 159},   {402, 131},
    {710, 136},   {732, 152},   {8211, 150},  {8212, 151},  {8216, 145},  {8217, 146},  {8218, 130},
    {8220, 147},  {8221, 148},  {8222, 132},  {8224, 134},  {8225, 135},  {8226, 149},  {8230, 133},
    {8240, 137},  {8249, 139},  {8250, 155},  {8482, 153},
};
static_assert(std::size(kUpperHalf) == 32);

// Holds only when the Unicode values strictly increase, so an entry out of order or a repeated
// value fails the build; std::lower_bound in cp1252_code needs that order.
constexpr bool sorted() {
  for (std::size_t i = 1; i < std::size(kUpperHalf); ++i)
    if (kUpperHalf[i - 1].unicode >= kUpperHalf[i].unicode) return false;
  return true;
}
static_assert(sorted());

constexpr DWORD kWindows1252 = 1252;

}  // namespace

bool cp1252_code(WCHAR c, BYTE* code) {
  // U+0000-U+007F and U+00A0-U+00FF are their own bytes; U+0080-U+009F goes to the table, where
  // only the eight self-mapped codes are found, so U+0093 gives false.
  if (c < 256 && (c < 0x80 || c > 0x9F)) {
    *code = static_cast<BYTE>(c);
    return true;
  }
  const auto* end = std::end(kUpperHalf);
  // Example: U+2019 (8217) lands on {8217, 146} and gives code 146.
  const auto* at = std::lower_bound(std::begin(kUpperHalf), end, c,
                                    [](const UpperHalf& e, WCHAR v) { return e.unicode < v; });
  // lower_bound returns the first entry not below c, so a different value means c falls between
  // entries.
  if (at == end || at->unicode != c) return false;
  *code = at->code;
  return true;
}

bool passes_code_page(STROBJ* text) {
  const DWORD page = STROBJ_dwGetCodePage(text);
  // A non-zero code page decides alone; the Unicode text is checked only when GDI reports none.
  if (page != 0) return page == kWindows1252;
  if (!text->pwszOrg || (text->flAccel & SO_GLYPHINDEX_TEXTOUT)) return false;
  BYTE code;
  for (ULONG i = 0; i < text->cGlyphs; ++i)
    if (!cp1252_code(text->pwszOrg[i], &code)) return false;
  return true;
}
