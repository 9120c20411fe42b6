// PackBits coding of one row.
#include "raster/packbits.h"

#include <cstring>

namespace {

struct Out {
  BYTE* p;
  LONG size;
  LONG n;
  bool put(BYTE b) {
    if (n >= size) return false;
    p[n++] = b;
    return true;
  }
};

// The control 1 - count makes 2 into -1 and 128 into -127.
bool put_repeat(Out* o, LONG count, BYTE value) {
  return o->put(static_cast<BYTE>(1 - count)) && o->put(value);
}

// Ends a literal before three equal bytes or after 128 bytes. It always takes at least one byte,
// so the caller advances.
LONG literal_end(const BYTE* row, LONG from, LONG length) {
  LONG j = from;
  while (j < length && j - from < 128) {
    if (j + 2 < length && row[j] == row[j + 1] && row[j] == row[j + 2]) break;
    ++j;
  }
  return j == from ? from + 1 : j;
}

}  // namespace

LONG packbits_encode(const BYTE* row, LONG length, BYTE* out, LONG outSize) {
  Out o{out, outSize, 0};
  LONG i = 0;
  while (i < length && row[i] == 0) ++i;
  // For example, 300 leading zeros give runs of 128, 128 and 44.
  for (LONG zeros = i; zeros > 0;) {
    LONG n = zeros >= 128 ? 128 : zeros;
    if (!put_repeat(&o, n, 0)) return -1;
    zeros -= n;
  }
  while (i < length) {
    if (i + 1 < length && row[i] == row[i + 1]) {
      LONG run = 2;
      while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
      if (!put_repeat(&o, run, row[i])) return -1;
      i += run;
      continue;
    }
    LONG end = literal_end(row, i, length);
    // Checks room for the control byte and then for all the literal bytes before copying.
    if (!o.put(static_cast<BYTE>(end - i - 1)) || o.n + (end - i) > o.size) return -1;
    std::memcpy(out + o.n, row + i, static_cast<std::size_t>(end - i));
    o.n += end - i;
    i = end;
  }
  return o.n;
}
