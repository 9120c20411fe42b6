// Page content for the host. A page source knows how many pages it has and
// draws page N into one band surface: the band's top-left pixel is at
// `origin` on the page (either coordinate may be negative, for a strip
// narrower than the band), drawing is shifted by -origin and clipped to
// the band and to the page. Image pages come first; a device-context layer
// and metafile playback are further sources behind the same interface.
#pragma once

#include <functional>
#include <string>

#include "engine/winddi.h"
#include "host/mono_image.h"
#include "host/page_picture.h"

// The page as the driver reported it when its device context was enabled.
struct PageInfo {
  LONG width = 0;    // printable width in pixels (GDIINFO ulHorzRes)
  LONG height = 0;   // printable height in pixels (ulVertRes)
  LONG dpi_x = 0;    // ulLogPixelsX
  LONG dpi_y = 0;    // ulLogPixelsY
  POINTL offset{};   // ptlPhysOffset: printable area's corner on the sheet
  SIZEL sheet{};     // szlPhysSize
};

// How pixels reach a band, as GDI sends an application's bitmap: the
// driver's hooked transfer when it hooks one, the engine's otherwise.
// `copy` has EngCopyBits' contract; `stretch` is EngStretchBlt without a
// mask in GDI's HALFTONE mode with the device context's colour adjustment,
// the dither aligned on `ht_origin`.
using CopyBitsFn = std::function<BOOL(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* dest_rect,
                                      POINTL* src_point)>;
using StretchBltFn = std::function<BOOL(SURFOBJ* dest, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate,
                                        POINTL* ht_origin, RECTL* dest_rect, RECTL* src_rect)>;

struct BandTarget {
  SURFOBJ* surface = nullptr;
  POINTL origin{};
  PageInfo page;
  HPALETTE palette = nullptr;  // the surface's (the driver's default); null: the format's usual one
  CopyBitsFn copy;
  StretchBltFn stretch;
};

class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int page_count() const = 0;
  // Draws page `index` (0-based) into the band; false with a message.
  virtual bool draw_page(int index, const BandTarget& band, std::string* error) = 0;
};

// A picture's pixels as placement reads them (not owned).
struct PictureView {
  LONG width = 0;
  LONG height = 0;
  LONG stride = 0;
  ULONG format = BMF_1BPP;        // BMF_1BPP, BMF_8BPP or BMF_24BPP
  const BYTE* bits = nullptr;
  const ULONG* palette = nullptr; // `colours` entries 0x00BBGGRR; none for 24 bits
  ULONG colours = 0;
};

PictureView view_of(const PagePicture& picture);
PictureView view_of(const MonoImage& image);

// Places `picture` on the page rectangle `on_page` (right and bottom
// exclusive), clipped to the page and to the band: through the band's
// copy when the rectangle has the picture's size, else stretched onto it.
// The source is a bitmap at the picture's depth with its palette, and
// the translation goes from that palette to the band's.
bool place_picture(const PictureView& picture, const RECTL& on_page, const BandTarget& band, std::string* error);

// A one-bit image with its top-left corner at page position `at`, pixel
// for pixel.
bool place_image(const MonoImage& image, POINTL at, const BandTarget& band, std::string* error);
