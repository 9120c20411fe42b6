// Conversion and sanitising of the names written into PJL lines.
#include "job/pjl_names.h"

#include <cstring>

#include "kernel/codepage.h"
#include "kernel/strings.h"

namespace {

bool pjl_unsafe(unsigned char c) {
  if (c < 32) return true;
  // Bytes below 32 and the listed punctuation are unsafe. Bytes of 128 and above, as double-byte
  // code pages use, pass unchanged.
  return std::strchr("\"*+,/;=?\\|", c) != nullptr && c != 0;
}

}  // namespace

void pjl_sanitise(char* text) {
  for (char* p = text; *p; ++p) {
    if (pjl_unsafe(static_cast<unsigned char>(*p))) *p = ' ';
  }
}

void pjl_name_from_wide(const WCHAR* source, std::size_t sourceCapacity, std::size_t maxChars,
                        char* out, std::size_t outSize) {
  if (outSize == 0) return;
  out[0] = 0;
  if (!source) return;
  // Reads no more than the smaller of the field's capacity and maxChars, stopping early at a NUL:
  // a capacity of 33 with 32 allowed reads at most 32.
  std::size_t n = kl_wcsnlen(source, sourceCapacity < maxChars ? sourceCapacity : maxChars);
  if (n == 0) return;
  // outSize - 1 keeps room for the terminator.
  int bytes = WideCharToMultiByte(CP_ACP, 0, source, static_cast<int>(n), out,
                                  static_cast<int>(outSize - 1), nullptr, nullptr);
  if (bytes <= 0) {
    // Too long for the room after conversion: keep what a character-wise
    // conversion fits, never a broken tail.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      char one[4];
      int len = WideCharToMultiByte(CP_ACP, 0, source + i, 1, one, sizeof one, nullptr, nullptr);
      // Stops at the first character that cannot convert, or that would not fit whole.
      if (len <= 0 || kept + static_cast<std::size_t>(len) > outSize - 1) break;
      std::memcpy(out + kept, one, static_cast<std::size_t>(len));
      kept += static_cast<std::size_t>(len);
    }
    bytes = static_cast<int>(kept);
  }
  out[bytes] = 0;
  pjl_sanitise(out);
}

void pjl_name_from_ansi(const char* source, std::size_t capacity, std::size_t maxChars,
                        char* out, std::size_t outSize) {
  if (outSize == 0) return;
  std::size_t limit = capacity < maxChars ? capacity : maxChars;
  // The count is also capped by the room, so a 64-byte field copied into 33 bytes keeps 32.
  if (limit > outSize - 1) limit = outSize - 1;
  std::size_t n = 0;
  while (source && n < limit && source[n]) ++n;
  if (n) std::memcpy(out, source, n);
  out[n] = 0;
  pjl_sanitise(out);
}
