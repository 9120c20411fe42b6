// What a decompressor reports: input used, row bytes produced, and where in
// its input it found a fault (truncated or malformed code) and what it
// expected there.
#pragma once

#include <cstddef>
#include <string>

namespace kl::reader {

struct DecodeStatus {
  std::size_t consumed = 0;  // input bytes used
  std::size_t produced = 0;  // row bytes defined (may exceed the row buffer: the rest is dropped)
  std::size_t codes = 0;     // commands or runs decoded
  bool ok = true;
  std::size_t error_at = 0;  // offset within the decompressor's input
  std::string error;

  static DecodeStatus fail(std::size_t at, std::string what, std::size_t consumed = 0) {
    DecodeStatus s;
    s.ok = false;
    s.error_at = at;
    s.error = std::move(what);
    s.consumed = consumed;
    return s;
  }
};

}  // namespace kl::reader
