// A recorded bit-block transfer: PatBlt, BitBlt, StretchBlt, StretchDIBits
// and SetDIBitsToDevice all become one of these, holding a copy of the
// source picture and of the DC state the transfer reads. Drawn through the
// driver's hooked DrvCopyBits, DrvBitBlt or DrvStretchBlt, else (or when
// the driver refuses with ERROR_CALL_NOT_IMPLEMENTED) the engine's call.
#pragma once

#include <memory>

#include "gdi/call_objects.h"
#include "gdi/display_list.h"

struct BlitCall {
  RECTL dest{};  // device coordinates; inverted sides mirror a stretch
  RECTL src{};   // source pixels, rows counted from the top
  std::shared_ptr<const Dib> source;  // null when the ROP takes none
  ROP4 rop4 = ROP4_SRCCOPY;
  BrushSpec brush;
  POINT brush_org{0, 0};  // device coordinates
  int stretch_mode = STRETCH_ANDSCANS;
  COLORADJUSTMENT color_adjustment{};
  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  std::shared_ptr<const Region> clip;
};

class BlitCommand : public DrawCommand {
 public:
  explicit BlitCommand(BlitCall call) : c_(std::move(call)) {}
  bool draw(const DrawTarget& target) const override;

 private:
  BlitCall c_;
};

// Whether a ROP4 reads the source, the pattern.
bool rop_uses_source(ROP4 rop);
bool rop_uses_pattern(ROP4 rop);
