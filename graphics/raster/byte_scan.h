// Byte scans the raster coders run over every row: where a row stops
// being zero, where it first and last differs from its seed; and the bit
// shift that places a row on the frame. A page row is hundreds of bytes and
// mostly zero or unchanged, so these go eight bytes at a time; the loads go through memcpy, which keeps them free of
// alignment and aliasing faults and compiles to one unaligned load.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "kernel/windef.h"

namespace byte_scan {

inline std::uint64_t load64(const BYTE* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Eight bytes as a number, the first the most significant; the compiler
// turns these into one load or store and a byte swap.
inline std::uint64_t load_be64(const BYTE* p) {
  using U = std::uint64_t;
  return U{p[0]} << 56 | U{p[1]} << 48 | U{p[2]} << 40 | U{p[3]} << 32 | U{p[4]} << 24 |
         U{p[5]} << 16 | U{p[6]} << 8 | U{p[7]};
}

inline void store_be64(BYTE* p, std::uint64_t v) {
  p[0] = static_cast<BYTE>(v >> 56);
  p[1] = static_cast<BYTE>(v >> 48);
  p[2] = static_cast<BYTE>(v >> 40);
  p[3] = static_cast<BYTE>(v >> 32);
  p[4] = static_cast<BYTE>(v >> 24);
  p[5] = static_cast<BYTE>(v >> 16);
  p[6] = static_cast<BYTE>(v >> 8);
  p[7] = static_cast<BYTE>(v);
}

// Bytes before the first set byte of a non-zero word, in memory order.
inline LONG leading_bytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(x) / 8;
  } else {
    return std::countl_zero(x) / 8;
  }
}

// Bytes after the last set byte of a non-zero word, in memory order.
inline LONG trailing_bytes(std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countl_zero(x) / 8;
  } else {
    return std::countr_zero(x) / 8;
  }
}

// The first index in [from, to) where a and b differ, else `to`.
inline LONG first_difference(const BYTE* a, const BYTE* b, LONG from, LONG to) {
  LONG i = from;
  for (; i + 8 <= to; i += 8) {
    const std::uint64_t x = load64(a + i) ^ load64(b + i);
    if (x != 0) return i + leading_bytes(x);
  }
  for (; i < to; ++i) {
    if (a[i] != b[i]) return i;
  }
  return to;
}

// One past the last index below `length` where a and b differ, else 0.
inline LONG difference_end(const BYTE* a, const BYTE* b, LONG length) {
  LONG n = length;
  for (; n >= 8; n -= 8) {
    const std::uint64_t x = load64(a + n - 8) ^ load64(b + n - 8);
    if (x != 0) return n - trailing_bytes(x);
  }
  for (; n > 0; --n) {
    if (a[n - 1] != b[n - 1]) return n;
  }
  return 0;
}

// The first non-zero index in [from, to), else `to`.
inline LONG first_nonzero(const BYTE* p, LONG from, LONG to) {
  LONG i = from;
  for (; i + 8 <= to; i += 8) {
    const std::uint64_t x = load64(p + i);
    if (x != 0) return i + leading_bytes(x);
  }
  for (; i < to; ++i) {
    if (p[i] != 0) return i;
  }
  return to;
}

// One past the last non-zero byte of the first `length`, else 0.
inline LONG nonzero_end(const BYTE* p, LONG length) {
  LONG n = length;
  for (; n >= 8; n -= 8) {
    const std::uint64_t x = load64(p + n - 8);
    if (x != 0) return n - trailing_bytes(x);
  }
  for (; n > 0; --n) {
    if (p[n - 1] != 0) return n;
  }
  return 0;
}

// to[j] takes the high bits of from[j] shifted right by `s` (1 to 7) and
// the low bits of from[j - 1], `before` standing for from[-1]: eight bytes
// at a time as one big-endian word, the bits shifted out of the word
// before entering at its top.
inline void shift_right(BYTE* to, const BYTE* from, LONG n, int s, BYTE before) {
  std::uint64_t carry = before;
  LONG j = 0;
  for (; j + 8 <= n; j += 8) {
    const std::uint64_t w = load_be64(from + j);
    store_be64(to + j, (w >> s) | (carry << (64 - s)));
    carry = w;
  }
  BYTE last = static_cast<BYTE>(carry);
  for (; j < n; ++j) {
    to[j] = static_cast<BYTE>((from[j] >> s) | (last << (8 - s)));
    last = from[j];
  }
}

}  // namespace byte_scan
