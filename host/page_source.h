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

// The page as the driver reported it when its device context was enabled.
struct PageInfo {
  LONG width = 0;    // printable width in pixels (GDIINFO ulHorzRes)
  LONG height = 0;   // printable height in pixels (ulVertRes)
  LONG dpi_x = 0;    // ulLogPixelsX
  LONG dpi_y = 0;    // ulLogPixelsY
  POINTL offset{};   // ptlPhysOffset: printable area's corner on the sheet
  SIZEL sheet{};     // szlPhysSize
};

// How pixels reach a band: the driver's DrvCopyBits when the surface hooks
// it, the engine's copy otherwise. Same contract as EngCopyBits with a
// null clip and translation.
using CopyBitsFn = std::function<BOOL(SURFOBJ* dest, SURFOBJ* src, RECTL* dest_rect, POINTL* src_point)>;

struct BandTarget {
  SURFOBJ* surface = nullptr;
  POINTL origin{};
  PageInfo page;
  CopyBitsFn copy;
};

class PageSource {
 public:
  virtual ~PageSource() = default;
  virtual int page_count() const = 0;
  // Draws page `index` (0-based) into the band; false with a message.
  virtual bool draw_page(int index, const BandTarget& band, std::string* error) = 0;
};

// Places `image` with its top-left corner at page position `at`, cropped
// to the page and to the band. One-bit bands take the image's bits as
// they are; eight-bit (grey) bands take 0x00 for black and 0xFF for white.
bool place_image(const MonoImage& image, POINTL at, const BandTarget& band, std::string* error);
