// Placing a picture on a band as GDI places an application's bitmap: the
// page rectangle it covers is moved into band coordinates and clipped to
// the page and the band; a bitmap surface at the picture's own depth, its
// palette, the translation from that palette to the band's and a clip
// object go to the band's copy (same size) or stretch (another size). The
// objects live for the one transfer.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/clip_control.h"
#include "engine/xlate_control.h"
#include "host/page_source.h"
#include "kernel/errors.h"

namespace {

// GDI's background colour of a new device context: white.
constexpr ULONG kBackColour = 0x00FFFFFF;

// A bitmap surface over caller memory, locked for the transfer and
// deleted after it.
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

struct PaletteDeleter {
  void operator()(std::remove_pointer_t<HPALETTE>* p) const { EngDeletePalette(p); }
};
using Palette = std::unique_ptr<std::remove_pointer_t<HPALETTE>, PaletteDeleter>;
struct XlateDeleter {
  void operator()(XLATEOBJ* x) const { kl_engine_delete_xlate(x); }
};
struct ClipDeleter {
  void operator()(CLIPOBJ* c) const { kl_engine_delete_clip(c); }
};

Palette indexed_palette(const ULONG* colours, ULONG count) {
  std::vector<ULONG> entries(colours, colours + count);
  return Palette(EngCreatePalette(PAL_INDEXED, count, entries.data(), 0, 0, 0));
}

// The palette of a picture: indexed, or blue-green-red for 24 bits.
Palette picture_palette(const PictureView& p) {
  if (p.format == BMF_24BPP) return Palette(EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0));
  return indexed_palette(p.palette, p.colours);
}

// The usual palette of a band format, for a surface whose device gave none.
Palette format_palette(ULONG format) {
  static const ULONG mono[2] = {0x000000, 0xFFFFFF};
  if (format == BMF_1BPP) return indexed_palette(mono, 2);
  if (format == BMF_8BPP) {
    const std::vector<ULONG> grey = grey_palette();
    return indexed_palette(grey.data(), 256);
  }
  if (format == BMF_24BPP || format == BMF_32BPP) return Palette(EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0));
  return nullptr;
}

bool fail(std::string* error, const std::string& what) {
  *error = what + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}

bool valid(const PictureView& p) {
  const ULONG bits = picture_bits(p.format);
  if (bits == 0 || p.width <= 0 || p.height <= 0 || !p.bits) return false;
  return p.format == BMF_24BPP || (p.palette && p.colours >= 1 && p.colours <= 256);
}

}  // namespace

PictureView view_of(const PagePicture& p) {
  return PictureView{p.width, p.height, p.stride, p.format, p.bits.data(),
                     p.palette.empty() ? nullptr : p.palette.data(), static_cast<ULONG>(p.palette.size())};
}

PictureView view_of(const MonoImage& image) {
  static const ULONG mono[2] = {0x000000, 0xFFFFFF};
  return PictureView{image.width, image.height, image.stride, BMF_1BPP, image.bits.data(), mono, 2};
}

bool place_picture(const PictureView& picture, const RECTL& at, const BandTarget& band, std::string* error) {
  SURFOBJ* dest = band.surface;
  if (!dest || !band.copy || !band.stretch) {
    *error = "no band surface to draw on";
    return false;
  }
  if (!valid(picture)) {
    *error = "the picture has no pixels or an unknown format";
    return false;
  }
  // Visible part: the picture's rectangle on the page, in band
  // coordinates, cut to the band.
  RECTL vis{std::max<LONG>(at.left, 0) - band.origin.x, std::max<LONG>(at.top, 0) - band.origin.y,
            std::min<LONG>(at.right, band.page.width) - band.origin.x,
            std::min<LONG>(at.bottom, band.page.height) - band.origin.y};
  vis = {std::max<LONG>(vis.left, 0), std::max<LONG>(vis.top, 0), std::min<LONG>(vis.right, dest->sizlBitmap.cx),
         std::min<LONG>(vis.bottom, dest->sizlBitmap.cy)};
  if (vis.left >= vis.right || vis.top >= vis.bottom) return true;  // nothing of it on this band

  SourceSurface src(SIZEL{picture.width, picture.height}, picture.stride, picture.format,
                    const_cast<BYTE*>(picture.bits));
  if (!src.get()) return fail(error, "cannot make a bitmap of the picture");
  Palette own = picture_palette(picture);
  Palette band_own = band.palette ? nullptr : format_palette(dest->iBitmapFormat);
  HPALETTE target = band.palette ? band.palette : band_own.get();
  if (!own || !target) {
    *error = !own ? "cannot make the picture's palette"
                  : "the band surface has a format the host cannot draw on (" +
                        std::to_string(dest->iBitmapFormat) + ")";
    return false;
  }
  std::unique_ptr<XLATEOBJ, XlateDeleter> xlate(kl_engine_create_xlate(own.get(), target, kBackColour));
  std::unique_ptr<CLIPOBJ, ClipDeleter> clip(
      kl_engine_create_clip(RECTL{0, 0, dest->sizlBitmap.cx, dest->sizlBitmap.cy}, &vis));
  if (!xlate || !clip) return fail(error, "cannot make the transfer's translation or clip");

  const bool same_size = at.right - at.left == picture.width && at.bottom - at.top == picture.height;
  BOOL ok;
  if (same_size) {
    RECTL rect = vis;
    POINTL from{vis.left + band.origin.x - at.left, vis.top + band.origin.y - at.top};
    ok = band.copy(dest, src.get(), clip.get(), xlate.get(), &rect, &from);
  } else {
    RECTL to{at.left - band.origin.x, at.top - band.origin.y, at.right - band.origin.x, at.bottom - band.origin.y};
    RECTL whole{0, 0, picture.width, picture.height};
    // The dither is aligned on the page, so bands meet without a seam.
    POINTL ht_origin{-band.origin.x, -band.origin.y};
    ok = band.stretch(dest, src.get(), clip.get(), xlate.get(), &ht_origin, &to, &whole);
  }
  if (!ok) return fail(error, same_size ? "copying the picture to the band failed"
                                        : "stretching the picture onto the band failed");
  return true;
}

bool place_image(const MonoImage& image, POINTL at, const BandTarget& band, std::string* error) {
  const RECTL rect{at.x, at.y, at.x + image.width, at.y + image.height};
  return place_picture(view_of(image), rect, band, error);
}
