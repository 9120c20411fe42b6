// Band preparation: inversion, mirroring, transpositions and row merging.
// Bands are small enough (at most a page) that all loops are plain byte
// loops over bounded rows; nothing is allocated.
#include "raster/band_prep.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "raster/byte_scan.h"

namespace {

constexpr std::array<BYTE, 256> make_bit_reverse() {
  std::array<BYTE, 256> t{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int b = 0; b < 8; ++b) {
      if (i & (1 << b)) r |= 0x80 >> b;
    }
    t[static_cast<std::size_t>(i)] = static_cast<BYTE>(r);
  }
  return t;
}
constexpr std::array<BYTE, 256> kBitReverse = make_bit_reverse();

// The four bits of `b` at the given positions (most significant first)
// packed into a nibble.
constexpr BYTE pick_nibble(int b, int p3, int p2, int p1, int p0) {
  return static_cast<BYTE>((((b >> p3) & 1) << 3) | (((b >> p2) & 1) << 2) |
                           (((b >> p1) & 1) << 1) | ((b >> p0) & 1));
}
// Second rows keep bits 7, 5, 3, 1, except that a byte with bits 7 and 5
// both set gives its low half from bits 2 and 0.
constexpr BYTE pick_second(int b) {
  if ((b & 0xA0) == 0xA0) return pick_nibble(b, 7, 5, 2, 0);
  return pick_nibble(b, 7, 5, 3, 1);
}

struct PairTables {
  std::array<BYTE, 256> firstHigh, firstLow, secondHigh, secondLow;
};
constexpr PairTables make_pair_tables() {
  PairTables t{};
  for (int i = 0; i < 256; ++i) {
    auto k = static_cast<std::size_t>(i);
    t.firstLow[k] = pick_nibble(i, 6, 4, 2, 0);
    t.firstHigh[k] = static_cast<BYTE>(t.firstLow[k] << 4);
    t.secondLow[k] = pick_second(i);
    t.secondHigh[k] = static_cast<BYTE>(t.secondLow[k] << 4);
  }
  return t;
}
constexpr PairTables kPair = make_pair_tables();

BYTE* row_at(const RasterBand& band, LONG y) { return band.bits + static_cast<std::ptrdiff_t>(y) * band.stride; }

}  // namespace

void band_invert(RasterBand* band) {
  // The width in a local: the stores through `row` could otherwise alias
  // the band record, which keeps the compiler from vectorising the loop.
  const LONG width = band->widthBytes;
  for (LONG y = 0; y < band->rows; ++y) {
    BYTE* row = row_at(*band, y);
    for (LONG i = 0; i < width; ++i) row[i] = static_cast<BYTE>(~row[i]);
  }
}

void band_fill_white(RasterBand* band) {
  for (LONG y = 0; y < band->rows; ++y) {
    std::memset(row_at(*band, y), 0xFF, static_cast<std::size_t>(band->widthBytes));
  }
}

void band_mirror(RasterBand* band) {
  const LONG n = band->widthBytes;
  const int shift = (8 - static_cast<int>(band->widthPixels % 8)) % 8;
  for (LONG y = 0; y < band->rows; ++y) {
    BYTE* row = row_at(*band, y);
    for (LONG i = 0, j = n - 1; i < j; ++i, --j) {
      BYTE a = row[i];
      row[i] = kBitReverse[row[j]];
      row[j] = kBitReverse[a];
    }
    if (n % 2 == 1) row[n / 2] = kBitReverse[row[n / 2]];
    if (shift == 0) continue;
    for (LONG i = 0; i < n; ++i) {
      BYTE next = i + 1 < n ? row[i + 1] : 0;
      row[i] = static_cast<BYTE>((row[i] << shift) | (next >> (8 - shift)));
    }
  }
}

LONG row_length(const BYTE* row, LONG widthBytes) {
  return byte_scan::nonzero_end(row, widthBytes);
}

namespace {

// The 8 x 8 bit transposition on a word holding the eight input bytes,
// the first in the high byte: three rounds of swapping bit blocks.
std::uint64_t transpose_word(std::uint64_t x) {
  std::uint64_t t;
  t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
  x = x ^ t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
  x = x ^ t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
  return x ^ t ^ (t << 28);
}

// Output row k gets the word's byte k (from the high byte) at byte j.
void scatter_rows(std::uint64_t x, BYTE* out, LONG outStride, LONG j) {
  for (int k = 7; k >= 0; --k) {
    out[static_cast<std::ptrdiff_t>(k) * outStride + j] = static_cast<BYTE>(x);
    x >>= 8;
  }
}

}  // namespace

void transpose8(const BYTE in[8], BYTE out[8]) {
  std::uint64_t x = 0;
  for (int t = 0; t < 8; ++t) x = (x << 8) | in[t];
  x = transpose_word(x);
  for (int k = 7; k >= 0; --k) {
    out[k] = static_cast<BYTE>(x & 0xFF);
    x >>= 8;
  }
}

LONG transpose_column(const RasterBand& band, LONG column, BOOL bottomUp, BYTE* out,
                      LONG outStride) {
  const LONG length = (band.rows + 7) / 8;
  if (band.rows <= 0) return length;
  // Pixel y of the output rows is band row y, or rows - 1 - y read upwards:
  // one pointer walks the column either way.
  const std::ptrdiff_t step = bottomUp ? -static_cast<std::ptrdiff_t>(band.stride) : band.stride;
  const BYTE* at = row_at(band, bottomUp ? band.rows - 1 : 0) + column;
  LONG left = band.rows;
  LONG j = 0;
  // Whole groups of eight rows while a row follows them (so that the
  // pointer stays inside the band), then the last group.
  for (; left > 8; left -= 8, ++j) {
    std::uint64_t x = 0;
    for (int t = 0; t < 8; ++t) x = (x << 8) | at[t * step];
    at += 8 * step;
    scatter_rows(transpose_word(x), out, outStride, j);
  }
  std::uint64_t x = 0;
  for (LONG t = 0; t < 8; ++t) x = (x << 8) | (t < left ? at[t * step] : 0);
  scatter_rows(transpose_word(x), out, outStride, j);
  return length;
}

BYTE pair_reduce(BYTE first, BYTE second, BOOL secondRowOfPair) {
  if (secondRowOfPair) return static_cast<BYTE>(kPair.secondHigh[first] | kPair.secondLow[second]);
  return static_cast<BYTE>(kPair.firstHigh[first] | kPair.firstLow[second]);
}

LONG transpose_column_pair(const RasterBand& band, LONG column, BOOL bottomUp, BYTE* out, LONG outStride) {
  const LONG length = (band.rows + 7) / 8;
  const BOOL hasSecond = column + 1 < band.widthBytes;
  for (LONG j = 0; j < length; ++j) {
    BYTE in[8] = {};
    for (LONG t = 0; t < 8; ++t) {
      const LONG y = j * 8 + t;
      if (y >= band.rows) break;
      const BYTE* row = row_at(band, bottomUp ? band.rows - 1 - y : y);
      // Read upwards, the second row of each pair comes first.
      const BOOL second = (y % 2 == 1) != (bottomUp != 0);
      in[t] = pair_reduce(row[column], hasSecond ? row[column + 1] : 0, second);
    }
    BYTE o[8];
    transpose8(in, o);
    for (int k = 0; k < 8; ++k) out[static_cast<std::ptrdiff_t>(k) * outStride + j] = o[k];
  }
  return length;
}

LONG band_merge_pairs(RasterBand* band) {
  const LONG pairs = band->rows / 2;
  for (LONG k = 0; k < pairs; ++k) {
    BYTE* r1 = row_at(*band, 2 * k);
    const BYTE* r2 = row_at(*band, 2 * k + 1);
    LONG i = 0;
    for (; i + 4 <= band->widthBytes; i += 4) {
      std::uint32_t a, b;
      std::memcpy(&a, r1 + i, 4);
      std::memcpy(&b, r2 + i, 4);
      std::uint32_t m = (~a & 0xAAAAAAAAu) | (~b & 0x55555555u);
      std::memcpy(r1 + i, &m, 4);
    }
    for (; i < band->widthBytes; ++i) {
      r1[i] = static_cast<BYTE>((~r1[i] & 0xAA) | (~r2[i] & 0x55));
    }
  }
  return pairs;
}

BandPlace band_place(BOOL bottomUp, LONG pageRows, LONG bandIndex, LONG bandSize,
                     LONG bandRowsUsed) {
  BandPlace p{};
  const LONG y = bandIndex * bandSize;
  p.rows = bandRowsUsed;
  if (!bottomUp) {
    p.firstRow = y;
    return p;
  }
  p.firstRow = pageRows - y - bandRowsUsed;
  if (p.firstRow < 0) p.firstRow = 0;
  p.skipRows = bandSize - bandRowsUsed;
  return p;
}
