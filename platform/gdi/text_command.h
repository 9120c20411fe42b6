// A recorded string: the text (or glyph indices), each glyph's device
// position worked out when it was recorded, the opaque rectangle, the
// colours and the clip, with the realised font it was measured in. Drawn
// by building the FONTOBJ and STROBJ and calling DrvTextOut when the
// surface hooks HOOK_TEXTOUT, else (or when the driver punts with
// ERROR_CALL_NOT_IMPLEMENTED) EngTextOut. Underline and strike-out go as
// the extra rectangles.
#pragma once

#include <memory>
#include <vector>

#include "gdi/call_objects.h"
#include "gdi/dc_font.h"
#include "gdi/display_list.h"

struct TextCall {
  std::shared_ptr<DcFont> font;
  std::vector<WCHAR> text;
  bool glyph_indices = false;
  std::vector<POINTL> positions;  // device, one per glyph, on the baseline
  bool has_opaque = false;
  RECTL opaque{};                 // device, filled with the background colour
  COLORREF text_color = 0;
  COLORREF back = 0xFFFFFF;
  RECTL bounds{};                 // the pixels the drawing may touch
  std::shared_ptr<const Region> clip;
};

class TextCommand : public DrawCommand {
 public:
  explicit TextCommand(TextCall call) : c_(std::move(call)) {}
  bool draw(const DrawTarget& target) const override;

 private:
  TextCall c_;
};

// The string object of a call moved by (-dx, -dy) pixels; null with the
// last error. Free it with kl_engine_delete_strobj.
STROBJ* text_string_object(const TextCall& call, LONG dx, LONG dy);
