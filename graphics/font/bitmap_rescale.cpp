// Bitmap faces are stated in dots at 300 dpi. At another resolution their
// metrics are scaled by the whole ratio of the two resolutions: divided
// when the device is coarser, multiplied when finer. fwdTypoLineGap is
// left alone: the value applications have always been given for these
// faces. fwdTypoDescender is a length like the others and scales once.
#include "font/bitmap_rescale.h"

#include <initializer_list>

#include "font/font_resource.h"

namespace {

struct Scale {
  LONG k;
  bool up;
  LONG apply(LONG v) const { return up ? v * k : v / k; }
};

void scale(FWORD& v, const Scale& s) { v = static_cast<FWORD>(s.apply(v)); }

void scale_metrics(IFIMETRICS* ifi, const Scale& s) {
  for (FWORD* v : {&ifi->fwdAveCharWidth, &ifi->fwdUnitsPerEm, &ifi->fwdMacAscender,
                   &ifi->fwdWinAscender, &ifi->fwdTypoAscender, &ifi->fwdMacDescender,
                   &ifi->fwdWinDescender, &ifi->fwdMacLineGap, &ifi->fwdMaxCharInc,
                   &ifi->fwdCapHeight, &ifi->fwdXHeight, &ifi->fwdTypoDescender})
    scale(*v, s);
  RECTL& box = ifi->rclFontBox;
  box = {s.apply(box.left), s.apply(box.top), s.apply(box.right), s.apply(box.bottom)};
}

}  // namespace

void rescale_bitmap_face(void* resource, LONG resolution) {
  IFIMETRICS* ifi = font_metrics(resource);
  const LONG aspect = ifi->ptlAspect.x;
  Scale s{};
  if (resolution > 0 && resolution < aspect) {
    s = {aspect / resolution, false};
  } else if (aspect > 0 && aspect < resolution) {
    s = {resolution / aspect, true};
  } else {
    return;
  }
  scale_metrics(ifi, s);
  for (WORD& w : font_header(resource)->widths) w = static_cast<WORD>(s.apply(w));
  ifi->ptlAspect = {resolution, resolution};
}
