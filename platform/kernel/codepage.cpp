// Code page 1252 and UTF-8 conversions with Windows' size and error rules.
#include "kernel/codepage.h"

#include "kernel/errors.h"

namespace {

// 0x80..0x9F of code page 1252; Windows maps the five unassigned bytes to
// the C1 controls of the same value, and so do we.
constexpr WCHAR kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The four page values that convert through the single 1252 table; any other page except CP_UTF8
// makes both conversion functions fail with ERROR_INVALID_PARAMETER.
bool is_ansi_page(UINT cp) {
  return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == CP_1252;
}

// Decodes one UTF-8 sequence at src[i]; returns the code point or -1.
long decode_utf8(const unsigned char* s, int n, int& i) {
  unsigned c = s[i++];
  if (c < 0x80) return c;
  // The lead byte gives the count of continuation bytes: 0xC0..0xDF one, 0xE0..0xEF two,
  // 0xF0..0xF7 three; a stray continuation byte (0x80..0xBF) gives -1, and the next line rejects
  // 0xF8 and above.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0 || c >= 0xF8) return -1;
  // Keeps only the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
  // three extra bytes; e.g. C3 A9 starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
  long cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // A sequence cut off by the end of input, or broken by a non-continuation byte, fails without
    // consuming that byte, so the next call starts decoding at it.
    if (i >= n || (s[i] & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (s[i++] & 0x3F);
  }
  static constexpr long kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
  // U+10FFFF and UTF-16 surrogate halves.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

// Only bytes 0x80..0x9F go through the table; every other byte keeps its own value as the code
// unit.
WCHAR KlAnsiToUnicode(BYTE b) {
  return (b >= 0x80 && b <= 0x9F) ? kHigh1252[b - 0x80] : static_cast<WCHAR>(b);
}

// ASCII and 0xA0..0xFF map to themselves; anything else is a linear search of the 32 table
// entries, so only characters held there map into 0x80..0x9F.
int KlUnicodeToAnsi(WCHAR c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int k = 0; k < 32; ++k)
    if (kHigh1252[k] == c) return 0x80 + k;
  return -1;
}

extern "C" UINT GetACP() { return CP_1252; }

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc,
                                   LPWSTR dst, int cchDst) {
  // A null dst is accepted only with cchDst 0, the size query; a cbSrc of 0 or below -1 is
  // invalid.
  if (!src || cbSrc == 0 || cchDst < 0 || (cbSrc < -1) || (cchDst > 0 && !dst) ||
      (!is_ansi_page(codePage) && codePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = cbSrc;
  if (n == -1) {
    n = 0;
    while (src[n]) ++n;
    // With -1 the NUL is part of n, so "ab" gives n = 3 and a result of 3 code units.
    ++n;  // the terminator is converted too
  }
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  int out = 0;
  // Writes only when a buffer was given; with cchDst 0 it just counts, so one loop serves both
  // conversion and size query.
  auto put = [&](WCHAR w) -> bool {
    if (cchDst) {
      if (out >= cchDst) return false;
      dst[out] = w;
    }
    ++out;
    return true;
  };
  for (int i = 0; i < n;) {
    if (is_ansi_page(codePage)) {
      if (!put(KlAnsiToUnicode(s[i++]))) {
        // Pushing out past cchDst routes the break into the ERROR_INSUFFICIENT_BUFFER check below.
        out = cchDst + 1;  // reported below as a short buffer
        break;
      }
      continue;
    }
    long cp = decode_utf8(s, n, i);
    if (cp < 0) {
      if (flags & MB_ERR_INVALID_CHARS) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      // Without MB_ERR_INVALID_CHARS each bad sequence becomes U+FFFD; decode_utf8 consumed at
      // least the lead byte, so the loop always advances.
      cp = 0xFFFD;
    }
    // Above U+FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving 0xD800 +
    // 0x3D = D83D and 0xDC00 + 0x200 = DE00; if either half does not fit the call fails.
    bool ok = cp < 0x10000 ? put(static_cast<WCHAR>(cp))
                           : put(static_cast<WCHAR>(0xD800 + ((cp - 0x10000) >> 10))) &&
                                 put(static_cast<WCHAR>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    if (!ok) {
      out = cchDst + 1;
      break;
    }
  }
  // With cchDst 0 nothing can overflow, so the size query never fails here.
  if (cchDst && out > cchDst) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return out;
}

extern "C" int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int cchSrc, LPSTR dst,
                                   int cbDst, LPCSTR defaultChar, BOOL* usedDefault) {
  // For CP_UTF8 a default character or usedDefault is refused; the flags argument is ignored.
  if (!src || cchSrc == 0 || cbDst < 0 || cchSrc < -1 || (cbDst > 0 && !dst) ||
      (!is_ansi_page(codePage) && codePage != CP_UTF8) ||
      (codePage == CP_UTF8 && (defaultChar || usedDefault))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int n = cchSrc;
  if (n == -1) {
    n = 0;
    while (src[n]) ++n;
    ++n;
  }
  if (usedDefault) *usedDefault = FALSE;
  // Under a 1252 page an unmappable character becomes *defaultChar, else '?', and sets
  // *usedDefault.
  char fallback = defaultChar ? *defaultChar : '?';
  int out = 0;
  bool overflow = false;
  auto put = [&](char c) {
    if (cbDst) {
      if (out >= cbDst) {
        overflow = true;
        return;
      }
      dst[out] = c;
    }
    ++out;
  };
  // Stops at the first byte that does not fit; the call then returns 0, though bytes already
  // written stay in dst.
  for (int i = 0; i < n && !overflow; ++i) {
    WCHAR w = src[i];
    if (is_ansi_page(codePage)) {
      int b = KlUnicodeToAnsi(w);
      if (b < 0) {
        if (usedDefault) *usedDefault = TRUE;
        put(fallback);
      } else {
        put(static_cast<char>(b));
      }
      continue;
    }
    long cp = w;
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600, and i skips the low half.
    if (w >= 0xD800 && w <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((w - 0xD800) << 10) + (src[i + 1] - 0xDC00);
      ++i;
    } else if (w >= 0xD800 && w <= 0xDFFF) {
      cp = 0xFFFD;
    }
    // One byte below 0x80, two below 0x800, three below 0x10000, else four; e.g. U+00E9 becomes C3
    // A9.
    if (cp < 0x80) {
      put(static_cast<char>(cp));
    } else if (cp < 0x800) {
      put(static_cast<char>(0xC0 | (cp >> 6)));
      put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      put(static_cast<char>(0xE0 | (cp >> 12)));
      put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      put(static_cast<char>(0xF0 | (cp >> 18)));
      put(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      put(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      put(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  if (overflow) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return out;
}
