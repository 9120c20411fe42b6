// Wide-string services: the lstr* family, wsprintfW/wvsprintfW, MulDiv, and
// bounded WCHAR helpers plus UTF-8 <-> UTF-16 conversion for the rest of the
// platform and the tools.
//
// lstrcmpW/lstrcmpiW follow the shape of Windows' word sort for the
// characters the driver compares (names, keys, paths): letters compare
// without regard to case first, and only on a tie does lower case sort
// before upper case. Punctuation and digits compare by code unit.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "kernel/windef.h"

extern "C" {
// NULL counts as an empty string.
int lstrlenW(LPCWSTR s);
// Returns dst, or NULL when either pointer is NULL.
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
// Copies at most n-1 characters and always terminates when n > 0; n == 0
// writes nothing. Returns dst (NULL when either pointer is NULL).
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int n);
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
// -1, 0 or 1. NULL sorts before every string, two NULLs are equal.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// Windows' wsprintf subset: %d %i %u %x %X %c %C %s %S with flags '-', '0',
// '#', a width, a precision (maximum characters for strings, minimum digits
// for numbers) and the size prefixes l, h and I64. In wide functions %s and
// %ls are wide strings, %S and %hs narrow ones. An unknown conversion copies
// its character. The output holds at most 1023 characters and a terminator;
// the return value is the number of characters written, without the
// terminator.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);

// number * numerator / denominator with a 64-bit intermediate, rounded half
// away from zero; -1 when the denominator is 0 or the result does not fit.
int MulDiv(int number, int numerator, int denominator);
}

// Bounded helpers on WCHAR strings (NULL is the empty string).
size_t kl_wcslen(LPCWSTR s);
size_t kl_wcsnlen(LPCWSTR s, size_t max);
// Copies src into dst[cap], truncating; always terminates when cap > 0.
// Returns true when nothing was cut off.
bool kl_wcscpy(LPWSTR dst, size_t cap, LPCWSTR src);
// Appends src to the string in dst[cap], truncating; true when all fit.
bool kl_wcscat(LPWSTR dst, size_t cap, LPCWSTR src);
// Ordinal compares (<0, 0, >0); the "i" forms fold ASCII and Latin-1 letters.
int kl_wcscmp(LPCWSTR a, LPCWSTR b);
int kl_wcsncmp(LPCWSTR a, LPCWSTR b, size_t n);
int kl_wcsicmp(LPCWSTR a, LPCWSTR b);
int kl_wcsnicmp(LPCWSTR a, LPCWSTR b, size_t n);
// Upper/lower case of ASCII and Latin-1 letters; other characters unchanged.
WCHAR kl_towupper(WCHAR c);
WCHAR kl_towlower(WCHAR c);

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD.
std::u16string kl_utf8_to_utf16(std::string_view utf8);
std::string kl_utf16_to_utf8(std::u16string_view utf16);
inline std::string kl_utf16_to_utf8(LPCWSTR s) {
  return kl_utf16_to_utf8(std::u16string_view(s ? s : u""));
}

// Windows' rule for queries such as GetCurrentDirectoryW: when s and its
// terminator fit in buf[size], copies them and returns the length without
// the terminator; otherwise leaves buf alone and returns the size needed,
// terminator included.
DWORD kl_copy_query_result(std::u16string_view s, LPWSTR buf, DWORD size);
