// DrvTextOut: a run of glyphs printed as printer text where the settings
// and the font allow it (text_route.h), else handed to EngTextOut.
//
// Order of a printed call: the destination (the stream, or the white-text
// overlay for white text on printers that need it) and the point size; the
// character codes and advances of every glyph (for a soft font after its
// downloads), so that a glyph no soft font holds sends the whole call to
// graphics before a character is written; the resident font's selection
// command when the font changed; the opaque rectangle; the glyphs; the
// extra rectangles. A soft-font string in block mode goes out part by
// part, each block's font selected before its codes. HP-GL/2 clips only
// the rectangles (text_rectangles.h): text itself is placed by glyph.
#include <memory>
#include <new>

#include "engine/eng_text.h"
#include "engine/xformobj.h"
#include "entry/ddi.h"
#include "font/device_fonts.h"
#include "font/font_geometry.h"
#include "font/font_resource.h"
#include "kernel/errors.h"
#include "kernel/strings.h"
#include "output/output_stream.h"
#include "pdev/pdev_check.h"
#include "softfont/soft_font.h"
#include "text/code_page.h"
#include "text/font_selection.h"
#include "text/glyph_output.h"
#include "text/text_advance.h"
#include "text/text_rectangles.h"
#include "text/text_route.h"

namespace {

constexpr ULONG kWhiteIndex = 1;
constexpr DWORD kCapsNoOverlay = 0x2;
constexpr std::size_t kCommandSize = 512;

struct Call {
  SURFOBJ* pso;
  STROBJ* pstro;
  FONTOBJ* pfo;
  CLIPOBJ* pco;
  RECTL* prclExtra;
  RECTL* prclOpaque;
  BRUSHOBJ* pboFore;
  BRUSHOBJ* pboOpaque;
  POINTL* pptlOrg;
  MIX mix;
};

BOOL fall_back(DriverPdev* pdev, const Call& c) {
  const BOOL ok = EngTextOut(c.pso, c.pstro, c.pfo, c.pco, c.prclExtra, c.prclOpaque, c.pboFore, c.pboOpaque,
                             c.pptlOrg, c.mix);
  text_forget_soft_fonts(&pdev->text);
  return ok;
}

// The string's glyphs with their positions: GDI's array, or enumerated.
const GLYPHPOS* string_glyphs(STROBJ* s, std::unique_ptr<GLYPHPOS[]>* own) {
  if (s->pgp) return s->pgp;
  own->reset(new (std::nothrow) GLYPHPOS[s->cGlyphs]);
  if (!*own) return nullptr;
  ULONG done = 0;
  STROBJ_vEnumStart(s);
  BOOL more = TRUE;
  while (more && done < s->cGlyphs) {
    ULONG n = 0;
    GLYPHPOS* batch = nullptr;
    more = STROBJ_bEnumPositionsOnly(s, &n, &batch);
    if (more == static_cast<BOOL>(DDI_ERROR) || !batch) return nullptr;
    for (ULONG i = 0; i < n && done < s->cGlyphs; ++i) (*own)[done++] = batch[i];
  }
  return done == s->cGlyphs ? own->get() : nullptr;
}

// The font's em in its design units and its transform; false when GDI
// cannot give either.
struct FontScale {
  LONG em;
  XFORMOBJ* xform;
};

bool font_scale(FONTOBJ* font, const IFIMETRICS* faceMetrics, FontScale* out) {
  const IFIMETRICS* ifi = faceMetrics ? faceMetrics : FONTOBJ_pifi(font);
  out->xform = FONTOBJ_pxoGetXform(font);
  out->em = ifi ? ifi->fwdUnitsPerEm : 0;
  return out->xform && out->em > 0;
}

// The em height in points, 24.8.
ULONG point_size(const FontScale& scale, LONG resolution) {
  POINTL v;
  if (resolution <= 0 || !transform_fix(scale.xform, 0, scale.em, &v)) return kDefaultPointSize;
  const int size = MulDiv(vector_length(v) * 16, 72, static_cast<int>(resolution));
  return size > 0 ? static_cast<ULONG>(size) : kDefaultPointSize;
}

// The pitch in hundredths of characters per inch of a resident face whose
// average width is `average` in its em of `faceEm`, drawn in `scale`.
LONG pitch_hundredths(const FontScale& scale, LONG average, LONG faceEm, LONG resolution) {
  POINTL v;
  if (faceEm <= 0 || !transform_fix(scale.xform, 4096, 0, &v)) return 0;
  const LONGLONG s = vector_length(v);
  const LONGLONG fix = static_cast<LONGLONG>(average) * s * scale.em / faceEm >> 12;
  LONG pixels = static_cast<LONG>((fix + 8) >> 4);
  if (pixels < 1) pixels = 1;
  return MulDiv(static_cast<int>(resolution), 100, pixels);
}

void choose_destination(DriverPdev* pdev, const Call& c) {
  const bool overlay = !(pdev->settings.priv.printerCaps & kCapsNoOverlay) && c.pboFore &&
                       c.pboFore->iSolidColor == kWhiteIndex && pdev->out.overlay;
  if (overlay != (pdev->text.toOverlay != FALSE)) {
    pdev->text.overlayX = -1;
    pdev->text.overlayY = -1;
  }
  pdev->text.toOverlay = overlay ? TRUE : FALSE;
  pdev->out.divert = overlay ? 1 : 0;
}

BOOL select_resident(DriverPdev* pdev, const Call& c, const TextRoute& route, const FontScale& scale,
                     const IFIMETRICS* face) {
  TextState& t = pdev->text;
  // The overlay reaches the printer after the page's raster, so what it
  // selected is not selected in the stream, nor the other way round.
  DeviceFontSelection& last = t.toOverlay ? t.overlayFont : t.mainFont;
  const BOOL substituted = route.way == TextWay::Substitution ? TRUE : FALSE;
  if (last.known && last.uniq == c.pfo->iUniq && last.substitution == substituted) return TRUE;
  const FontRecord* entry = model_font_at(pdev->modelData, static_cast<int>(route.face - 1));
  if (!entry) return FALSE;
  const LONG resolution = pdev->settings.dm.dmPrintQuality;
  char command[kCommandSize];
  const int n = selection_command(text_or_empty(entry->command), point_size_hundredths(t.pointSize),
                                  pitch_hundredths(scale, face->fwdAveCharWidth, face->fwdUnitsPerEm, resolution),
                                  command, sizeof command);
  if (n < 0 || !output_write(pdev, command, static_cast<DWORD>(n))) return FALSE;
  last = DeviceFontSelection{c.pfo->iUniq, substituted, TRUE};
  return TRUE;
}

// Codes and advances in a resident face: the glyph handles' low bytes for
// a device face, the text's 1252 codes for a substitution.
void resident_glyphs(DriverPdev* pdev, const Call& c, const TextRoute& route, void* record,
                     const GLYPHPOS* pos, PlacedGlyph* out) {
  const ResidentWidths widths{font_header(record)->widths, font_metrics(record),
                              em_pixels(point_size_hundredths(pdev->text.pointSize),
                                        pdev->settings.dm.dmPrintQuality)};
  for (ULONG i = 0; i < c.pstro->cGlyphs; ++i) {
    BYTE code = static_cast<BYTE>(pos[i].hg & 0xFF);
    if (route.way == TextWay::Substitution && !cp1252_code(c.pstro->pwszOrg[i], &code)) code = '?';
    out[i] = PlacedGlyph{pos[i].ptl, code, resident_advance(widths, code)};
  }
}

// A bitmap soft font moves by the glyph's own advance.
LONG bitmap_advance(FONTOBJ* font, HGLYPH hg) {
  GLYPHDATA* data = nullptr;
  if (FONTOBJ_cGetGlyphs(font, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&data)) != 1 || !data) return 0;
  return data->fxD >> 4;
}

// An outline soft font moves as a resident face does: its hmtx width
// scaled to the em the printer makes of the selected height.
LONG outline_advance(DriverPdev* pdev, FONTOBJ* font, HGLYPH hg, int code) {
  WORD width = 0, em = 0;
  if (!soft_font_outline_width(pdev, font, hg, code, &width, &em)) return 0;
  const LONG emPixels = em_pixels(point_size_hundredths(pdev->text.pointSize), pdev->settings.dm.dmPrintQuality);
  return scaled_width(width, emPixels, em);
}

enum class SoftResult { Placed, Missing, Failed };

// Where the part of a soft-font string that begins at `from` ends: the
// glyphs of one block (the whole string in direct mode).
ULONG part_end(const DriverPdev* pdev, const GLYPHPOS* pos, ULONG count, ULONG from) {
  const LONG base = soft_font_block_base(pdev, pos[from].hg);
  ULONG end = from + 1;
  while (end < count && soft_font_block_base(pdev, pos[end].hg) == base) ++end;
  return end;
}

// Downloads what the whole string needs and finds each glyph's code, so
// that a glyph no soft font holds sends the call to graphics before a
// character is written. The first part is made ready last, so its font is
// the one left selected for the codes that follow.
SoftResult soft_glyphs(DriverPdev* pdev, const Call& c, BOOL outline, const GLYPHPOS* pos, PlacedGlyph* out) {
  const ULONG n = c.pstro->cGlyphs;
  soft_font_decide_block_mode(pdev, c.pstro, pos, n);
  const ULONG first = n ? part_end(pdev, pos, n, 0) : 0;
  if (!ensure_soft_font(pdev, c.pfo, c.pstro, outline, pos + first, n - first) ||
      !ensure_soft_font(pdev, c.pfo, c.pstro, outline, pos, first))
    return SoftResult::Failed;
  for (ULONG i = 0; i < n; ++i) {
    const HGLYPH hg = pos[i].hg;
    const int code = lookup_code(pdev, c.pfo, outline, soft_font_block_base(pdev, hg), hg);
    if (code < 0 || code > 255) return SoftResult::Missing;
    const LONG advance = outline ? outline_advance(pdev, c.pfo, hg, code) : bitmap_advance(c.pfo, hg);
    out[i] = PlacedGlyph{pos[i].ptl, static_cast<BYTE>(code), advance};
  }
  return SoftResult::Placed;
}

// Default placement under a clip puts each glyph where the advances before
// it end; worked out over the whole string, since it goes out in parts.
void place_by_advances(PlacedGlyph* glyphs, ULONG count) {
  for (ULONG i = 1; i < count; ++i) glyphs[i].at = POINTL{glyphs[i - 1].at.x + glyphs[i - 1].advance, glyphs[0].at.y};
}

// The codes of a soft-font string, part by part, each part's font selected
// before its codes (ensure_soft_font sends a selection only on change, so
// the first part, and a direct-mode string, costs nothing here).
BOOL send_soft_glyphs(DriverPdev* pdev, const Call& c, BOOL outline, const GLYPHPOS* pos, PlacedGlyph* glyphs) {
  const ULONG n = c.pstro->cGlyphs;
  const bool trivial = !c.pco || c.pco->iDComplexity == DC_TRIVIAL;
  if ((c.pstro->flAccel & SO_FLAG_DEFAULT_PLACEMENT) && !trivial) place_by_advances(glyphs, n);
  for (ULONG i = 0; i < n;) {
    const ULONG j = part_end(pdev, pos, n, i);
    if (!ensure_soft_font(pdev, c.pfo, c.pstro, outline, pos + i, j - i) ||
        !send_glyphs(pdev, glyphs + i, j - i, c.pstro->flAccel, c.pco))
      return FALSE;
    i = j;
  }
  return TRUE;
}

void finish(DriverPdev* pdev) {
  output_flush(pdev);
  // The printer's own advances may differ from ours by a fraction of a
  // pixel: only the row is known after text.
  if (pdev->text.toOverlay) {
    pdev->text.overlayX = -1;
  } else {
    pdev->raster.cursorX = -1;
  }
  pdev->out.divert = 0;
  pdev->out.outputEnabled = 0;
}

BOOL print_text(DriverPdev* pdev, const Call& c, const TextRoute& route) {
  const bool resident = route.way != TextWay::SoftFont;
  void* record = resident ? device_face(pdev, route.face) : nullptr;
  if (resident && !record) return FALSE;
  if (resident) text_forget_soft_fonts(&pdev->text);
  FontScale scale{};
  if (!font_scale(c.pfo, route.way == TextWay::DeviceFace ? font_metrics(record) : nullptr, &scale)) return FALSE;
  std::unique_ptr<GLYPHPOS[]> ownPositions;
  const GLYPHPOS* pos = string_glyphs(c.pstro, &ownPositions);
  std::unique_ptr<PlacedGlyph[]> glyphs(new (std::nothrow) PlacedGlyph[c.pstro->cGlyphs ? c.pstro->cGlyphs : 1]);
  if (!pos || !glyphs) return FALSE;

  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  choose_destination(pdev, c);
  pdev->text.pointSize = point_size(scale, pdev->settings.dm.dmPrintQuality);
  BOOL ok = TRUE;
  const BOOL outline = resident ? FALSE : soft_font_outline_wanted(pdev, c.pfo);
  if (resident) {
    resident_glyphs(pdev, c, route, record, pos, glyphs.get());
    ok = select_resident(pdev, c, route, scale, font_metrics(record));
  } else {
    const SoftResult r = soft_glyphs(pdev, c, outline, pos, glyphs.get());
    if (r != SoftResult::Placed) {
      finish(pdev);
      return r == SoftResult::Missing ? fall_back(pdev, c) : FALSE;
    }
  }
  ok = ok && fill_text_rectangle(pdev, c.pso, c.pco, c.prclOpaque, c.pboOpaque, c.pptlOrg, c.mix);
  if (resident) {
    ok = ok && send_glyphs(pdev, glyphs.get(), c.pstro->cGlyphs, c.pstro->flAccel, c.pco);
  } else {
    ok = ok && send_soft_glyphs(pdev, c, outline, pos, glyphs.get());
  }
  ok = ok && fill_extra_rectangles(pdev, c.pso, c.pco, c.prclExtra, c.pboFore, c.pptlOrg, c.mix);
  finish(pdev);
  return ok && !(pdev->jobFlags & JOB_WRITE_ERROR);
}

}  // namespace

KL_EXPORT BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                          RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return FALSE;
  if (!pstro || !pfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pdev->jobFlags & JOB_WRITE_ERROR) return FALSE;
  const Call c{pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix};
  TextRoute route;
  if (!route_text(pdev, pfo, pstro, &route)) return FALSE;
  if (route.way == TextWay::Graphics) return fall_back(pdev, c);
  if (route.way == TextWay::Substitution && !pstro->pwszOrg) return fall_back(pdev, c);
  return print_text(pdev, c, route);
}
