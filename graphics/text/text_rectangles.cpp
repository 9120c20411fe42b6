// Opaque and extra rectangles of text: HP-GL/2 fills in HP-GL/2 mode,
// else drawn by the engine into the band.
#include "text/text_rectangles.h"

#include "engine/eng_blt.h"
#include "hpgl/hpgl.h"
#include "pdev/driver_pdev.h"

namespace {

constexpr BYTE kRop2ToRop3[16] = {255, 0, 5, 10, 15, 80, 85, 90, 95, 160, 165, 170, 175, 240, 245, 250};
constexpr FLONG kWindingFill = 0x2;

// GDI passes at most underline and strike-out; the cap keeps a missing
// terminator from running on.
constexpr int kMostExtraRectangles = 8;

bool empty(const RECTL& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool holds(const RECTL& outer, const RECTL& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Holds the white-text diversion off: the rectangles go to the stream.
class Undiverted {
 public:
  explicit Undiverted(DriverPdev* pdev) : pdev_(pdev), saved_(pdev->out.divert) { pdev->out.divert = 0; }
  ~Undiverted() { pdev_->out.divert = saved_; }
  Undiverted(const Undiverted&) = delete;
  Undiverted& operator=(const Undiverted&) = delete;

 private:
  DriverPdev* pdev_;
  BYTE saved_;
};

enum class Filled { Yes, NotSayable, Failed };

// The rectangle as an HP-GL/2 fill. A complex clip is said only when the
// rectangle covers it: its outline is then the area to fill.
Filled hpgl_rectangle(DriverPdev* pdev, CLIPOBJ* pco, const RECTL& rect, BRUSHOBJ* brush, POINTL* org, MIX mix) {
  Undiverted undiverted(pdev);
  CLIPOBJ none{};
  none.iDComplexity = DC_TRIVIAL;
  CLIPOBJ* clip = pco ? pco : &none;
  if (clip->iDComplexity == DC_COMPLEX) {
    if (!holds(rect, clip->rclBounds)) return Filled::NotSayable;
    if (!hpgl_set_clip(pdev, clip, &rect)) return (pdev->jobFlags & JOB_WRITE_ERROR) ? Filled::Failed : Filled::NotSayable;
  } else {
    (void)hpgl_set_clip(pdev, clip, &rect);
    if ((pdev->jobFlags & JOB_WRITE_ERROR) || !hpgl_rect_polygon(pdev, rect)) return Filled::Failed;
  }
  if (hpgl_fill(pdev, brush, org, mix, kWindingFill)) return Filled::Yes;
  return (pdev->jobFlags & JOB_WRITE_ERROR) ? Filled::Failed : Filled::NotSayable;
}

}  // namespace

ROP4 text_rop4(MIX mix) {
  const BYTE fore = kRop2ToRop3[(mix & 0xFF) % 16];
  const BYTE back = kRop2ToRop3[((mix >> 8) & 0xFF) % 16];
  return static_cast<ROP4>(fore | (back << 8));
}

BOOL fill_text_rectangle(DriverPdev* pdev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* rect, BRUSHOBJ* brush, POINTL* org,
                         MIX mix) {
  if (!rect || rect->left >= rect->right || rect->top >= rect->bottom) return TRUE;
  if (!brush) return FALSE;
  if (hpgl_vectors(pdev)) {
    const Filled f = hpgl_rectangle(pdev, pco, *rect, brush, org, mix);
    if (f != Filled::NotSayable) return f == Filled::Yes ? TRUE : FALSE;
  }
  return EngBitBlt(pso, nullptr, nullptr, pco, nullptr, rect, nullptr, nullptr, brush, org, text_rop4(mix));
}

BOOL fill_extra_rectangles(DriverPdev* pdev, SURFOBJ* pso, CLIPOBJ* pco, RECTL* rects, BRUSHOBJ* brush,
                           POINTL* org, MIX mix) {
  if (!rects) return TRUE;
  for (int i = 0; i < kMostExtraRectangles && !empty(rects[i]); ++i)
    if (!fill_text_rectangle(pdev, pso, pco, &rects[i], brush, org, mix)) return FALSE;
  return TRUE;
}
