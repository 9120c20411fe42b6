// The user's and the system's locale, both set by the system root's
// configuration (kernel/system_config.h): the language id (default 0x0409)
// and the country code (default 1). A LCID is its language id with the
// default sort.
#pragma once

#include "kernel/windef.h"

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_INVARIANT = 0x007F;

constexpr LCTYPE LOCALE_ILANGUAGE = 0x00000001;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0000000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0000000F;
constexpr LCTYPE LOCALE_IMEASURE = 0x0000000D;
constexpr LCTYPE LOCALE_ICOUNTRY = 0x00000005;
constexpr LCTYPE LOCALE_IDEFAULTCOUNTRY = 0x0000000A;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x00000059;
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x0000005A;
constexpr LCTYPE LOCALE_IPAPERSIZE = 0x0000100A;
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr WORD PRIMARYLANGID(LANGID id) { return id & 0x3FF; }
inline constexpr WORD SUBLANGID(LANGID id) { return id >> 10; }
inline constexpr LANGID MAKELANGID(WORD primary, WORD sub) {
  return static_cast<LANGID>((sub << 10) | primary);
}
inline constexpr LCID MAKELCID(LANGID lang, WORD sort) {
  return (static_cast<DWORD>(sort) << 16) | lang;
}
inline constexpr LANGID LANGIDFROMLCID(LCID lcid) { return static_cast<LANGID>(lcid & 0xFFFF); }

extern "C" {
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();
LANGID GetUserDefaultUILanguage();
LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
// Answers the types above for the user or system default, the invariant
// locale, or a LCID whose language the stand-in knows. Size rule: cch 0
// asks for the size (terminator included); a short buffer fails with
// ERROR_INSUFFICIENT_BUFFER; success returns the characters written,
// terminator included. LOCALE_RETURN_NUMBER with a numeric type writes a
// DWORD and returns 2. Unknown types fail with ERROR_INVALID_FLAGS, unknown
// locales with ERROR_INVALID_PARAMETER.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int cch);
}
