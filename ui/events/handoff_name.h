// Names of the shared-memory records between this module and the graphics
// module: the printer handle's low 32 bits in lower-case hexadecimal
// without leading zeros, then the record's suffix ("PORT", "FILE_NAME").
#pragma once

#include <cstddef>

#include "kernel/strings.h"
#include "kernel/windef.h"

inline constexpr std::size_t kHandoffNameChars = 32;

inline void handoff_name(HANDLE printer, const WCHAR* suffix, WCHAR* out, std::size_t cap) {
  const DWORD low = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer) & 0xFFFFFFFFu);
  WCHAR text[kHandoffNameChars];
  wsprintfW(text, u"%x%s", low, suffix);
  kl_wcscpy(out, cap, text);
}
