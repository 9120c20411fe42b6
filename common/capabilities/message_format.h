// The small formatter of the job checks' messages: "%!" inserts string
// resource n of the module (n from the next argument), "%s" a string (a
// missing or NULL one inserts nothing), "%c" a character, "%d", "%u", "%x"
// and "%X" a number; "%%" is a percent sign, and any other "%" sequence is
// copied as it stands.
#pragma once

#include <cstdint>
#include <span>

#include "kernel/windef.h"

struct MessageArg {
  LPCWSTR text = nullptr;     // for %s
  std::int64_t number = 0;    // for %!, %c, %d, %u, %x, %X

  static MessageArg string(LPCWSTR s) { return MessageArg{s, 0}; }
  static MessageArg value(std::int64_t n) { return MessageArg{nullptr, n}; }
};

// Formats into `out` (room for `cap` characters, terminator included):
// truncated to fit and always terminated when cap > 0. Returns the length
// the whole message needs, terminator included.
DWORD format_message(HMODULE strings, LPCWSTR format, std::span<const MessageArg> args, LPWSTR out, DWORD cap);
