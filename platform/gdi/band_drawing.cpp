// BandDrawingScope (band_drawing.h): the band's target with its origin at
// the surface's top-left pixel, so the driver's band-relative coordinates
// land where it computed them.
#include "gdi/band_drawing.h"

#include <algorithm>

BandDrawingScope::BandDrawingScope(PrinterDevice* device, const DrawTarget& target)
    : device_(device), target_(target) {
  const RECTL page = target.visible;
  target_.origin = POINTL{0, 0};
  target_.visible = RECTL{std::max<LONG>(page.left - target.origin.x, 0), std::max<LONG>(page.top - target.origin.y, 0),
                          page.right - target.origin.x, page.bottom - target.origin.y};
  device_->band_drawing = &target_;
}

BandDrawingScope::~BandDrawingScope() { device_->band_drawing = nullptr; }
