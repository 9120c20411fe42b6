// Replacement delta row coding of one row against its seed.
#include "raster/delta_row.h"

#include <cstdint>
#include <cstring>

#include "raster/byte_scan.h"

namespace {

// The output; each command takes its room with one bounds check, so a
// coding that does not fit fails exactly where a byte-wise writer would.
struct Out {
  BYTE* p;
  LONG size;
  LONG n;
  bool ok = true;
  BYTE* take(LONG count) {
    if (count > size - n) {
      ok = false;
      return nullptr;
    }
    BYTE* at = p + n;
    n += count;
    return at;
  }
};

LONG extension_size(LONG rest) { return rest / 255 + 1; }

BYTE* put_extension(BYTE* at, LONG rest) {
  for (; rest >= 255; rest -= 255) *at++ = 255;
  *at++ = static_cast<BYTE>(rest);
  return at;
}

// Copies a literal's bytes: most are a few bytes long, and two fixed-size
// copies that may overlap beat a loop or a call to memcpy there.
void copy_bytes(BYTE* to, const BYTE* from, LONG count) {
  if (count <= 0) return;
  const auto n = static_cast<std::size_t>(count);
  if (n >= 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n >= 2) {
    std::memcpy(to, from, 2);
    std::memcpy(to + n - 2, from + n - 2, 2);
  } else {
    *to = *from;
  }
}

void long_literal(Out* o, LONG offset, const BYTE* bytes, LONG count) {
  const LONG off = offset < 15 ? offset : 15;
  const LONG cnt = count - 1 < 7 ? count - 1 : 7;
  const LONG head = 1 + (off == 15 ? extension_size(offset - 15) : 0) +
                    (cnt == 7 ? extension_size(count - 1 - 7) : 0);
  BYTE* at = o->take(head + count);
  if (at == nullptr) return;
  *at++ = static_cast<BYTE>((off << 3) | cnt);
  if (off == 15) at = put_extension(at, offset - 15);
  if (cnt == 7) at = put_extension(at, count - 1 - 7);
  copy_bytes(at, bytes, count);
}

// Most literals are short and near: one command byte, no extensions. That
// case is kept small enough to be inlined into the row loop.
inline void literal(Out* o, LONG offset, const BYTE* bytes, LONG count) {
  if (offset < 15 && count < 8 && count < o->size - o->n) {
    BYTE* at = o->p + o->n;
    o->n += 1 + count;
    at[0] = static_cast<BYTE>((offset << 3) | (count - 1));
    copy_bytes(at + 1, bytes, count);
    return;
  }
  long_literal(o, offset, bytes, count);
}

void encoded(Out* o, LONG offset, BYTE value, LONG count) {
  const LONG off = offset < 3 ? offset : 3;
  const LONG cnt = count - 2 < 31 ? count - 2 : 31;
  const LONG head = 1 + (off == 3 ? extension_size(offset - 3) : 0) +
                    (cnt == 31 ? extension_size(count - 2 - 31) : 0);
  BYTE* at = o->take(head + 1);
  if (at == nullptr) return;
  *at++ = static_cast<BYTE>(0x80 | (off << 5) | cnt);
  if (off == 3) at = put_extension(at, offset - 3);
  if (cnt == 31) at = put_extension(at, count - 2 - 31);
  *at = value;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The high bit of each non-zero byte of v (exact: no carry crosses bytes).
std::uint64_t nonzero_bytes(std::uint64_t v) {
  constexpr std::uint64_t kLow7 = ~kHighBits;
  return (((v & kLow7) + kLow7) | v) & kHighBits;
}

// The end of a literal whose bytes from `e` on are still to be looked at:
// the first byte that is unchanged, lies beyond `last`, or starts a run of
// two equal changed bytes. Below `keyFrom` a byte is changed when it
// differs from the seed. Most literals are a byte or two, so the first
// bytes are looked at one by one, the rest of a long literal eight at a
// time.
LONG literal_end(const BYTE* row, const BYTE* seed, LONG e, LONG last, LONG keyFrom) {
  auto changed = [&](LONG k) { return k >= keyFrom || row[k] != seed[k]; };
  auto ends_at = [&](LONG k) {
    return k > last || !changed(k) || (k + 1 <= last && changed(k + 1) && row[k + 1] == row[k]);
  };
  for (const LONG first = e + 4; e < first; ++e) {
    if (ends_at(e)) return e;
  }
  using byte_scan::load64;
  for (; e + 8 <= last && e + 9 <= keyFrom; e += 8) {
    const std::uint64_t x = load64(row + e);
    const std::uint64_t next = load64(row + e + 1);
    const std::uint64_t differs = nonzero_bytes(x ^ load64(seed + e));
    const std::uint64_t nextDiffers = nonzero_bytes(next ^ load64(seed + e + 1));
    const std::uint64_t nextEqual = nonzero_bytes(x ^ next) ^ kHighBits;
    const std::uint64_t stop = (differs ^ kHighBits) | (nextDiffers & nextEqual);
    if (stop != 0) return e + byte_scan::leading_bytes(stop);
  }
  while (!ends_at(e)) ++e;
  return e;
}

}  // namespace

DeltaResult delta_row_encode(const BYTE* row, const BYTE* seed, LONG length,
                             LONG allChangedFrom, BYTE* out, LONG outSize) {
  // Bytes from `keyFrom` on count as changed whatever the seed holds.
  const LONG keyFrom = allChangedFrom >= 0 && allChangedFrom < length ? allChangedFrom : length;
  auto changed = [&](LONG i) { return i >= keyFrom || row[i] != seed[i]; };
  // Unchanged stretches and long literals are scanned eight bytes at a
  // time; runs and the ends of stretches byte by byte.
  const LONG last =
      keyFrom < length ? length - 1 : byte_scan::difference_end(row, seed, length) - 1;
  Out o{out, outSize, 0};
  int commands = 0;
  LONG pos = 0;
  LONG i = 0;
  while (i <= last && o.ok) {
    if (i < keyFrom) i = byte_scan::first_difference(row, seed, i, keyFrom);
    if (commands == kDeltaCommandLimit) {
      literal(&o, i - pos, row + i, last + 1 - i);
      ++commands;
      break;
    }
    // A changed byte followed by an equal changed byte starts a run; else
    // a literal, which ends before the next unchanged byte or run. Bytes
    // beyond `last` are unchanged.
    LONG end = i + 1;
    if (end <= last && changed(end) && row[end] == row[i]) {
      while (end <= last && changed(end) && row[end] == row[i]) ++end;
      encoded(&o, i - pos, row[i], end - i);
    } else {
      end = literal_end(row, seed, end, last, keyFrom);
      literal(&o, i - pos, row + i, end - i);
    }
    ++commands;
    pos = end;
    i = end;
  }
  return DeltaResult{o.ok ? o.n : -1, commands};
}
