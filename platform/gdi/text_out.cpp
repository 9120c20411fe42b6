// ExtTextOutW and TextOutW: the string measured in the DC's realised font
// and placed on the device as the text alignment says, then recorded as
// a TextCommand.
//
// Placement: the reference point is (x, y), or the current position with
// TA_UPDATECP (which then moves to the string's far end for TA_LEFT, its
// near end for TA_RIGHT, and stays for TA_CENTER). Glyphs advance by the
// font's advances plus the character extra, or by lpDx (logical units;
// pairs of x and y with ETO_PDY), along the font's baseline. TA_RIGHT and
// TA_CENTER move the string back by its whole or half advance; TA_TOP and
// TA_BOTTOM move it down by the ascent or up by the descent.
//
// Background: ETO_OPAQUE fills its rectangle with the background colour;
// otherwise OPAQUE background mode fills the text's cell. ETO_CLIPPED
// cuts the text to the rectangle. Without a rectangle both are ignored.
#include <algorithm>
#include <cmath>

#include "engine/strobj_control.h"
#include "gdi/blt_command.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi_draw.h"
#include "gdi/text_command.h"
#include "gdi/device_font_map.h"
#include "kernel/errors.h"

namespace {

struct Vec {
  double x = 0, y = 0;
};

RECTL device_box(const Transform& t, const RECT& r) {
  double x0, y0, x1, y1;
  t.apply(r.left, r.top, &x0, &y0);
  t.apply(r.right, r.bottom, &x1, &y1);
  const LONG l = static_cast<LONG>(std::lround(std::min(x0, x1))), tp = static_cast<LONG>(std::lround(std::min(y0, y1)));
  const LONG rt = static_cast<LONG>(std::lround(std::max(x0, x1))), b = static_cast<LONG>(std::lround(std::max(y0, y1)));
  return RECTL{l, tp, rt, b};
}

RECTL unite(const RECTL& a, const RECTL& b) {
  if (a.left >= a.right || a.top >= a.bottom) return b;
  if (b.left >= b.right || b.top >= b.bottom) return a;
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// Each glyph's step on the device: lpDx through the transform's matrix,
// or the font's advance and the character extra along the baseline.
bool steps_of(const DeviceContext& dc, const DcFont& f, const Transform& t, const std::vector<HGLYPH>& glyphs,
              const INT* dx, bool pdy, std::vector<Vec>* out) {
  const size_t n = glyphs.size();
  out->assign(n, Vec{});
  if (dx) {
    for (size_t i = 0; i < n; ++i) {
      const double lx = pdy ? dx[2 * i] : dx[i], ly = pdy ? dx[2 * i + 1] : 0;
      (*out)[i] = Vec{t.m11 * lx + t.m21 * ly, t.m12 * lx + t.m22 * ly};
    }
    return true;
  }
  std::vector<LONG> advances(n);
  if (n && !dc_font_advances(f, glyphs.data(), static_cast<ULONG>(n), advances.data())) return false;
  double bx = 1, by = 0;
  dc_font_baseline(f, &bx, &by);
  const double extra = dc.state.char_extra * f.scale_x;
  for (size_t i = 0; i < n; ++i) (*out)[i] = Vec{bx * (advances[i] + extra), by * (advances[i] + extra)};
  return true;
}

// The first glyph's origin for the reference point `ref` (device) under
// the alignment, given the string's whole step `total`.
Vec aligned_origin(const DcFont& f, UINT align, Vec ref, Vec total) {
  const UINT across = align & TA_CENTER, down = align & TA_BASELINE;
  if (across == TA_RIGHT) ref = Vec{ref.x - total.x, ref.y - total.y};
  if (across == TA_CENTER) ref = Vec{ref.x - total.x / 2, ref.y - total.y / 2};
  double bx = 1, by = 0;
  dc_font_baseline(f, &bx, &by);
  const KlTextMetrics& tm = dc_font_metrics(f);
  // Down across the baseline is the baseline turned a quarter clockwise.
  const double px = -by, py = bx;
  if (down == TA_TOP) ref = Vec{ref.x + px * tm.tmAscent, ref.y + py * tm.tmAscent};
  if (down == TA_BOTTOM) ref = Vec{ref.x - px * tm.tmDescent, ref.y - py * tm.tmDescent};
  return ref;
}

void update_position(DeviceContext* dc, const Transform& t, Vec ref, Vec total) {
  const UINT across = dc->state.text_align & TA_CENTER;
  if (across == TA_CENTER) return;
  const double sign = across == TA_RIGHT ? -1 : 1;
  Transform inv;
  if (!t.inverse(&inv)) return;
  double lx, ly;
  inv.apply(ref.x + sign * total.x, ref.y + sign * total.y, &lx, &ly);
  dc->state.current_position = POINT{static_cast<LONG>(std::lround(lx)), static_cast<LONG>(std::lround(ly))};
}

// The pixels the string may touch: its cell and a margin for glyphs that
// reach beyond it (italics, accents), the opaque rectangle and the
// underline and strike-out.
bool call_bounds(TextCall* c) {
  STROBJ* s = text_string_object(*c, 0, 0);
  if (!s) return false;
  RECTL extra[3]{};
  const ULONG n = dc_font_extra_rects(*c->font, s, extra);
  const LONG margin = dc_font_em_height(*c->font) + dc_font_em_width(*c->font) + 2;
  const RECTL cell = s->rclBkGround;
  kl_engine_delete_strobj(s);
  RECTL b{cell.left - margin, cell.top - margin, cell.right + margin, cell.bottom + margin};
  for (ULONG i = 0; i < n; ++i) b = unite(b, extra[i]);
  if (c->has_opaque) b = unite(b, c->opaque);
  c->bounds = b;
  return true;
}

// The text's cell, for OPAQUE background mode.
bool text_cell(const TextCall& c, RECTL* out) {
  STROBJ* s = text_string_object(c, 0, 0);
  if (!s) return false;
  *out = s->rclBkGround;
  kl_engine_delete_strobj(s);
  return true;
}

bool fill_only(DeviceContext* dc, const RECTL& box, std::shared_ptr<const Region> clip) {
  BlitCall b;
  b.dest = box;
  b.rop4 = ROP4_PATCOPY;
  b.brush.style = BS_SOLID;
  b.brush.color = dc->state.bk_color;
  b.clip = std::move(clip);
  return dc_submit(dc, std::make_unique<BlitCommand>(std::move(b)));
}

}  // namespace

extern "C" {

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  emf_record_text(hdc, x, y, options, rect, text, count, dx);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if ((count && !text) || count > kMaxTextChars) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!rect) options &= ~(ETO_OPAQUE | ETO_CLIPPED);
  const Transform t = dc_transform(*dc);
  const DcState& s = dc->state;
  TextCall c;
  c.text_color = s.text_color;
  c.back = s.bk_color;
  c.clip = s.clip;
  if (options & ETO_CLIPPED) {
    Region cut;
    if (!cut.set_rect(device_box(t, *rect)) ||
        (s.clip && !cut.combine(cut, *s.clip, KlCombineMode::intersect))) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    c.clip = std::make_shared<const Region>(std::move(cut));
  }
  if (options & ETO_OPAQUE) {
    c.has_opaque = true;
    c.opaque = device_box(t, *rect);
  }
  if (count == 0) return !c.has_opaque || fill_only(dc, c.opaque, c.clip) ? TRUE : FALSE;
  c.font = dc_font(dc);
  if (!c.font) return FALSE;
  c.text.assign(text, text + count);
  c.glyph_indices = (options & ETO_GLYPH_INDEX) != 0;
  std::vector<HGLYPH> glyphs(count);
  if (c.glyph_indices)
    std::copy(text, text + count, glyphs.begin());
  else
    dc_font_glyphs(*c.font, text, count, glyphs.data());
  std::vector<Vec> steps;
  if (!steps_of(*dc, *c.font, t, glyphs, dx, (options & ETO_PDY) != 0, &steps)) return FALSE;
  Vec total;
  for (const Vec& v : steps) total = Vec{total.x + v.x, total.y + v.y};
  const POINT at = (s.text_align & TA_UPDATECP) ? s.current_position : POINT{x, y};
  Vec ref;
  t.apply(at.x, at.y, &ref.x, &ref.y);
  Vec pen = aligned_origin(*c.font, s.text_align, ref, total);
  for (const Vec& v : steps) {
    c.positions.push_back(POINTL{static_cast<LONG>(std::lround(pen.x)), static_cast<LONG>(std::lround(pen.y))});
    pen = Vec{pen.x + v.x, pen.y + v.y};
  }
  if (!c.has_opaque && s.bk_mode == OPAQUE) {
    if (!text_cell(c, &c.opaque)) return FALSE;
    c.has_opaque = true;
  }
  if (!call_bounds(&c)) return FALSE;
  if (s.text_align & TA_UPDATECP) update_position(dc, t, ref, total);
  return dc_submit(dc, std::make_unique<TextCommand>(std::move(c))) ? TRUE : FALSE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) {
    if (dc_of(hdc)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

}  // extern "C"
