// The enlarged tile of a pattern brush: each pattern pixel becomes a k x k
// block of its grey level, written as grey (8-bit destination) or through
// the threshold matrix (1-bit destination), and the whole tile is rotated
// by the phase that lines it up with the page.
//
// An 8 x 8 one-bit pattern whose rows are one row rotated by one pixel per
// row is a diagonal; its enlarged rows are shifted by one pixel per row
// instead of repeated, so the diagonal stays a line one pixel wide rather
// than k-pixel steps.
#include <vector>

#include "brush/grey_level.h"
#include "brush/realized_brush.h"
#include "brush/threshold_matrix.h"
#include "kernel/errors.h"
#include "pdev/driver_pdev.h"
#include "transfer/enlarge_pattern.h"

namespace {

// 0: not a diagonal; 1: runs down to the right; -1: down to the left.
int diagonal_kind(const BYTE rows[8]) {
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (rows[i] == rows[j]) return 0;
  bool right = true;
  bool left = true;
  for (int i = 1; i < 8; ++i) {
    const BYTE r = rows[0];
    right = right && rows[i] == static_cast<BYTE>(r >> i | r << (8 - i));
    left = left && rows[i] == static_cast<BYTE>(r << i | r >> (8 - i));
  }
  return right ? 1 : left ? -1 : 0;
}

class PatternReader {
 public:
  explicit PatternReader(const RealizedBrush* rb)
      : rb_(rb), rowBytes_(brush_row_bytes(rb->format, rb->width)), bits_(brush_bits(rb)) {}

  // The stored row that shows as row `v` from the top.
  const BYTE* row(LONG v) const {
    const LONG stored = (rb_->layoutFlags & BMF_TOPDOWN) ? v : rb_->height - 1 - v;
    return bits_ + static_cast<size_t>(stored) * rowBytes_;
  }

  bool bit(LONG x, LONG v) const { return (row(v)[x / 8] >> (7 - x % 8)) & 1; }

  BYTE grey(LONG x, LONG v) const {
    const BYTE* r = row(v);
    switch (rb_->format) {
      case BMF_4BPP: return indexed((r[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F, 17);
      case BMF_8BPP: return indexed(r[x], 1);
      default: {  // BMF_24BPP: blue, green, red
        const BYTE* p = r + 3 * x;
        return grey_level(p[2] | static_cast<ULONG>(p[1]) << 8 | static_cast<ULONG>(p[0]) << 16);
      }
    }
  }

  // The colour-table entry `i`, or black and white for a brush without one.
  ULONG colour(ULONG i) const {
    if (rb_->colourCount > i) return brush_colours(rb_)[i];
    return i == 0 ? 0x000000 : 0xFFFFFF;
  }

 private:
  BYTE indexed(ULONG index, ULONG scale) const {
    if (rb_->colourCount > index) return grey_level(brush_colours(rb_)[index]);
    return static_cast<BYTE>(index * scale);
  }

  const RealizedBrush* rb_;
  ULONG rowBytes_;
  const BYTE* bits_;
};

// Grey levels of the unrotated tile, row after row.
std::vector<BYTE> tile_levels(const RealizedBrush* rb, LONG k) {
  const PatternReader p(rb);
  const LONG width = rb->width * k;
  const LONG height = rb->height * k;
  std::vector<BYTE> g(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (rb->format != BMF_1BPP) {
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) g[static_cast<size_t>(y * width + x)] = p.grey(x / k, y / k);
    return g;
  }
  int diagonal = 0;
  if (rb->width == 8 && rb->height == 8) {
    BYTE rows[8];
    for (LONG v = 0; v < 8; ++v) rows[v] = p.row(v)[0];
    diagonal = diagonal_kind(rows);
  }
  const BYTE set = grey_level(p.colour(1));
  const BYTE clear = grey_level(p.colour(0));
  for (LONG y = 0; y < height; ++y) {
    const LONG shift = diagonal * (y % k);
    for (LONG x = 0; x < width; ++x) {
      const LONG sx = ((x - shift) % width + width) % width;
      g[static_cast<size_t>(y * width + x)] = p.bit(sx / k, y / k) ? set : clear;
    }
  }
  return g;
}

bool brush_fits(const RealizedBrush* rb) {
  const ULONG f = rb->format;
  return rb->width > 0 && rb->height > 0 && rb->width <= 256 && rb->height <= 256 &&
         (f == BMF_1BPP || f == BMF_4BPP || f == BMF_8BPP || f == BMF_24BPP);
}

}  // namespace

bool build_tile(const RealizedBrush* rb, SURFOBJ* tile, ULONG k, ULONG format, POINTL phase,
                const DriverPdev* pdev) {
  if (!rb || !tile || !tile->pvScan0 || !pdev || k < 1 || k > 16 || !brush_fits(rb) ||
      (format != BMF_1BPP && format != BMF_8BPP) || tile->iBitmapFormat != format) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const LONG kk = static_cast<LONG>(k);
  const LONG width = rb->width * kk;
  const LONG height = rb->height * kk;
  if (tile->sizlBitmap.cx != width || tile->sizlBitmap.cy != height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::vector<BYTE> g = tile_levels(rb, kk);
  const BYTE* matrix = transfer_matrix(pdev->settings.dm.dmPrintQuality);
  const LONG px = (phase.x % width + width) % width;
  const LONG py = (phase.y % height + height) % height;
  for (LONG y = 0; y < height; ++y) {
    BYTE* out = static_cast<BYTE*>(tile->pvScan0) + static_cast<ptrdiff_t>(y) * tile->lDelta;
    const LONG ty = (y + py) % height;
    for (LONG x = 0; x < width; ++x) {
      const LONG tx = (x + px) % width;
      const BYTE level = g[static_cast<size_t>(ty * width + tx)];
      if (format == BMF_8BPP) {
        out[x] = level;
      } else if (threshold_white(matrix, ty, tx, level)) {
        out[x / 8] = static_cast<BYTE>(out[x / 8] | (0x80 >> (x % 8)));
      } else {
        out[x / 8] = static_cast<BYTE>(out[x / 8] & ~(0x80 >> (x % 8)));
      }
    }
  }
  return true;
}
