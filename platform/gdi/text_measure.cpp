// The text measures in logical units: GetTextExtentPoint32W,
// GetTextMetricsW, GetCharWidth32W and GetTextFaceW from the DC's
// realised font, and the character extra ExtTextOutW adds to each
// advance.
#include <algorithm>
#include <vector>

#include "gdi/dc_font.h"
#include "gdi/gdi_draw.h"
#include "gdi/device_font_map.h"
#include "kernel/errors.h"

namespace {

// The int with only the sign bit set, returned by the character-extra calls when the handle is not
// a DC.
constexpr int kCharExtraError = static_cast<int>(0x80000000u);

// Null when the handle is not a DC or the DC has no realised font; `out` then receives the DC
// lookup's result.
std::shared_ptr<DcFont> font_of(HDC hdc, DeviceContext** out = nullptr) {
  DeviceContext* dc = dc_of(hdc);
  if (out) *out = dc;
  return dc ? dc_font(dc) : nullptr;
}

// Sets the error and returns false so callers can hand it straight back as FALSE.
bool invalid() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

extern "C" {

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  DeviceContext* dc = nullptr;
  const auto f = font_of(hdc, &dc);
  if (!f) return FALSE;
  // The handle is checked before the arguments, so a bad handle fails without this error being
  // set.
  if (!size || count < 0 || static_cast<UINT>(count) > kMaxTextChars || (count && !text)) return invalid();
  std::vector<HGLYPH> glyphs(static_cast<size_t>(count));
  std::vector<LONG> advances(static_cast<size_t>(count));
  dc_font_glyphs(*f, text, static_cast<ULONG>(count), glyphs.data());
  // Skipped for an empty string, which then measures zero wide but still a line high.
  if (count && !dc_font_advances(*f, glyphs.data(), static_cast<ULONG>(count), advances.data()))
    return FALSE;
  // Summed in 64 bits and capped at 0x7FFFFFFF before conversion. The character extra is added per
  // character in logical units: two characters with an extra of 3 add 6.
  long long width = 0;
  for (LONG a : advances) width += a;
  const long long cx = f->to_logical_x(static_cast<LONG>(std::min<long long>(width, 0x7FFFFFFF))) +
                       static_cast<long long>(count) * dc->state.char_extra;
  size->cx = static_cast<LONG>(std::clamp<long long>(cx, -0x7FFFFFFF, 0x7FFFFFFF));
  size->cy = f->to_logical_y(dc_font_metrics(*f).tmHeight);
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  const auto f = font_of(hdc);
  if (!f) return FALSE;
  if (!tm) return invalid();
  const KlTextMetrics& m = dc_font_metrics(*f);
  // Heights and leadings convert vertically, widths and overhang horizontally; the weight,
  // aspects, characters and flags are copied as they are.
  auto y = [&](LONG v) { return f->to_logical_y(v); };
  auto x = [&](LONG v) { return f->to_logical_x(v); };
  *tm = TEXTMETRICW{y(m.tmHeight), y(m.tmAscent), y(m.tmDescent), y(m.tmInternalLeading),
                    y(m.tmExternalLeading), x(m.tmAveCharWidth), x(m.tmMaxCharWidth), m.tmWeight,
                    x(m.tmOverhang), m.tmDigitizedAspectX, m.tmDigitizedAspectY, m.tmFirstChar,
                    m.tmLastChar, m.tmDefaultChar, m.tmBreakChar, m.tmItalic, m.tmUnderlined,
                    m.tmStruckOut, m.tmPitchAndFamily, m.tmCharSet};
  return TRUE;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths) {
  const auto f = font_of(hdc);
  if (!f) return FALSE;
  // The cap keeps every character within a WCHAR. `widths` must hold last - first + 1 entries: 26
  // for 65 to 90.
  if (!widths || last < first || last > 0xFFFF) return invalid();
  const ULONG n = last - first + 1;
  std::vector<WCHAR> chars(n);
  for (ULONG i = 0; i < n; ++i) chars[i] = static_cast<WCHAR>(first + i);
  std::vector<HGLYPH> glyphs(n);
  std::vector<LONG> advances(n);
  dc_font_glyphs(*f, chars.data(), n, glyphs.data());
  if (!dc_font_advances(*f, glyphs.data(), n, advances.data())) return FALSE;
  for (ULONG i = 0; i < n; ++i) widths[i] = f->to_logical_x(advances[i]);
  return TRUE;
}

// The face's name; with a buffer, as much of it as fits with its
// terminating zero. Both count the zero.
int GetTextFaceW(HDC hdc, int count, LPWSTR name) {
  const auto f = font_of(hdc);
  if (!f) return 0;
  const std::u16string family = dc_font_face_name(*f);
  const int need = static_cast<int>(family.size()) + 1;
  // Without a buffer the count is returned whatever `count` is.
  if (!name) return need;
  if (count <= 0) {
    invalid();
    return 0;
  }
  // Copies what fits before the zero: a count of 3 and a five-letter name copy two characters and
  // return 3.
  const int n = std::min(count - 1, need - 1);
  std::copy(family.begin(), family.begin() + n, name);
  name[n] = 0;
  return n + 1;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return kCharExtraError;
  // Any value is stored, negative included, and the previous one is returned.
  const int old = dc->state.char_extra;
  dc->state.char_extra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  const DeviceContext* dc = dc_of(hdc);
  return dc ? dc->state.char_extra : kCharExtraError;
}

}  // extern "C"
