// Replacement delta row coding of one row against its seed.
#include "raster/delta_row.h"

#include <cstring>

namespace {

struct Out {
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
  void extension(LONG rest) {
    while (rest >= 255) {
      put(255);
      rest -= 255;
    }
    put(static_cast<BYTE>(rest));
  }
};

void literal(Out* o, LONG offset, const BYTE* bytes, LONG count) {
  LONG off = offset < 15 ? offset : 15;
  LONG cnt = count - 1 < 7 ? count - 1 : 7;
  o->put(static_cast<BYTE>((off << 3) | cnt));
  if (off == 15) o->extension(offset - 15);
  if (cnt == 7) o->extension(count - 1 - 7);
  if (o->n + count > o->size) {
    o->ok = false;
    return;
  }
  std::memcpy(o->p + o->n, bytes, static_cast<std::size_t>(count));
  o->n += count;
}

void encoded(Out* o, LONG offset, BYTE value, LONG count) {
  LONG off = offset < 3 ? offset : 3;
  LONG cnt = count - 2 < 31 ? count - 2 : 31;
  o->put(static_cast<BYTE>(0x80 | (off << 5) | cnt));
  if (off == 3) o->extension(offset - 3);
  if (cnt == 31) o->extension(count - 2 - 31);
  o->put(value);
}

}  // namespace

DeltaResult delta_row_encode(const BYTE* row, const BYTE* seed, LONG length,
                             LONG allChangedFrom, BYTE* out, LONG outSize) {
  auto changed = [&](LONG i) {
    return (allChangedFrom >= 0 && i >= allChangedFrom) || row[i] != seed[i];
  };
  auto pair_at = [&](LONG i) {
    return i + 1 < length && changed(i + 1) && row[i + 1] == row[i];
  };
  LONG last = length - 1;
  while (last >= 0 && !changed(last)) --last;
  Out o{out, outSize, 0};
  int commands = 0;
  LONG pos = 0;
  LONG i = 0;
  while (i <= last && o.ok) {
    while (!changed(i)) ++i;
    if (commands == kDeltaCommandLimit) {
      literal(&o, i - pos, row + i, last + 1 - i);
      ++commands;
      break;
    }
    LONG end = i + 1;
    if (pair_at(i)) {
      while (end <= last && changed(end) && row[end] == row[i]) ++end;
      encoded(&o, i - pos, row[i], end - i);
    } else {
      while (end <= last && changed(end) && !pair_at(end)) ++end;
      literal(&o, i - pos, row + i, end - i);
    }
    ++commands;
    pos = end;
    i = end;
  }
  return DeltaResult{o.ok ? o.n : -1, commands};
}
