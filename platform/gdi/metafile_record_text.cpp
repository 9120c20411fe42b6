// Playing a metafile's text records: EMR_EXTTEXTOUTW and each string of
// EMR_POLYTEXTOUTW as ExtTextOutW with the record's options, rectangle and
// spacing; the A forms are turned to UTF-16 through the ANSI code page
// first, keeping their spacing when each byte became one character.
#include <vector>

#include "gdi/gdi_draw.h"
#include "gdi/metafile_playback.h"
#include "kernel/codepage.h"
#include "kernel/errors.h"

namespace {

// Returns the record's view as T when the variant holds that alternative, and null otherwise, so
// the caller can test each record shape in turn.
template <class T>
const T* as(const emf::Record& r) {
  return std::get_if<T>(&r.view);
}

// Wide text is copied character by character. A text goes through the ANSI code page in two
// passes: the first, with a null buffer, measures the output length, and the second converts into
// a buffer of that size. No bytes, or a failed conversion, give an empty vector.
std::vector<WCHAR> wide_of(const emf::Text& t) {
  std::vector<WCHAR> out;
  if (t.wide) {
    out.resize(t.text.nChars);
    for (DWORD i = 0; i < t.text.nChars; ++i) out[i] = t.char_at(i);
    return out;
  }
  if (t.chars.empty()) return out;
  const auto* src = reinterpret_cast<LPCSTR>(t.chars.data());
  const int n = MultiByteToWideChar(CP_ACP, 0, src, static_cast<int>(t.chars.size()), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, src, static_cast<int>(t.chars.size()), out.data(), n);
  return out;
}

bool text_out(Playback& pb, const emf::Text& t) {
  const POINTL at = t.text.ptlReference;
  if (at.x < -(1 << 27) || at.x > (1 << 27) || at.y < -(1 << 27) || at.y > (1 << 27)) {
    SetLastError(ERROR_INVALID_PARAMETER);  // beyond GDI's 27-bit coordinates
    return false;
  }
  const std::vector<WCHAR> chars = wide_of(t);
  // An empty result with a nonzero count means the conversion failed, not that the string was
  // empty.
  if (chars.empty() && t.text.nChars != 0) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return false;
  }
  const UINT options = t.text.fOptions & ~emf::ETO_NO_RECT;
  std::vector<INT> dx;
  const DWORD per_char = (options & ETO_PDY) ? 2 : 1;
  // Spacing is kept only when its count matches the converted length. For example, 5 characters
  // with ETO_PDY need 10 values, an x and a y each. An A string whose multibyte pairs became fewer
  // characters loses its spacing and is drawn without it.
  if (!t.dx.empty() && chars.size() * per_char == t.dx_count()) {
    dx.resize(t.dx_count());
    for (DWORD i = 0; i < dx.size(); ++i) dx[i] = t.dx_at(i);
  }
  const bool has_rect = !(t.text.fOptions & emf::ETO_NO_RECT);
  const RECT rect{t.text.rcl.left, t.text.rcl.top, t.text.rcl.right, t.text.rcl.bottom};
  // When the spacing was dropped, ETO_PDY is cleared too, so ExtTextOutW is not told to expect
  // pairs that are not there.
  const UINT use = dx.empty() ? options & ~ETO_PDY : options;
  return ExtTextOutW(pb.hdc, t.text.ptlReference.x, t.text.ptlReference.y, use, has_rect ? &rect : nullptr,
                     reinterpret_cast<LPCWSTR>(chars.data()), static_cast<UINT>(chars.size()),
                     dx.empty() ? nullptr : dx.data()) != FALSE;
}

}  // namespace

bool play_text_record(Playback& pb, const emf::Record& record, Played* result) {
  if (const auto* v = as<emf::TextView>(record)) {
    *result = played(text_out(pb, v->text));
    return true;
  }
  if (const auto* v = as<emf::PolyTextView>(record)) {
    bool ok = true;
    // text_out is evaluated before ok, so every string is drawn even after an earlier failure, and
    // ok ends false if any one failed.
    for (const emf::Text& t : v->texts) ok = text_out(pb, t) && ok;
    *result = played(ok);
    return true;
  }
  if (record.type == emf::EMR_SMALLTEXTOUT) {
    playback_note(pb, record, "short-form text is not drawn: skipped");
    *result = Played::Done;
    return true;
  }
  // Any other record type is not handled here; false tells the caller to look elsewhere.
  return false;
}
