// The 1200-dpi row method: word-coded blocks within 128-row stripes.
#include "raster/word_rows.h"

#include <cstring>

#include "raster/band_prep.h"
#include "raster/block_placement.h"
#include "raster/byte_scan.h"
#include "raster/row_source.h"

namespace {

constexpr LONG kMaxLiteralWords = 2047;
constexpr LONG kMaxRunWords = 0x1FFF;
constexpr LONG kMaxBlockRows = 128;

WORD word_at(const BYTE* row, LONG j) {
  return static_cast<WORD>((row[2 * j] << 8) | row[2 * j + 1]);
}

struct Codes {
  BYTE* p;
  LONG size;
  LONG n;
  bool ok = true;
  void put(BYTE b) {
    if (n >= size) {
      ok = false;
      return;
    }
    p[n++] = b;
  }
  void put16(LONG v) {
    put(static_cast<BYTE>(v >> 8));
    put(static_cast<BYTE>(v));
  }
  // Room for `count` more bytes, or null (and the row fails) when short.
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

// Words from j on (at most `limit`, at least 1) equal to word j. Word
// j + n equals word j for every n below the count exactly when the bytes
// from word j + 1 on equal those from word j on, so one scan finds it.
LONG run_of(const BYTE* row, LONG j, LONG words) {
  const LONG limit = words - j < kMaxRunWords ? words - j : kMaxRunWords;
  const BYTE* at = row + 2 * j;
  return 1 + byte_scan::first_difference(at + 2, at, 0, 2 * (limit - 1)) / 2;
}

// Words from j on (at most kMaxRunWords) equal to the row above's.
LONG copy_run(const BYTE* row, const BYTE* above, LONG j, LONG words) {
  const LONG limit = words - j < kMaxRunWords ? words : j + kMaxRunWords;
  return byte_scan::first_difference(row, above, 2 * j, 2 * limit) / 2 - j;
}

void code_run(Codes* c, WORD word, LONG n) {
  const BYTE hi = static_cast<BYTE>(word >> 8);
  const BYTE lo = static_cast<BYTE>(word);
  const bool bytesEqual = hi == lo;
  const bool nibblesEqual = bytesEqual && (hi >> 4) == (hi & 0x0F);
  if (bytesEqual && n < 32) {
    c->put(static_cast<BYTE>(0xC0 + n));
    c->put(hi);
  } else if (nibblesEqual && n < 512) {
    c->put(static_cast<BYTE>(0xA0 + (hi & 0x0F) * 2 + n / 256));
    c->put(static_cast<BYTE>(n % 256));
  } else {
    c->put16(0x8000 + n);
    c->put16(word);
  }
}

// A literal from word j ends before three equal words (words k, k + 1
// and k + 2 are equal when bytes 2k .. 2k + 3 equal 2k + 2 .. 2k + 5), or
// at its longest.
LONG literal_end(const BYTE* row, LONG j, LONG words) {
  const LONG stop = words - j < kMaxLiteralWords ? words : j + kMaxLiteralWords;
  const LONG lastTriple = words - 2;  // three words start before this
  for (LONG k = j + 1; k < stop && k < lastTriple; ++k) {
    if (std::memcmp(row + 2 * k, row + 2 * k + 2, 4) == 0) return k;
  }
  return stop;
}

// A paired-row printer that takes the job at true 1200 dpi reads 1200 rows
// per inch. Word blocks have no paired form, so there they carry the
// surface's own rows: merged rows would print at half height.
bool rows_merged(const RasterParams& p) {
  const DWORD trueRows = DCAPS_PAIRED_ROWS | DCAPS_TRUE_1200;
  return p.halfResolution == 600 && (p.deviceCaps & trueRows) != trueRows;
}

LONG margin_x(LONG r) { return r == 1200 ? 160 : r == 300 ? 40 : 80; }
LONG margin_rows(LONG r) { return r == 1200 ? 200 : r == 300 ? 50 : 100; }

struct BlockWriter {
  RasterWriter* w;
  RasterState* s;
  const RasterParams& p;
  const RasterWork& work;
  int shift;
  LONG byteOffset;

  // Row `row` laid out as output bytes A .. A + 2W - 1. Output byte t
  // takes the high bits of row byte t - base and the low bits of the byte
  // before; the row is zero outside the block's extent [L, R), and the
  // layout may cut off a first byte whose high bits are all zero.
  void lay_out(const BYTE* row, const WordLayout& l, BYTE* out) const {
    const LONG bytes = 2 * l.words;
    std::memset(out, 0, static_cast<std::size_t>(bytes));
    const LONG base = byteOffset - l.a;
    const LONG t = l.left + base > 0 ? l.left + base : 0;
    const LONG end = l.right + base < bytes ? l.right + base : bytes;
    if (shift == 0) {
      if (t < end) std::memcpy(out + t, row + (t - base), static_cast<std::size_t>(end - t));
      return;
    }
    const BYTE before = t - base - 1 >= l.left ? row[t - base - 1] : 0;
    if (t < end) byte_scan::shift_right(out + t, row + (t - base), end - t, shift, before);
    // The byte after the last takes only its low bits.
    const LONG after = l.right + base;
    if (after >= 0 && after < bytes) out[after] = static_cast<BYTE>(row[l.right - 1] << (8 - shift));
  }

  void send(LONG codeBytes, LONG firstRow, LONG rows, const WordLayout& l) {
    BYTE* h = work.out;
    const LONG dots = l.a * 8;
    BYTE head[kWordBlockHeader] = {
        static_cast<BYTE>((codeBytes + 7) >> 8), static_cast<BYTE>(codeBytes + 7),
        static_cast<BYTE>(dots >> 8),            static_cast<BYTE>(dots),
        static_cast<BYTE>(firstRow >> 8),        static_cast<BYTE>(firstRow),
        static_cast<BYTE>(rows),                 static_cast<BYTE>(l.words >> 8),
        static_cast<BYTE>(l.words)};
    std::memcpy(h, head, sizeof head);
    if (!s->rasterStarted) {
      raster_write_string(w, "\x1b*r1A");
      s->rasterStarted = 1;
    }
    const SHORT mode = p.printQuality == 1200 ? 1027 : 1026;
    raster_transfer_command(w, &s->lastMode, mode, codeBytes + kWordBlockHeader);
    raster_write(w, work.out, static_cast<std::size_t>(codeBytes + kWordBlockHeader));
  }

  // Sends rows[0 .. count) from page row `firstRow` with layout `l`, split
  // where the codes would pass the block limit.
  void emit(const BYTE* const* rows, LONG count, LONG firstRow, const WordLayout& l) {
    const LONG rowBytes = 2 * l.words;
    if (work.rowsSize < static_cast<DWORD>(2 * rowBytes) + 8 * 0) return;
    BYTE* cur = work.rows + work.rowsSize - 2 * rowBytes;
    BYTE* prev = cur + rowBytes;
    LONG start = 0;
    while (start < count) {
      LONG t = 0;
      LONG n = 0;
      BYTE* codes = work.out + kWordBlockHeader;
      const LONG room = static_cast<LONG>(work.outSize) - kWordBlockHeader;
      for (LONG i = start; i < count && n < kMaxBlockRows; ++i) {
        if (n > 0 && kWordBlockLimit - t < rowBytes + 4) break;
        lay_out(rows[i], l, cur);
        LONG m = word_code_row(cur, n > 0 ? prev : nullptr, l.words, codes + t, room - t);
        if (m < 0) return;
        t += m;
        ++n;
        BYTE* swap = cur;
        cur = prev;
        prev = swap;
      }
      send(t, firstRow + start, n, l);
      start += n;
    }
  }
};

}  // namespace

LONG word_code_row(const BYTE* row, const BYTE* above, LONG words, BYTE* out, LONG outSize) {
  Codes c{out, outSize, 0};
  LONG j = 0;
  while (j < words && c.ok) {
    if (above && word_at(row, j) == word_at(above, j)) {
      const LONG n = copy_run(row, above, j, words);
      c.put16(0xE000 + n);
      j += n;
      continue;
    }
    if (words - j > 1 && word_at(row, j) == word_at(row, j + 1)) {
      LONG n = run_of(row, j, words);
      code_run(&c, word_at(row, j), n);
      j += n;
      continue;
    }
    // A literal's words go out as they stand: big-endian, as in the row.
    const LONG end = words - j == 1 ? j + 1 : literal_end(row, j, words);
    const LONG bytes = 2 * (end - j);
    if (BYTE* at = c.take(2 + bytes)) {
      at[0] = static_cast<BYTE>(((end - j) * 16) >> 8);
      at[1] = static_cast<BYTE>((end - j) * 16);
      std::memcpy(at + 2, row + 2 * j, static_cast<std::size_t>(bytes));
    }
    j = end;
  }
  return c.ok ? c.n : -1;
}

WordPlacement word_placement(const RasterParams& p) {
  const LONG r = p.resolution;
  LONG h = p.imageableLeft + p.printerOffset / 2;
  if (p.paperWidthMicrons > 215900 && p.paperCode != kPaperFullFrame) {
    h -= mul_div_round((p.paperWidthMicrons - 215900) / 200, r, 254);
  }
  h -= margin_x(r);
  // In landscape the rows count from the page's right edge.
  LONG v = (p.landscape ? p.imageableRightMargin : p.imageableTop) - margin_rows(r);
  return WordPlacement{h < 0 ? 0 : h, v < 0 ? 0 : v};
}

BOOL word_layout(const BYTE* const* rows, LONG count, LONG widthBytes, int shift, LONG byteOffset,
                 WordLayout* out) {
  LONG left = widthBytes;
  LONG right = 0;
  for (LONG k = 0; k < count; ++k) {
    LONG i = 0;
    while (i < left && rows[k][i] == 0) ++i;
    if (i < left) left = i;
    LONG e = row_length(rows[k], widthBytes);
    if (e > right) right = e;
  }
  if (right == 0) return FALSE;
  const BYTE low = static_cast<BYTE>((1 << shift) - 1);
  LONG fl = 1;
  LONG fr = 0;
  for (LONG k = 0; k < count; ++k) {
    if ((rows[k][left] >> shift) != 0) fl = 0;
    if (rows[k][right - 1] & low) fr = 1;
  }
  const LONG o = left + fl + byteOffset;
  out->left = left;
  out->right = right;
  out->a = o / 4 * 4;
  out->words = (right + fr + byteOffset - out->a + 1) / 2;
  return TRUE;
}

void word_row_method(RasterWriter* w, RasterState* s, const RasterParams& p,
                     const RasterWork& work, RasterBand* band) {
  s->lastMode = -1;
  if (!work.out || !work.rows || work.outSize < static_cast<DWORD>(kWordBlockLimit + 64)) {
    band_fill_white(band);
    return;
  }
  RasterParams q = p;
  if (!rows_merged(p)) q.halfResolution = 0;
  const bool half = q.halfResolution == 600;
  WordPlacement place = word_placement(p);
  // V is in the sheet's pixels; merged rows are counted at 600 per inch.
  if (half) place.v /= 2;
  const LONG boundary = p.resolution < 600 ? 64 : 128;
  BlockWriter bw{w, s, p, work, static_cast<int>(place.h % 8), place.h / 8};
  RasterBand view;
  prepare_band_rows(band, q, &view);
  if (!p.landscape) {
    LONG count = view.rows;
    if (p.lastBand && p.pageRowsLeft > 0) {
      LONG left = half ? p.pageRowsLeft / 2 : p.pageRowsLeft;
      if (left < count) count = left;
    }
    LONG position = half ? p.rowPosition / 2 : p.rowPosition;
    const BYTE* rows[kMaxBlockRows];
    for (LONG k = 0; k < count;) {
      const BYTE* row = view.bits + static_cast<std::ptrdiff_t>(k) * view.stride;
      if (row_length(row, view.widthBytes) == 0) {
        ++position;
        ++k;
        continue;
      }
      const LONG first = position + place.v;
      LONG n = boundary - first % boundary;
      if (n > count - k) n = count - k;
      for (LONG i = 0; i < n; ++i) {
        rows[i] = view.bits + static_cast<std::ptrdiff_t>(k + i) * view.stride;
      }
      WordLayout l;
      if (word_layout(rows, n, view.widthBytes, bw.shift, bw.byteOffset, &l)) {
        bw.emit(rows, n, first, l);
      }
      position += n;
      k += n;
    }
  } else {
    RowSource src;
    // The strip's rows are built in the front of the rows area; the row
    // buffers of the blocks sit at its end.
    if (row_source_init(&src, &view, q, work.rows, work.rowsSize / 2)) {
      const LONG width = row_source_width(src);
      const LONG count = row_source_count(src);
      const LONG extent = half ? p.pageExtent / 2 : p.pageExtent;
      const LONG right = half ? p.columnPosition / 2 : p.columnPosition;
      for (LONG k = 0; k < count;) {
        const LONG rest = row_source_column_rest(src, k);
        const BYTE* rows[8];
        for (LONG i = 0; i < rest; ++i) rows[i] = row_source_row(&src, k + i);
        WordLayout l;
        if (word_layout(rows, rest, width, bw.shift, bw.byteOffset, &l)) {
          // The column position is the right edge of this column: the
          // first row of its block is its rightmost pixel, k rows left of
          // the strip's right edge (the first column is partial when the
          // strip's pixels past the page were left out).
          LONG column = right - k;
          if (column > extent) column = extent;
          const LONG first = extent - column + place.v;
          LONG n = boundary - first % boundary;
          if (n > rest) n = rest;
          bw.emit(rows, n, first, l);
          if (n < rest) bw.emit(rows + n, rest - n, first + n, l);
        }
        k += rest;
      }
    }
  }
  if (s->rasterStarted) {
    raster_write_string(w, "\x1b*rB");
    s->rasterStarted = 0;
  }
  band_fill_white(band);
}
