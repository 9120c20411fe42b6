// String objects: a realised font's glyphs for a run of text (or glyph
// indices) with their device positions, the placement flags, the
// background rectangle, and the enumeration a driver walks. Positions are
// GDI's when it gives them (lpDx), else each glyph starts where the one
// before ends, by the font's whole-pixel advances along the baseline.
// STROBJ_bEnum hands out every glyph in one batch, bitmaps made on demand.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/font_private.h"
#include "engine/strobj_control.h"
#include "kernel/errors.h"

namespace {

struct Str {
  STROBJ so{};  // first, so the STROBJ* is the record's address
  // The only string records GDI may pass in are the ones registered here. `record_of` checks the
  // registry before it casts a caller's STROBJ* back to its record.
  KlFont* font = nullptr;  // null for a device face's run
  // Unit vector of the baseline in device space. A horizontal left-to-right run has it as (1, 0),
  // and `cell_box` turns it to find which way the ascent lies.
  double base_dx = 1, base_dy = 0;  // the baseline's direction
  LONG ascent = 0, descent = 0;     // the cell above and below it
  std::vector<GLYPHPOS> glyphs;
  std::vector<LONG> advances;  // whole pixels along the baseline
  std::u16string text;
  DWORD code_page = 0;
  ULONG next = 0;  // the enumeration's position
};

// Tolerance below which a baseline component counts as zero, when `placement_flags` decides
// whether a run is horizontal or vertical.
constexpr double kEps = 1e-9;

std::mutex g_str_mutex;
// Every live string record, guarded by `g_str_mutex`. Creation inserts and deletion erases, so a
// foreign or already deleted STROBJ is never found.
std::unordered_set<const Str*> g_strs;

STROBJ* fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

Str* record_of(const STROBJ* pstro) {
  std::lock_guard<std::mutex> lock(g_str_mutex);
  auto* s = reinterpret_cast<Str*>(const_cast<STROBJ*>(pstro));
  return pstro && g_strs.count(s) ? s : nullptr;
}

// Default placement: each origin where the advances so far end.
void place_by_advances(Str& s, POINTL origin) {
  // Advances add up as whole pixels, and each origin is rounded on its own along the baseline.
  // Advances 5 and 7 from (0, 0) on (1, 0) put the glyphs at x 0 and 5.
  double dx = s.base_dx, dy = s.base_dy;
  LONGLONG along = 0;
  for (size_t i = 0; i < s.glyphs.size(); ++i) {
    s.glyphs[i].ptl = {origin.x + static_cast<LONG>(std::llround(along * dx)),
                       origin.y + static_cast<LONG>(std::llround(along * dy))};
    along += s.advances[i];
  }
}

// The end of the last glyph's advance.
void string_ends(const Str& s, double* x0, double* y0, double* x1, double* y1) {
  // Callers check that there is at least one glyph first, since front and back are undefined on an
  // empty vector.
  const GLYPHPOS& first = s.glyphs.front();
  const GLYPHPOS& last = s.glyphs.back();
  *x0 = first.ptl.x;
  *y0 = first.ptl.y;
  *x1 = last.ptl.x + s.advances.back() * s.base_dx;
  *y1 = last.ptl.y + s.advances.back() * s.base_dy;
}

// The text's cell: ascent above and descent below the baseline, from the
// first origin to the end of the last advance.
RECTL cell_box(const Str& s) {
  if (s.glyphs.empty()) return {0, 0, 0, 0};
  double x0, y0, x1, y1;
  string_ends(s, &x0, &y0, &x1, &y1);
  // The baseline turned a quarter turn so that it points towards the ascent. With baseline (1, 0)
  // this gives (0, -1), which is up in device y.
  double ux = s.base_dy, uy = -s.base_dx;  // towards the ascent
  double asc = s.ascent, desc = s.descent;
  double xs[4] = {x0 + ux * asc, x0 - ux * desc, x1 + ux * asc, x1 - ux * desc};
  double ys[4] = {y0 + uy * asc, y0 - uy * desc, y1 + uy * asc, y1 - uy * desc};
  // Example: origin (10, 50), last glyph at (30, 50) with advance 8, ascent 12, descent 3. The ys
  // are 38 and 53, the xs are 10 and 38, so the cell is {10, 38, 38, 53}.
  return {static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
          static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
          static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
          static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
}

FLONG placement_flags(const Str& s, bool default_placement) {
  FLONG fl = default_placement ? SO_FLAG_DEFAULT_PLACEMENT : 0;
  double dx = s.base_dx, dy = s.base_dy;
  bool same_line = true;
  // A run is on one line only when every glyph shares the first glyph's y (for a horizontal
  // baseline) or its x (for any other). A run laid out from lpDx on several lines gets no
  // direction flag.
  for (const GLYPHPOS& g : s.glyphs)
    same_line = same_line && (std::fabs(dy) < kEps ? g.ptl.y == s.glyphs[0].ptl.y : g.ptl.x == s.glyphs[0].ptl.x);
  if (std::fabs(dy) < kEps && same_line) fl |= SO_HORIZONTAL | (dx < 0 ? SO_REVERSED : 0);
  if (std::fabs(dx) < kEps && same_line) fl |= SO_VERTICAL | (dy < 0 ? SO_REVERSED : 0);
  return fl;
}

// A fixed-pitch run placed by its advances, all of one width, has that
// width as its increment.
ULONG char_increment(const Str& s) {
  // This reads `flAccel`, so `fill` must set the flags before it calls this.
  if (!(s.so.flAccel & SO_FLAG_DEFAULT_PLACEMENT) || !(s.so.flAccel & SO_HORIZONTAL) ||
      !s.font || !s.font->info.fixed_pitch || s.advances.empty())
    return 0;
  for (LONG a : s.advances)
    if (a != s.advances[0]) return 0;
  return static_cast<ULONG>(s.advances[0]);
}

bool fill(Str& s, const KlTextRun& run) {
  s.glyphs.resize(run.count);
  s.advances.resize(run.count);
  std::vector<HGLYPH> handles(run.count);
  // A glyph index at or beyond the face's glyph count becomes glyph 0. Only text runs keep their
  // string, which `pwszOrg` later points into.
  if (run.glyph_indices) {
    for (ULONG i = 0; i < run.count; ++i)
      handles[i] = run.text[i] < s.font->info.glyph_count ? run.text[i] : 0;
  } else {
    kl_font_glyph_indices(s.font, run.text, run.count, handles.data());
    s.text.assign(run.text, run.count);
  }
  kl_font_glyph_advances(s.font, handles.data(), run.count, s.advances.data());
  for (ULONG i = 0; i < run.count; ++i) s.glyphs[i] = {handles[i], nullptr, {0, 0}};
  if (run.positions) {
    for (ULONG i = 0; i < run.count; ++i) s.glyphs[i].ptl = run.positions[i];
  } else {
    place_by_advances(s, run.origin);
  }
  s.code_page = run.code_page;
  STROBJ& so = s.so;
  so.cGlyphs = run.count;
  // Default placement is reported exactly when GDI gave no positions.
  so.flAccel = placement_flags(s, run.positions == nullptr) | (run.glyph_indices ? SO_GLYPHINDEX_TEXTOUT : 0);
  so.ulCharInc = char_increment(s);
  so.rclBkGround = run.background ? *run.background : cell_box(s);
  // `pgp` and `pwszOrg` point into the record's own vectors. Nothing below resizes them, so the
  // pointers live as long as the record does.
  so.pgp = s.glyphs.empty() ? nullptr : s.glyphs.data();
  so.pwszOrg = run.glyph_indices ? nullptr : s.text.data();
  return true;
}

BOOL enumerate(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos, bool bitmaps) {
  Str* s = record_of(pstro);
  if (!s || !pc || !ppgpos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<BOOL>(DDI_ERROR);
  }
  *pc = 0;
  *ppgpos = nullptr;
  // After the single batch, `next` stays at the end, so each later call gives 0 glyphs until
  // STROBJ_vEnumStart resets it.
  if (s->next >= s->glyphs.size()) return FALSE;
  // Bitmaps are looked up only for the glyphs still to be handed out, and only for runs with a
  // font; a device-face run keeps null `pgdf`. A glyph the font cannot give ends the call with
  // DDI_ERROR and *pc left at 0.
  for (size_t i = s->next; bitmaps && s->font && i < s->glyphs.size(); ++i) {
    const KlGlyph* g = kl_font_glyph(s->font, s->glyphs[i].hg);
    if (!g) return static_cast<BOOL>(DDI_ERROR);
    s->glyphs[i].pgdf = const_cast<GLYPHDEF*>(&g->data.gdf);
  }
  *ppgpos = s->glyphs.data() + s->next;
  *pc = static_cast<ULONG>(s->glyphs.size() - s->next);
  s->next = static_cast<ULONG>(s->glyphs.size());
  // FALSE because this batch holds every remaining glyph, so none remain after it.
  return FALSE;
}

}  // namespace

STROBJ* kl_engine_create_strobj(KlFont* font, const KlTextRun& run) {
  if (!font || (!run.text && run.count)) return fail(ERROR_INVALID_PARAMETER);
  std::unique_ptr<Str> s(new (std::nothrow) Str);
  if (!s) return fail(ERROR_NOT_ENOUGH_MEMORY);
  s->font = font;
  s->base_dx = font->base_dx;
  s->base_dy = font->base_dy;
  s->ascent = font->metrics.tmAscent;
  s->descent = font->metrics.tmDescent;
  try {
    // The insert sits inside the try, since the set can throw bad_alloc too. If it throws, the
    // unique_ptr frees the record, and nothing registered is left dangling.
    fill(*s, run);
    std::lock_guard<std::mutex> lock(g_str_mutex);
    g_strs.insert(s.get());
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return &s.release()->so;
}

STROBJ* kl_engine_create_device_strobj(const KlDeviceRun& run) {
  if (run.count && (!run.glyphs || !run.advances || !run.positions)) return fail(ERROR_INVALID_PARAMETER);
  std::unique_ptr<Str> s(new (std::nothrow) Str);
  if (!s) return fail(ERROR_NOT_ENOUGH_MEMORY);
  // A device-face run has no font, so the record keeps the default (1, 0) baseline, and the ascent
  // and descent come from the run.
  s->ascent = run.ascent;
  s->descent = run.descent;
  try {
    s->glyphs.resize(run.count);
    s->advances.assign(run.advances, run.advances + run.count);
    for (ULONG i = 0; i < run.count; ++i) s->glyphs[i] = {run.glyphs[i], nullptr, run.positions[i]};
    if (run.text) s->text.assign(run.text, run.count);
    s->code_page = run.code_page;
    // Placed by default when every glyph stands where the one before ends.
    bool by_advances = true;
    // Default placement holds when every glyph shares the previous glyph's y and stands at its x
    // plus its advance. With a single glyph or none the loop does not run, so it holds.
    for (ULONG i = 1; i < run.count; ++i)
      by_advances = by_advances && run.positions[i].y == run.positions[i - 1].y &&
                    run.positions[i].x == run.positions[i - 1].x + run.advances[i - 1];
    STROBJ& so = s->so;
    so.cGlyphs = run.count;
    so.flAccel = placement_flags(*s, by_advances) | (run.text ? 0 : SO_GLYPHINDEX_TEXTOUT);
    so.ulCharInc = 0;
    so.rclBkGround = run.background ? *run.background : cell_box(*s);
    so.pgp = s->glyphs.empty() ? nullptr : s->glyphs.data();
    so.pwszOrg = run.text ? s->text.data() : nullptr;
    std::lock_guard<std::mutex> lock(g_str_mutex);
    g_strs.insert(s.get());
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return &s.release()->so;
}

void kl_engine_delete_strobj(STROBJ* pstro) {
  Str* s = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_str_mutex);
    s = reinterpret_cast<Str*>(pstro);
    // Erasing under the lock makes a second delete of the same object, or a null or foreign
    // pointer, do nothing. The record itself is freed outside the lock.
    if (!pstro || !g_strs.erase(s)) return;
  }
  delete s;
}

ULONG kl_font_extra_rects(const KlFont* font, const STROBJ* pstro, RECTL out[3]) {
  out[0] = out[1] = out[2] = {0, 0, 0, 0};
  const Str* s = record_of(pstro);
  // Only horizontal runs get lines. The span runs from the first origin to the end of the last
  // advance, whichever way the text reads.
  if (!font || !s || s->glyphs.empty() || !(pstro->flAccel & SO_HORIZONTAL)) return 0;
  double x0, y0, x1, y1;
  string_ends(*s, &x0, &y0, &x1, &y1);
  auto left = static_cast<LONG>(std::lround(std::min(x0, x1)));
  auto right = static_cast<LONG>(std::lround(std::max(x0, x1)));
  auto base = static_cast<LONG>(y0);
  // Font units to device pixels. With 2048 units per em at 16 pixels per em this is 1/128, so a
  // thickness of 100 units rounds to 1 pixel, and `max` keeps every line at least 1 pixel thick.
  double sy = static_cast<double>(font->ppem_y) / font->info.units_per_em;
  ULONG n = 0;
  if (font->logfont.lfUnderline) {
    LONG thick = std::max<LONG>(1, std::lround(font->info.underline_thickness * sy));
    // The position is subtracted from the baseline, so a negative position moves the line below
    // it. A position of -200 units at 1/128 rounds to -2, which puts the top 2 pixels under the
    // baseline.
    LONG top = base - std::lround(font->info.underline_position * sy);
    out[n++] = {left, top, right, top + thick};
  }
  if (font->logfont.lfStrikeOut) {
    LONG thick = std::max<LONG>(1, std::lround(font->info.strikeout_size * sy));
    LONG top = base - std::lround(font->info.strikeout_position * sy);
    out[n++] = {left, top, right, top + thick};
  }
  return n;
}

extern "C" void STROBJ_vEnumStart(STROBJ* pstro) {
  if (Str* s = record_of(pstro)) s->next = 0;
}

extern "C" BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return enumerate(pstro, pc, ppgpos, true);
}

extern "C" BOOL STROBJ_bEnumPositionsOnly(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  return enumerate(pstro, pc, ppgpos, false);
}

extern "C" DWORD STROBJ_dwGetCodePage(STROBJ* pstro) {
  Str* s = record_of(pstro);
  return s ? s->code_page : 0;
}

extern "C" BOOL STROBJ_bGetAdvanceWidths(STROBJ* pstro, ULONG iFirst, ULONG c, POINTQF* pptqD) {
  Str* s = record_of(pstro);
  if (!s || (!pptqD && c) || iFirst > s->glyphs.size() || c > s->glyphs.size() - iFirst) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Fixed point with 36 fraction bits. A 10-pixel advance along (1, 0) gives x = 10 × 2^36 and y =
  // 0.
  constexpr double kOne = 68719476736.0;  // 2^36
  for (ULONG i = 0; i < c; ++i) {
    double a = s->advances[iFirst + i];
    pptqD[i].x.QuadPart = std::llround(a * s->base_dx * kOne);
    pptqD[i].y.QuadPart = std::llround(a * s->base_dy * kOne);
  }
  return TRUE;
}
