// Drawing a recorded string on a band or a bitmap.
#include "gdi/text_command.h"

#include "engine/eng_path.h"
#include "engine/eng_text.h"
#include "engine/strobj_control.h"
#include "gdi/device_font_map.h"
#include "kernel/errors.h"

namespace {

// Lets the unique_ptr in draw free the string object with kl_engine_delete_strobj on every return
// after it is built.
struct StrDeleter {
  void operator()(STROBJ* s) const { kl_engine_delete_strobj(s); }
};

// A driver failure counts as a punt only when it left ERROR_CALL_NOT_IMPLEMENTED, which is why
// draw clears the last error before calling the driver.
bool punted(BOOL ok) { return !ok && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED; }

// Shifts by (-dx, -dy): {10, 20, 30, 40} with an origin of (5, 5) gives {5, 15, 25, 35}.
RECTL moved(const RECTL& r, LONG dx, LONG dy) { return RECTL{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy}; }

BrushSpec solid(COLORREF c) {
  BrushSpec b;
  b.style = BS_SOLID;
  b.color = c;
  return b;
}

}  // namespace

// With no positions the run's origin is (0, 0) and its position array is null.
STROBJ* text_string_object(const TextCall& c, LONG dx, LONG dy) {
  std::vector<POINTL> at(c.positions);
  for (POINTL& p : at) p = POINTL{p.x - dx, p.y - dy};
  KlTextRun run;
  run.text = c.text.data();
  run.count = static_cast<ULONG>(c.text.size());
  run.glyph_indices = c.glyph_indices;
  run.origin = at.empty() ? POINTL{0, 0} : at[0];
  run.positions = at.empty() ? nullptr : at.data();
  return dc_font_strobj(*c.font, run);
}

bool TextCommand::draw(const DrawTarget& t) const {
  CallObjects o(t);
  if (!o.make_clip(c_.clip.get(), c_.bounds)) return false;
  // A failed make_clip is an error, but a null clip after it succeeds means the call misses this
  // target, so it succeeds without drawing.
  if (!o.clip()) return true;  // nothing of it here
  // A separate object, so its brush stays unset unless there is an opaque rectangle.
  CallObjects back(t);
  if (!o.make_brush(solid(c_.text_color), c_.text_color, c_.back)) return false;
  if (c_.has_opaque && !back.make_brush(solid(c_.back), c_.text_color, c_.back)) return false;
  std::unique_ptr<STROBJ, StrDeleter> str(text_string_object(c_, t.origin.x, t.origin.y));
  if (!str) return false;
  RECTL extra[3]{};
  const ULONG extras = dc_font_extra_rects(*c_.font, str.get(), extra);
  RECTL opaque = moved(c_.opaque, t.origin.x, t.origin.y);
  RECTL* extra_arg = extras ? extra : nullptr;
  RECTL* opaque_arg = c_.has_opaque ? &opaque : nullptr;
  POINTL org{0, 0};
  // R2_COPYPEN in both the low and the high byte.
  const MIX mix = R2_COPYPEN | (R2_COPYPEN << 8);
  FONTOBJ* fo = dc_font_object(*c_.font);
  SetLastError(ERROR_SUCCESS);
  // Any driver result but a punt is returned; a punt falls through to EngTextOut with the same
  // arguments.
  if (t.ddi && (t.hooks & HOOK_TEXTOUT) && t.ddi->TextOut) {
    const BOOL ok = t.ddi->TextOut(t.so, str.get(), fo, o.clip(), extra_arg, opaque_arg, o.brush(), back.brush(), &org, mix);
    if (!punted(ok)) return ok;
  }
  return EngTextOut(t.so, str.get(), fo, o.clip(), extra_arg, opaque_arg, o.brush(), back.brush(), &org, mix);
}
