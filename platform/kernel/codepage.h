// Conversion between UTF-16 and the ANSI code page. The system code page of
// the stand-in is 1252 (Western European), as on the machines the driver
// was made for; CP_UTF8 is supported for the tools.
#pragma once

#include "kernel/windef.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_1252 = 1252;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

extern "C" {
UINT GetACP();
// Windows semantics: cbMultiByte/cchWideChar -1 means NUL-terminated (the
// terminator is converted and counted); an output size of 0 asks for the
// needed size; a buffer too small fails with ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc,
                        LPWSTR dst, int cchDst);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc,
                        LPSTR dst, int cbDst, LPCSTR defaultChar, BOOL* usedDefault);
}

// The Unicode value of byte `b` in code page 1252.
WCHAR KlAnsiToUnicode(BYTE b);
// The 1252 byte for `c`, or -1 when the code page has none.
int KlUnicodeToAnsi(WCHAR c);
