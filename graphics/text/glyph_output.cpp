// Cursor moves and character bytes of a text call. Positions arrive in
// the band's pixels; the page position adds the band's origin and is
// written in PCL units by the raster code's cursor conversion (halved in
// the 1200 x 600 mode, in 300ths below 300 dpi). The main stream's cursor
// is the raster cursor cache; text in the white-text overlay keeps its own,
// since the overlay reaches the printer after the page's raster. Only the
// row is trusted after a call: the printer's own advances may differ from
// ours by a fraction of a pixel, so the column is forgotten.
#include "text/glyph_output.h"

#include <cstdio>

#include "output/output_stream.h"
#include "raster/cursor.h"

namespace {

constexpr BYTE kFirstPrintable = 32;

BOOL stream_write(void* context, const void* bytes, DWORD length) {
  return output_write(static_cast<DriverPdev*>(context), bytes, length);
}

RasterParams cursor_params(const DriverPdev* pdev) {
  RasterParams p{};
  p.halfResolution = pdev->halfResolution;
  p.rasterShift = pdev->rasterShift;
  p.deviceCaps = pdev->settings.priv.deviceCaps;
  return p;
}

// The cursor the call's destination tracks.
struct Tracked {
  LONG* x;
  LONG* y;
};

Tracked tracked(DriverPdev* pdev) {
  if (pdev->text.toOverlay) return Tracked{&pdev->text.overlayX, &pdev->text.overlayY};
  return Tracked{&pdev->raster.cursorX, &pdev->raster.cursorY};
}

BOOL move_to(DriverPdev* pdev, POINTL at) {
  RasterWriter w{pdev, stream_write, 0, FALSE};
  const Tracked t = tracked(pdev);
  RasterState s{};
  s.cursorX = *t.x;
  s.cursorY = *t.y;
  const BOOL ok = cursor_set_xy(&w, &s, cursor_params(pdev), at.x + pdev->band.origin.x, at.y + pdev->band.origin.y);
  *t.x = s.cursorX;
  *t.y = s.cursorY;
  return ok;
}

void advance_by(DriverPdev* pdev, LONG pixels) {
  const Tracked t = tracked(pdev);
  if (*t.x >= 0) *t.x += cursor_units(cursor_params(pdev), pixels);
}

bool inside(const RECTL& r, POINTL p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

BOOL one_by_one(DriverPdev* pdev, const PlacedGlyph* glyphs, ULONG count, FLONG flAccel, CLIPOBJ* clip) {
  const bool trivial = !clip || clip->iDComplexity == DC_TRIVIAL;
  const bool computed = (flAccel & SO_FLAG_DEFAULT_PLACEMENT) && !trivial;
  const bool rectClip = clip && clip->iDComplexity == DC_RECT;
  LONG before = 0;
  for (ULONG i = 0; i < count; ++i) {
    const PlacedGlyph& g = glyphs[i];
    const POINTL at = computed ? POINTL{glyphs[0].at.x + before, glyphs[0].at.y} : g.at;
    before += g.advance;
    if (rectClip && !inside(clip->rclBounds, at)) continue;
    if (!move_to(pdev, at) || !write_character_bytes(pdev, &g.code, 1)) return FALSE;
    advance_by(pdev, g.advance);
  }
  return TRUE;
}

}  // namespace

BOOL write_character_bytes(DriverPdev* pdev, const BYTE* bytes, ULONG count) {
  bool control = false;
  for (ULONG i = 0; i < count && !control; ++i) control = bytes[i] < kFirstPrintable;
  if (control) {
    char command[24];
    const int n = std::snprintf(command, sizeof command, "\x1b&p%luX", static_cast<unsigned long>(count));
    if (!output_write(pdev, command, static_cast<DWORD>(n))) return FALSE;
  }
  return output_write(pdev, bytes, count);
}

BOOL send_glyphs(DriverPdev* pdev, const PlacedGlyph* glyphs, ULONG count, FLONG flAccel, CLIPOBJ* clip) {
  if (count == 0) return TRUE;
  const bool trivial = !clip || clip->iDComplexity == DC_TRIVIAL;
  if ((count >= 2 && !(flAccel & SO_FLAG_DEFAULT_PLACEMENT)) || !trivial)
    return one_by_one(pdev, glyphs, count, flAccel, clip);
  if (!move_to(pdev, glyphs[0].at)) return FALSE;
  // One write: the codes are gathered where the glyphs are.
  BYTE codes[256];
  LONG total = 0;
  for (ULONG done = 0; done < count;) {
    ULONG n = 0;
    for (; n < sizeof codes && done + n < count; ++n) {
      codes[n] = glyphs[done + n].code;
      total += glyphs[done + n].advance;
    }
    if (!write_character_bytes(pdev, codes, n)) return FALSE;
    done += n;
  }
  advance_by(pdev, total);
  return TRUE;
}
