// A recorded path drawing: the figures of a line, shape or path bracket in
// device 28.4, with the pen, brush and state they are drawn with. Drawn
// as GDI draws paths: the driver's DrvStrokePath, DrvFillPath or
// DrvStrokeAndFillPath when the surface hooks it, the engine's call when
// it does not or when the driver punts (FALSE with no error logged, or
// with ERROR_CALL_NOT_IMPLEMENTED). A geometric stroke the driver punts while
// it takes fills is widened and filled through the driver. A stroke and
// fill the driver punts is drawn as a fill, then a stroke. A null pen or
// brush skips its part.
#pragma once

#include <memory>
#include <vector>

#include "engine/pathobj.h"
#include "gdi/call_objects.h"
#include "gdi/display_list.h"
#include "gdi/pen_stroke.h"

struct PathCall {
  std::vector<POINTFIX> points;  // device 28.4
  std::vector<BYTE> types;       // PT_ types of gdi/gdi_path.h
  bool stroke = false;
  bool fill = false;
  PenStroke pen;
  BrushSpec brush;
  ULONG rop2 = 13;       // R2_COPYPEN
  bool opaque = true;    // OPAQUE background mode
  FLONG fill_mode = 1;   // FP_ALTERNATEMODE or FP_WINDINGMODE
  POINT brush_org{0, 0};  // device coordinates
  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  RECTL bounds{};  // the pixels the drawing may touch
  std::shared_ptr<const Region> clip;
};

class PathCommand : public DrawCommand {
 public:
  explicit PathCommand(PathCall call) : c_(std::move(call)) {}
  bool draw(const DrawTarget& target) const override;

 private:
  PathCall c_;
};

// The engine path of the figures moved by (-dx, -dy) pixels; null with the
// last error.
PATHOBJ* path_object_of(const std::vector<POINTFIX>& points, const std::vector<BYTE>& types, LONG dx, LONG dy);
