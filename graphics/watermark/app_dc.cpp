// Finding the application's device context (app_dc.h). The value is parsed
// as strtoull does with base 0 (decimal, 0x hexadecimal or 0 octal); text
// after the number is ignored, a value without digits is none.
#include "watermark/app_dc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/environment.h"

namespace {

constexpr DWORD kMaxValueChars = 80;

}  // namespace

void handle_env_text(const void* handle, char (&out)[19]) {
  std::snprintf(out, sizeof out, "0x%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(handle)));
}

HDC application_dc(HANDLE printer) {
  char name[19];
  handle_env_text(printer, name);
  WCHAR wideName[19];
  for (size_t i = 0; i < sizeof name; ++i) wideName[i] = static_cast<WCHAR>(name[i]);
  WCHAR value[kMaxValueChars + 1] = {};
  const DWORD n = GetEnvironmentVariableW(wideName, value, kMaxValueChars + 1);
  if (n == 0 || n > kMaxValueChars) return nullptr;
  char narrow[kMaxValueChars + 1] = {};
  for (DWORD i = 0; i < n; ++i) {
    if (value[i] > 0x7F) return nullptr;
    narrow[i] = static_cast<char>(value[i]);
  }
  char* end = nullptr;
  const unsigned long long v = std::strtoull(narrow, &end, 0);
  if (end == narrow || v == 0) return nullptr;
  return reinterpret_cast<HDC>(static_cast<std::uintptr_t>(v));
}
