// Opaque and extra rectangles of text, drawn by the engine into the band.
#include "text/text_rectangles.h"

#include "engine/eng_blt.h"

namespace {

constexpr BYTE kRop2ToRop3[16] = {255, 0, 5, 10, 15, 80, 85, 90, 95, 160, 165, 170, 175, 240, 245, 250};

// GDI passes at most underline and strike-out; the cap keeps a missing
// terminator from running on.
constexpr int kMostExtraRectangles = 8;

bool empty(const RECTL& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

}  // namespace

ROP4 text_rop4(MIX mix) {
  const BYTE fore = kRop2ToRop3[(mix & 0xFF) % 16];
  const BYTE back = kRop2ToRop3[((mix >> 8) & 0xFF) % 16];
  return static_cast<ROP4>(fore | (back << 8));
}

BOOL fill_text_rectangle(SURFOBJ* pso, CLIPOBJ* pco, RECTL* rect, BRUSHOBJ* brush, POINTL* org, MIX mix) {
  if (!rect || rect->left >= rect->right || rect->top >= rect->bottom) return TRUE;
  if (!brush) return FALSE;
  return EngBitBlt(pso, nullptr, nullptr, pco, nullptr, rect, nullptr, nullptr, brush, org, text_rop4(mix));
}

BOOL fill_extra_rectangles(SURFOBJ* pso, CLIPOBJ* pco, RECTL* rects, BRUSHOBJ* brush, POINTL* org, MIX mix) {
  if (!rects) return TRUE;
  for (int i = 0; i < kMostExtraRectangles && !empty(rects[i]); ++i)
    if (!fill_text_rectangle(pso, pco, &rects[i], brush, org, mix)) return FALSE;
  return TRUE;
}
