// Page content for the host. A page source knows how many pages it has and
// draws page N on a printer device context through GDI, as an
// application draws between StartPage and EndPage: page coordinates are
// the device pixels of the printable area (MM_TEXT), the page as the
// driver reported it. GDI records the page and replays it for every band.
// Sources that measure with the device (text set in a font) lay their
// pages out in prepare(), once the device context exists; sources whose
// documents carry settings of their own (EMF spool files) name them as
// settings changes before the pages they start at.
#pragma once

#include <string>

#include <vector>

#include "common/settings/driver_devmode.h"
#include "engine/winddi.h"
#include "gdi/gdi.h"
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

// New settings for the pages from `before_page` (0-based) on.
struct SettingsChange {
  int before_page;
  DriverDevmode settings;
};

class PageSource {
 public:
  virtual ~PageSource() = default;
  // Called once the device context exists, before page_count() is relied
  // on and before any page is drawn; false with a message.
  virtual bool prepare(HDC dc, const PageInfo& page, std::string* error) {
    (void)dc;
    (void)page;
    (void)error;
    return true;
  }
  // Adds the document's own settings changes, each merged over `job`,
  // with page numbers counted from `first_page`.
  virtual void settings_changes(const DriverDevmode& job, int first_page, std::vector<SettingsChange>* out) const {
    (void)job;
    (void)first_page;
    (void)out;
  }
  virtual int page_count() const = 0;
  // What was drawn only in part or left out on purpose, one line each.
  virtual std::vector<std::string> notes() const { return {}; }
  // Draws page `index` (0-based) on `dc`; false with a message.
  virtual bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) = 0;
};

// A picture's pixels as placement reads them (not owned); rows padded to
// 32 bits, as a DIB's.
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
// exclusive) as a DIB at its own depth with its colours:
// SetDIBitsToDevice when the rectangle has the picture's size, else
// StretchDIBits in the DC's stretch mode.
// With `always_stretch`, StretchDIBits even at the same size, so the
// driver halftones a picture of more levels than it prints.
bool place_picture(const PictureView& picture, const RECTL& on_page, HDC dc, std::string* error,
                   bool always_stretch = false);

// A one-bit image with its top-left corner at page position `at`, pixel
// for pixel.
bool place_image(const MonoImage& image, POINTL at, HDC dc, std::string* error);
