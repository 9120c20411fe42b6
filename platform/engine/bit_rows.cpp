// Bit runs within a row: a whole-byte path for byte-aligned runs and a
// shifting path for runs at any bit offset.
#include "engine/bit_rows.h"

#include <cstring>

namespace {

// Mask of the bits of a byte from bit `from` (0 = most significant) up to,
// not including, bit `to`.
BYTE span_mask(size_t from, size_t to) {
  return static_cast<BYTE>((0xFFu >> from) & ~(0xFFu >> to));
}

void merge(BYTE* d, BYTE value, BYTE mask) {
  *d = static_cast<BYTE>((*d & ~mask) | (value & mask));
}

}  // namespace

void kl_copy_bits(BYTE* dst, size_t dst_bit, const BYTE* src, size_t src_bit, size_t count) {
  if (count == 0) return;
  BYTE* d = dst + dst_bit / 8;
  size_t lead = dst_bit % 8;
  size_t end = lead + count;        // bit just past the run, from d's first bit
  size_t bytes = (end + 7) / 8;
  const size_t first = src_bit;     // bits of src the run covers
  const size_t last = src_bit + count - 1;

  if (lead == 0 && src_bit % 8 == 0) {
    const BYTE* s = src + src_bit / 8;
    std::memcpy(d, s, count / 8);
    if (count % 8) merge(d + count / 8, s[count / 8], span_mask(0, count % 8));
    return;
  }
  // Byte k of d takes the 8 source bits from src_bit - lead + 8k; of the
  // source bytes those straddle, only the ones inside the run are read.
  // The first and last bytes may be partial and are merged bit by bit;
  // the bytes between lie wholly inside the run and are shifted in
  // directly.
  auto edge = [&](size_t k) {
    ptrdiff_t pos = static_cast<ptrdiff_t>(src_bit) - static_cast<ptrdiff_t>(lead) +
                    static_cast<ptrdiff_t>(8 * k);
    ptrdiff_t index = pos >= 0 ? pos / 8 : -((7 - pos) / 8);
    int shift = static_cast<int>(pos - index * 8);
    unsigned window = 0;
    auto inside = [&](ptrdiff_t i) {
      return i >= 0 && static_cast<size_t>(i) * 8 <= last && static_cast<size_t>(i) * 8 + 7 >= first;
    };
    if (inside(index)) window = static_cast<unsigned>(src[index]) << 8;
    if (shift && inside(index + 1)) window |= src[index + 1];
    auto value = static_cast<BYTE>((window << shift) >> 8);
    size_t from = k == 0 ? lead : 0;
    size_t to = k == bytes - 1 && end % 8 ? end % 8 : 8;
    merge(d + k, value, span_mask(from, to));
  };
  edge(0);
  if (bytes > 2) {
    size_t pos = src_bit - lead + 8;  // source bit of d[1]; src_bit >= 0 and lead < 8
    const BYTE* s = src + pos / 8;
    unsigned shift = pos % 8;
    if (shift == 0) {
      std::memcpy(d + 1, s, bytes - 2);
    } else {
      for (size_t k = 1; k + 1 < bytes; ++k, ++s)
        d[k] = static_cast<BYTE>((s[0] << shift) | (s[1] >> (8 - shift)));
    }
  }
  if (bytes > 1) edge(bytes - 1);
}

void kl_fill_bits(BYTE* dst, size_t dst_bit, size_t count, BYTE pattern) {
  if (count == 0) return;
  BYTE* d = dst + dst_bit / 8;
  size_t lead = dst_bit % 8;
  size_t end = lead + count;
  if (end <= 8) {
    merge(d, pattern, span_mask(lead, end));
    return;
  }
  merge(d, pattern, span_mask(lead, 8));
  size_t whole = end / 8 - 1;  // full bytes after the first
  std::memset(d + 1, pattern, whole);
  if (end % 8) merge(d + 1 + whole, pattern, span_mask(0, end % 8));
}
