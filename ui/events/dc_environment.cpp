// The device-context environment variable (dc_environment.h).
#include "events/dc_environment.h"

#include "kernel/environment.h"

namespace {
// "0x", 16 hexadecimal digits and the terminator.
constexpr std::size_t kTextChars = 19;
}  // namespace

void dc_environment_text(const void* value, WCHAR* out, std::size_t cap) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  // A buffer too small for the full text gets an empty string; with cap 0 nothing is written.
  if (cap < kTextChars) {
    if (cap) out[0] = 0;
    return;
  }
  auto v = static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(value));
  out[0] = u'0';
  out[1] = u'x';
  // Digits are filled from right to left, lowest nibble first: 0x1A gives "0x000000000000001A".
  for (int i = 17; i >= 2; --i, v >>= 4) out[i] = kDigits[v & 0xF];
  out[18] = 0;
}

void dc_environment_set(HANDLE printer, HDC dc) {
  WCHAR name[kTextChars], value[kTextChars];
  dc_environment_text(printer, name, kTextChars);
  dc_environment_text(dc, value, kTextChars);
  SetEnvironmentVariableW(name, value);
}

void dc_environment_remove(HANDLE printer) {
  WCHAR name[kTextChars];
  dc_environment_text(printer, name, kTextChars);
  // A null value removes the variable named by the printer handle.
  SetEnvironmentVariableW(name, nullptr);
}
