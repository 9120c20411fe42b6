// Placing a one-bit picture on a band: the page rectangle it covers is
// cropped to the page, moved into band coordinates and cropped to the
// band; what remains goes through the band's copy as one transfer from a
// bitmap surface in the band's format.
#include <algorithm>
#include <vector>

#include "host/page_source.h"
#include "kernel/errors.h"

namespace {

// A bitmap surface over caller memory, locked for the copy and deleted
// after it.
class SourceSurface {
 public:
  SourceSurface(SIZEL size, LONG stride, ULONG format, void* bits) {
    bitmap_ = EngCreateBitmap(size, stride, format, BMF_TOPDOWN, bits);
    if (bitmap_) so_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  ~SourceSurface() {
    if (so_) EngUnlockSurface(so_);
    if (bitmap_) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  SourceSurface(const SourceSurface&) = delete;
  SourceSurface& operator=(const SourceSurface&) = delete;
  SURFOBJ* get() const { return so_; }

 private:
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* so_ = nullptr;
};

std::string error_text(const char* what) {
  return std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

}  // namespace

bool place_image(const MonoImage& image, POINTL at, const BandTarget& band, std::string* error) {
  SURFOBJ* dest = band.surface;
  if (!dest || !band.copy) {
    *error = "no band surface to draw on";
    return false;
  }
  // Page rectangle of the picture, cropped to the page.
  LONG left = std::max<LONG>(at.x, 0), top = std::max<LONG>(at.y, 0);
  LONG right = std::min<LONG>(at.x + image.width, band.page.width);
  LONG bottom = std::min<LONG>(at.y + image.height, band.page.height);
  // Into band coordinates, cropped to the band.
  left = std::max<LONG>(left - band.origin.x, 0);
  top = std::max<LONG>(top - band.origin.y, 0);
  right = std::min<LONG>(right - band.origin.x, dest->sizlBitmap.cx);
  bottom = std::min<LONG>(bottom - band.origin.y, dest->sizlBitmap.cy);
  if (left >= right || top >= bottom) return true;  // nothing of it on this band

  const POINTL from{left + band.origin.x - at.x, top + band.origin.y - at.y};
  RECTL rect{left, top, right, bottom};
  SIZEL size{image.width, image.height};
  if (dest->iBitmapFormat == BMF_1BPP) {
    SourceSurface src(size, image.stride, BMF_1BPP, const_cast<BYTE*>(image.bits.data()));
    POINTL point = from;
    if (!src.get()) {
      *error = error_text("cannot make a bitmap of the picture");
      return false;
    }
    if (!band.copy(dest, src.get(), &rect, &point)) {
      *error = error_text("copying the picture to the band failed");
      return false;
    }
    return true;
  }
  if (dest->iBitmapFormat == BMF_8BPP) {
    // Only the rows and columns that land on the band are expanded.
    const LONG w = right - left, h = bottom - top;
    const LONG stride = (w + 3) / 4 * 4;
    std::vector<BYTE> grey(static_cast<std::size_t>(stride) * h, 0xFF);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        if (image.black(from.x + x, from.y + y)) grey[static_cast<std::size_t>(y) * stride + x] = 0x00;
    SourceSurface src(SIZEL{w, h}, stride, BMF_8BPP, grey.data());
    POINTL point{0, 0};
    if (!src.get()) {
      *error = error_text("cannot make a bitmap of the picture");
      return false;
    }
    if (!band.copy(dest, src.get(), &rect, &point)) {
      *error = error_text("copying the picture to the band failed");
      return false;
    }
    return true;
  }
  *error = "the band surface has a format the host cannot draw on (" + std::to_string(dest->iBitmapFormat) + ")";
  return false;
}
