// The lstr* family, the bounded WCHAR helpers, MulDiv and UTF conversion.
// wsprintfW lives in kernel/format.cpp.
#include "kernel/strings.h"

#include <climits>
#include <cstdlib>

namespace {

// Squashes any comparison result to -1, 0 or 1, the only values lstrcmpW and lstrcmpiW return.
int sign_of(long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Word-sort style comparison: case-insensitive first, then lower case before
// upper case at the first difference in case.
int word_compare(LPCWSTR a, LPCWSTR b, bool ignoreCase) {
  // A non-null string sorts after null, and two nulls are equal.
  if (!a || !b) return a ? 1 : b ? -1 : 0;
  int folded = kl_wcsicmp(a, b);
  // The case-sensitive pass runs only on a case-insensitive tie, so both strings have the same
  // length and b[i] is readable while a[i] is not the terminator.
  if (folded != 0 || ignoreCase) return sign_of(folded);
  for (size_t i = 0; a[i]; ++i) {
    // For "abc" against "aBc" the first difference is 'b' against 'B'; 'b' is unchanged by
    // kl_towlower, so the result is -1.
    if (a[i] != b[i]) return kl_towlower(a[i]) == a[i] ? -1 : 1;
  }
  return 0;
}

// Encodes cp as one to four bytes by range; for example U+00E9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one sequence at s[i], advancing i; U+FFFD for a malformed one
// (which consumes only its first byte).
char32_t decode_utf8(std::string_view s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // Continuation bytes, the overlong leads 0xC0 and 0xC1, and leads of 0xF8 and above are rejected
  // here.
  int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the payload bits of the lead byte: mask 0x1F for two-byte forms, 0x0F for three-byte
  // forms and 0x07 for four-byte forms.
  char32_t cp = c & (0x3F >> extra);
  size_t j = i;
  for (int k = 0; k < extra; ++k, ++j) {
    // On a short or broken sequence i has advanced past the lead byte only, so the following bytes
    // are decoded again.
    if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF, and
  // surrogate code points.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  i = j;
  return cp;
}

}  // namespace

extern "C" int lstrlenW(LPCWSTR s) { return static_cast<int>(kl_wcslen(s)); }

extern "C" LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  LPWSTR d = dst;
  // The terminator is copied too, because the test comes after the assignment.
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

extern "C" LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n) {
  if (!dst || !src) return nullptr;
  // The count is taken as unsigned, as Windows does.
  auto count = static_cast<unsigned>(n);
  LPWSTR d = dst;
  // The loop leaves room for the terminator: n = 3 copies at most two characters; n = -1 becomes
  // 0xFFFFFFFF, so only src's terminator stops the copy.
  while (count > 1 && *src) {
    *d++ = *src++;
    --count;
  }
  // count reaches 0 only when n was 0, and then nothing is written.
  if (count) *d = 0;
  return dst;
}

extern "C" LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  lstrcpyW(dst + kl_wcslen(dst), src);
  return dst;
}

extern "C" int lstrcmpW(LPCWSTR a, LPCWSTR b) { return word_compare(a, b, false); }
extern "C" int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return word_compare(a, b, true); }

extern "C" int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  // The product of two ints always fits in 64 bits.
  long long product = static_cast<long long>(number) * numerator;
  bool negative = (product < 0) != (denominator < 0);
  unsigned long long p = product < 0 ? 0ULL - static_cast<unsigned long long>(product)
                                     : static_cast<unsigned long long>(product);
  unsigned long long d = denominator < 0 ? 0ULL - static_cast<unsigned long long>(denominator)
                                         : static_cast<unsigned long long>(denominator);
  // Rounds the magnitudes, so MulDiv(5, 1, 2) gives (5 + 1) / 2 = 3 and MulDiv(-5, 1, 2) gives -3.
  unsigned long long q = (p + d / 2) / d;
  // A magnitude of 2^31 is refused too, so INT_MIN is never returned.
  if (q > static_cast<unsigned long long>(INT_MAX)) return -1;
  return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

size_t kl_wcslen(LPCWSTR s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

size_t kl_wcsnlen(LPCWSTR s, size_t max) {
  size_t n = 0;
  if (s)
    while (n < max && s[n]) ++n;
  return n;
}

bool kl_wcscpy(LPWSTR dst, size_t cap, LPCWSTR src) {
  // Nothing is written here; the result is true only when cap is nonzero and src is empty.
  if (!dst || cap == 0) return kl_wcslen(src) == 0 && cap > 0;
  // The scan stops at cap, so n == cap means src cannot fit with its terminator: with cap 4,
  // "abcd" is stored as "abc" and false is returned.
  size_t n = kl_wcsnlen(src, cap);
  bool fits = n < cap;
  if (!fits) n = cap - 1;
  for (size_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = 0;
  return fits;
}

bool kl_wcscat(LPWSTR dst, size_t cap, LPCWSTR src) {
  if (!dst || cap == 0) return false;
  size_t used = kl_wcsnlen(dst, cap);
  // With no terminator inside cap there is no end to append at, so the call fails.
  if (used == cap) return false;
  return kl_wcscpy(dst + used, cap - used, src);
}

int kl_wcscmp(LPCWSTR a, LPCWSTR b) { return kl_wcsncmp(a, b, SIZE_MAX); }

int kl_wcsncmp(LPCWSTR a, LPCWSTR b, size_t n) {
  // Null is compared as the empty string.
  if (!a) a = u"";
  if (!b) b = u"";
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // The strings are equal once both reach their terminators together.
    if (!a[i]) break;
  }
  return 0;
}

int kl_wcsicmp(LPCWSTR a, LPCWSTR b) { return kl_wcsnicmp(a, b, SIZE_MAX); }

int kl_wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n) {
  if (!a) a = u"";
  if (!b) b = u"";
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = kl_towupper(a[i]);
    WCHAR y = kl_towupper(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (!x) break;
  }
  return 0;
}

WCHAR kl_towupper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 0x20);
  // Maps Latin-1 lower-case letters to upper case, skipping 0xF7, which is not a letter; 0xFF maps
  // to U+0178, outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 0x20);
  if (c == 0xFF) return 0x178;
  return c;
}

WCHAR kl_towlower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 0x20);
  if (c == 0x178) return 0xFF;
  return c;
}

std::u16string kl_utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  // UTF-16 never needs more code units than the UTF-8 input has bytes.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = decode_utf8(utf8, i);
    // Code points above the BMP become a surrogate pair: U+1F600 gives 0xD83D 0xDE00.
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string kl_utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // Only a high surrogate followed by a low one is combined; any lone surrogate becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    append_utf8(out, c);
  }
  return out;
}

DWORD kl_copy_query_result(std::u16string_view s, LPWSTR buf, DWORD size) {
  auto needed = static_cast<DWORD>(s.size() + 1);
  // For "abc", size 3 returns 4 and leaves buf untouched; size 4 copies the text and returns 3.
  if (!buf || size < needed) return needed;
  for (size_t i = 0; i < s.size(); ++i) buf[i] = s[i];
  buf[s.size()] = 0;
  return needed - 1;
}
