// Private to the engine: painting runs of pixels with a brush and a MIX,
// clipped to the surface and a clip object; the last step of every path
// drawing call.
#pragma once

#include <vector>

#include "engine/brushobj.h"
#include "engine/clipobj.h"
#include "engine/ddi_types.h"
#include "engine/surface_format.h"
#include "kernel/windef.h"

class KlSpanPainter {
 public:
  // False with ERROR_INVALID_PARAMETER for a surface without bits, a brush
  // the engine cannot draw, a foreign complex clip object or a ROP2 out of
  // range; or ERROR_NOT_ENOUGH_MEMORY.
  bool init(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, const POINTL* origin, MIX mix);
  // Pixels x0..x1-1 of row y; `gap` paints with the background ROP2.
  void span(LONG y, LONG x0, LONG x1, bool gap = false);
  void pixel(LONG x, LONG y, bool gap = false) { span(y, x, x + 1, gap); }
  // The area drawing may touch: the surface cut to the clip bounds.
  const RECTL& bounds() const { return bounds_; }
  // Whether gaps of styled lines are painted at all.
  bool paints_gaps() const { return paint_gaps_; }

 private:
  void run(LONG y, LONG x0, LONG x1, bool gap);

  KlPixelPlane plane_{};
  bool clipped_ = false;
  std::vector<RECTL> clip_;
  RECTL bounds_{};
  BYTE fg_ = 0xF0, bg_ = 0xF0;
  bool paint_gaps_ = false;
  bool solid_ = true;
  ULONG solid_value_ = 0;
  std::vector<ULONG> pattern_;
  std::vector<BYTE> pattern_back_;  // one-bit patterns: background pixels
  LONG pw_ = 0, ph_ = 0;
  POINTL origin_{0, 0};
};

// The ROP3 (pattern P, target D) of a ROP2 code 1..16; false out of range.
bool kl_rop2_to_rop3(ULONG rop2, BYTE* rop3);
