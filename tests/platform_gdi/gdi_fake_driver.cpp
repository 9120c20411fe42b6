// A stand-in graphics driver that records what GDI asks of it. Its
// surface is an engine bitmap, one-bit, banded in rows or whole; hooked
// drawing calls are recorded and drawn by the engine, or refused.
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/device_control.h"
#include "engine/ifimetrics.h"
#include "gdi_fake_driver.h"
#include "kernel/errors.h"
#include "kernel/export.h"
#include "kernel/memory.h"
#include "spooler/winspool.h"

namespace {

// Set by GdiFakeConfigure and read by each entry point when it runs, so sizes and switches take
// effect at the next DDI call that reads them; EnableSurface, for one, takes the band size from
// here.
GdiFakeConfig g_config;
// Everything the test reads back: the log, each hooked call, the page canvas and the echoed escape
// input. GdiFakeConfigure empties it and GdiFakeRecord hands out its address.
GdiFakeState g_state;

// The one escape this driver serves besides QUERYESCSUPPORT: it echoes
// its input.
constexpr ULONG kEchoEscape = 0x7001;
// The escape GDI sends to ask whether another escape is served; its input holds that escape's
// number as a DWORD.
constexpr ULONG kQueryEscSupport = 8;

// Per-device state that GDI hands back as dhpdev, created in EnablePDEV and freed in DisablePDEV.
// band runs from 0 up to bands, and origin is the current band's top-left on the page, which
// record copies into every call.
struct Pdev {
  HANDLE printer;
  HDEV hdev;
  HSURF surface = nullptr;
  HPALETTE palette = nullptr;
  LONG band = 0;
  LONG bands = 1;
  POINTL origin{};
};

void log(const std::string& s) { g_state.log.push_back(s); }
Pdev* of(SURFOBJ* so) { return reinterpret_cast<Pdev*>(so->dhpdev); }

template <typename F>
PFN as_pfn(F* f) {
  return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(f));
}

// Band n starts at row n * band_rows; once band reaches bands the answer is (-1, -1), which tells
// GDI no band is left. With 40 rows in bands of 16 there are 3 bands, at y 0, 16 and 32, then (-1,
// -1).
POINTL band_origin(const Pdev* p) {
  if (p->band >= p->bands) return {-1, -1};
  return {0, p->band * g_config.band_rows};
}

// Copies the finished band onto the page canvas and blanks it for the next one. On this one-bit
// surface a clear bit is palette index 0, black, and the leftmost pixel is the top bit, so x 10
// tests byte 1 with mask 0x20. Rows below the page are dropped: a band at y 32 with 16 rows keeps
// only rows 32 to 39 of a 40-row page.
void take_band(SURFOBJ* so, POINTL origin) {
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x) {
      const LONG py = origin.y + y, px = origin.x + x;
      if ((row[x >> 3] & (0x80 >> (x & 7))) == 0 && py >= 0 && py < g_config.page_height && px < g_config.page_width)
        g_state.page[static_cast<size_t>(py)][static_cast<size_t>(px)] = true;
    }
    // 0xFF paints the row white (index 1); lDelta is negative for a bottom-up bitmap, so its
    // magnitude is taken as the row's width in bytes.
    std::memset(row, 0xFF, static_cast<size_t>(so->lDelta < 0 ? -so->lDelta : so->lDelta));
  }
}

// Reports a one-bit raster printer of the configured size and resolution, and builds the black and
// white palette that the Pdev owns. caps and devinfo get only as many bytes as GDI says they hold,
// so a short buffer gets a cut copy.
DHPDEV EnablePDEV(DEVMODEW* dm, LPWSTR, ULONG, HSURF*, ULONG cjCaps, ULONG* caps, ULONG cjDevInfo, DEVINFO* devinfo,
                  HDEV hdev, LPWSTR, HANDLE printer) {
  auto* p = new Pdev{printer, hdev};
  log(std::string("EnablePDEV") + (dm ? "(settings)" : ""));
  GDIINFO gdi{};
  gdi.ulVersion = 0x500;
  gdi.ulTechnology = DT_RASPRINTER;
  gdi.ulHorzSize = 5;
  gdi.ulVertSize = static_cast<ULONG>(-3400);  // micrometres
  gdi.ulHorzRes = static_cast<ULONG>(g_config.page_width);
  gdi.ulVertRes = static_cast<ULONG>(g_config.page_height);
  gdi.ulLogPixelsX = gdi.ulLogPixelsY = static_cast<ULONG>(g_config.dpi);
  gdi.cBitsPixel = 1;
  gdi.cPlanes = 1;
  gdi.ulNumColors = 2;
  gdi.flRaster = RC_BITBLT | RC_BANDING | RC_STRETCHDIB;
  gdi.xStyleStep = gdi.yStyleStep = 1;
  gdi.denStyleStep = 4;  // a cosmetic style unit is 4 pixels
  gdi.ptlPhysOffset = POINTL{12, 15};
  // The printable area sits 12 pixels in and 15 down, with equal margins opposite: a 64 by 40 page
  // gives a physical size of 88 by 70.
  gdi.szlPhysSize = SIZEL{g_config.page_width + 24, g_config.page_height + 30};
  std::memcpy(caps, &gdi, cjCaps < sizeof gdi ? cjCaps : sizeof gdi);
  DEVINFO di{};
  di.iDitherFormat = BMF_1BPP;
  // One device font is advertised only with device_face set; QueryFont answers for face 1 to
  // match.
  di.cFonts = g_config.device_face ? 1 : 0;
  ULONG colours[2] = {0x000000, 0xFFFFFF};
  p->palette = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
  di.hpalDefault = p->palette;
  std::memcpy(devinfo, &di, cjDevInfo < sizeof di ? cjDevInfo : sizeof di);
  return reinterpret_cast<DHPDEV>(p);
}

void CompletePDEV(DHPDEV, HDEV) { log("CompletePDEV"); }
BOOL ResetPDEV(DHPDEV, DHPDEV) {
  log("ResetPDEV");
  return TRUE;
}

// Frees the palette made in EnablePDEV and the Pdev itself, so nothing may use this dhpdev
// afterwards.
void DisablePDEV(DHPDEV d) {
  auto* p = reinterpret_cast<Pdev*>(d);
  log("DisablePDEV");
  EngDeletePalette(p->palette);
  delete p;
}

HSURF EnableSurface(DHPDEV d) {
  auto* p = reinterpret_cast<Pdev*>(d);
  log("EnableSurface");
  // A banded surface is only band_rows tall and is reused for every band; otherwise it holds the
  // whole page. bands rounds up, so a partial last band counts: (40 + 15) / 16 is 3.
  const SIZEL size{g_config.page_width, g_config.banding ? g_config.band_rows : g_config.page_height};
  p->bands = g_config.banding ? (g_config.page_height + g_config.band_rows - 1) / g_config.band_rows : 1;
  HSURF s = reinterpret_cast<HSURF>(EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* so = EngLockSurface(s);
  RECTL all{0, 0, size.cx, size.cy};
  // Index 1 is white, so the surface starts blank, the state take_band leaves after each band.
  EngEraseSurface(so, &all, 1);
  EngUnlockSurface(so);
  if (g_config.banding) EngMarkBandingSurface(s);
  // Only the drawing calls whose bits are set in hooks come to this driver; the engine draws the
  // rest on its own.
  EngAssociateSurface(s, p->hdev, g_config.hooks);
  p->surface = s;
  return s;
}

void DisableSurface(DHPDEV d) {
  auto* p = reinterpret_cast<Pdev*>(d);
  log("DisableSurface");
  EngDeleteSurface(p->surface);
}

BOOL StartDoc(SURFOBJ*, LPWSTR, DWORD) {
  log("StartDoc");
  return TRUE;
}

BOOL StartPage(SURFOBJ* so) {
  log("StartPage");
  // Each page starts from an all-white canvas, so page holds just the last page once the document
  // ends.
  g_state.page.assign(static_cast<size_t>(g_config.page_height),
                      std::vector<bool>(static_cast<size_t>(g_config.page_width), false));
  DWORD done = 0;
  WritePrinter(of(so)->printer, const_cast<char*>("page\n"), 5, &done);
  return TRUE;
}

// Banding always restarts at band 0; the origin is kept in the Pdev as well as returned, so calls
// recorded in this band carry it.
BOOL StartBanding(SURFOBJ* so, POINTL* pt) {
  Pdev* p = of(so);
  p->band = 0;
  *pt = p->origin = band_origin(p);
  log("StartBanding");
  return TRUE;
}

BOOL NextBand(SURFOBJ* so, POINTL* pt) {
  Pdev* p = of(so);
  // The band just drawn is copied at the origin it was drawn for before band moves on; after the
  // last band the (-1, -1) returned ends banding.
  take_band(so, band_origin(p));
  ++p->band;
  *pt = p->origin = band_origin(p);
  log("NextBand");
  return TRUE;
}

BOOL SendPage(SURFOBJ* so) {
  log("SendPage");
  // Without banding the surface is the whole page, taken at the top-left. With banding the last
  // NextBand has already blanked the rows, so this adds nothing.
  take_band(so, POINTL{0, 0});
  return TRUE;
}

BOOL EndDoc(SURFOBJ*, FLONG fl) {
  log("EndDoc(" + std::to_string(fl) + ")");
  return TRUE;
}

// The query escape gets 1 only for the echo escape with at least four bytes of input, and any
// other escape gets 0. The echo stores its input and copies as much of it as fits in the output.
ULONG Escape(SURFOBJ*, ULONG esc, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out) {
  if (esc == kQueryEscSupport) return cjIn >= 4 && *static_cast<DWORD*>(in) == kEchoEscape ? 1 : 0;
  if (esc != kEchoEscape) return 0;
  g_state.escape_input.assign(static_cast<const char*>(in), cjIn);
  const ULONG n = cjIn < cjOut ? cjIn : cjOut;
  if (n) std::memcpy(out, in, n);
  return n + 1;
}

// Builds one call record from the objects GDI passed; a null object leaves its field at the
// header's default, such as 0xFF for no clip. A complex clip is enumerated as rectangles in
// batches of up to eight, and only their total is kept.
GdiFakeCall record(const char* name, SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, BRUSHOBJ* brush,
                   const RECTL* dest) {
  GdiFakeCall c;
  c.name = name;
  c.origin = of(dst)->origin;
  if (src) c.src_format = src->iBitmapFormat;
  if (xlate) c.xlate = xlate->flXlate;
  if (brush) c.brush = brush->iSolidColor;
  if (dest) c.dest = *dest;
  if (clip) {
    c.clip = clip->iDComplexity;
    c.clip_bounds = clip->rclBounds;
    if (clip->iDComplexity == DC_COMPLEX) {
      CLIPOBJ_cEnumStart(clip, FALSE, CT_RECTANGLES, CD_ANY, 0);
      struct {
        ULONG c;
        RECTL r[8];
      } e{};
      for (BOOL more = TRUE; more;) {
        more = CLIPOBJ_bEnum(clip, sizeof e, reinterpret_cast<ULONG*>(&e));
        c.clip_rects += e.c;
      }
    }
  }
  return c;
}

// The call is recorded before the answer, so a refused call still shows in calls. With refuse set
// the answer is FALSE with ERROR_CALL_NOT_IMPLEMENTED, and callers then pass drawn as false
// without calling the engine.
BOOL finish(GdiFakeCall c, BOOL drawn) {
  g_state.calls.push_back(std::move(c));
  if (!g_config.refuse) return drawn;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

// A path call declined as Windows drivers decline one: FALSE, no error.
BOOL finish_path(GdiFakeCall c, BOOL drawn) {
  // decline wins over refuse here: the call is recorded and FALSE returned with the last error
  // left as it was.
  if (!g_config.decline) return finish(std::move(c), drawn);
  g_state.calls.push_back(std::move(c));
  return FALSE;
}

BOOL CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point) {
  GdiFakeCall c = record("CopyBits", dst, src, clip, xlate, nullptr, rect);
  c.src_point = *point;
  return finish(std::move(c), !g_config.refuse && EngCopyBits(dst, src, clip, xlate, rect, point));
}

BOOL BitBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, RECTL* rect, POINTL* point,
            POINTL* mask_point, BRUSHOBJ* brush, POINTL* brush_org, ROP4 rop) {
  GdiFakeCall c = record("BitBlt", dst, src, clip, xlate, brush, rect);
  if (point) c.src_point = *point;
  c.rop = rop;
  return finish(std::move(c), !g_config.refuse && EngBitBlt(dst, src, mask, clip, xlate, rect, point, mask_point,
                                                             brush, brush_org, rop));
}

BOOL StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, COLORADJUSTMENT* ca,
                POINTL* ht, RECTL* to, RECTL* from, POINTL* mask_point, ULONG mode) {
  GdiFakeCall c = record("StretchBlt", dst, src, clip, xlate, nullptr, to);
  c.src = *from;
  c.mode = mode;
  return finish(std::move(c), !g_config.refuse && EngStretchBlt(dst, src, mask, clip, xlate, ca, ht, to, from,
                                                                mask_point, mode));
}

// Flattens the path: one flags entry per enumerated run and every point appended in order, so only
// the runs' flags are kept, not where each run ends. The line attributes are copied with pstyle
// cleared, since that pointer is GDI's, and the style entries are copied out instead.
void record_path(GdiFakeCall* c, PATHOBJ* path, XFORMOBJ* xo, LINEATTRS* la) {
  PATHOBJ_vEnumStart(path);
  PATHDATA pd{};
  for (BOOL more = TRUE; more;) {
    more = PATHOBJ_bEnum(path, &pd);
    c->runs.push_back(pd.flags);
    c->points.insert(c->points.end(), pd.pptfx, pd.pptfx + pd.count);
  }
  if (la) {
    c->has_attrs = true;
    c->attrs = *la;
    c->attrs.pstyle = nullptr;
    if (la->pstyle) c->style.assign(la->pstyle, la->pstyle + la->cstyle);
  }
  // has_xform stays false both with no transform and when the engine cannot report one.
  if (xo) c->has_xform = XFORMOBJ_iGetXform(xo, &c->xform) != DDI_ERROR;
}

BOOL StrokePath(SURFOBJ* so, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* brush, POINTL* org,
                LINEATTRS* la, MIX mix) {
  GdiFakeCall c = record("StrokePath", so, nullptr, clip, nullptr, nullptr, nullptr);
  // With no stroke brush, pen keeps its default 0xFFFFFFFE.
  c.pen = brush ? brush->iSolidColor : c.pen;
  c.mix = mix;
  record_path(&c, path, xo, la);
  return finish_path(std::move(c), !g_config.refuse && !g_config.decline && EngStrokePath(so, path, clip, xo, brush, org, la, mix));
}

BOOL FillPath(SURFOBJ* so, PATHOBJ* path, CLIPOBJ* clip, BRUSHOBJ* brush, POINTL* org, MIX mix, FLONG mode) {
  GdiFakeCall c = record("FillPath", so, nullptr, clip, nullptr, brush, nullptr);
  c.mix = mix;
  c.fill_mode = mode;
  record_path(&c, path, nullptr, nullptr);
  return finish_path(std::move(c), !g_config.refuse && !g_config.decline && EngFillPath(so, path, clip, brush, org, mix, mode));
}

BOOL StrokeAndFillPath(SURFOBJ* so, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* xo, BRUSHOBJ* pen, LINEATTRS* la,
                       BRUSHOBJ* brush, POINTL* org, MIX mix, FLONG mode) {
  GdiFakeCall c = record("StrokeAndFillPath", so, nullptr, clip, nullptr, brush, nullptr);
  c.pen = pen ? pen->iSolidColor : c.pen;
  c.mix = mix;
  c.fill_mode = mode;
  record_path(&c, path, xo, la);
  return finish_path(std::move(c),
                !g_config.refuse && !g_config.decline && EngStrokeAndFillPath(so, path, clip, xo, pen, la, brush, org, mix, mode));
}

// Records each glyph's position and handle, batch by batch, with the font and rectangles; text in
// the device face is only recorded, other text is drawn by the engine.
BOOL TextOut(SURFOBJ* so, STROBJ* str, FONTOBJ* font, CLIPOBJ* clip, RECTL* extra, RECTL* opaque, BRUSHOBJ* fore,
             BRUSHOBJ* back, POINTL* org, MIX mix) {
  GdiFakeCall c = record("TextOut", so, nullptr, clip, nullptr, fore, nullptr);
  c.text_mix = mix;
  ULONG n = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_vEnumStart(str);
  for (BOOL more = TRUE; more;) {
    more = STROBJ_bEnumPositionsOnly(str, &n, &gp);
    for (ULONG i = 0; i < n; ++i) {
      c.glyphs.push_back(gp[i].ptl);
      c.handles.push_back(gp[i].hg);
    }
  }
  c.font_type = font ? font->flFontType : 0;
  c.face = font ? font->iFace : 0;
  c.uniq = font ? font->iUniq : 0;
  // The extra rectangles form a list ended by one whose four edges are all zero; the loop copies
  // every entry before it.
  for (RECTL* r = extra; r && (r->left | r->top | r->right | r->bottom); ++r) c.extra.push_back(*r);
  if (opaque) {
    c.has_opaque = true;
    c.opaque = *opaque;
  }
  if (back) c.back = back->iSolidColor;
  // The engine cannot draw a device face; the printer would. The driver
  // keeps something of its own with the font, to be given back.
  if (font && (font->flFontType & FO_TYPE_DEVICE)) {
    // This marker lets DestroyFont tell the fonts this driver handled from any others.
    font->pvConsumer = &g_state;
    return finish(std::move(c), !g_config.refuse);
  }
  return finish(std::move(c),
                !g_config.refuse && EngTextOut(so, str, font, clip, extra, opaque, fore, back, org, mix));
}

// The device face's record: an IFIMETRICS followed by its name.
struct FakeFace {
  // Must stay the first member: the name offsets below are counted from the start of FakeFace and
  // read relative to this IFIMETRICS.
  IFIMETRICS ifi;
  char16_t name[10];
};

// Built on the first call and kept for the program's life, so the pointer given to GDI stays
// valid. cjThis spans both members, and the family and face names point at the same string.
const IFIMETRICS* fake_face() {
  static FakeFace face = [] {
    FakeFace f{};
    f.ifi.cjThis = sizeof(FakeFace);
    f.ifi.dpwszFamilyName = offsetof(FakeFace, name);
    f.ifi.dpwszFaceName = offsetof(FakeFace, name);
    f.ifi.fwdUnitsPerEm = 1000;
    f.ifi.fwdWinAscender = 800;
    f.ifi.fwdWinDescender = 200;
    f.ifi.fwdAveCharWidth = 600;
    f.ifi.fwdMaxCharInc = 600;
    f.ifi.fwdUnderscoreSize = 50;
    f.ifi.fwdUnderscorePosition = -100;
    f.ifi.usWinWeight = 400;
    f.ifi.jWinPitchAndFamily = 0x31;
    f.ifi.wcFirstChar = 32;
    f.ifi.wcLastChar = 255;
    f.ifi.wcDefaultChar = '?';
    f.ifi.wcBreakChar = ' ';
    f.ifi.ptlAspect = {300, 300};
    std::memcpy(f.name, u"Fake Mono", sizeof(u"Fake Mono"));
    return f;
  }();
  return &face.ifi;
}

// Only face 1 exists, and only with device_face set; any other request gets null. id is zeroed
// either way.
IFIMETRICS* QueryFont(DHPDEV, ULONG_PTR, ULONG face, ULONG_PTR* id) {
  if (id) *id = 0;
  if (!g_config.device_face || face != 1) return nullptr;
  return const_cast<IFIMETRICS*>(fake_face());
}

// Made on first use, freed with the driver.
FD_GLYPHSET* g_glyph_set = nullptr;

// The glyph set covers codes 0 to 255, each its own handle; it is built on the first request and
// reused until DrvDisableDriver frees it.
PVOID QueryFontTree(DHPDEV, ULONG_PTR, ULONG face, ULONG mode, ULONG_PTR* id) {
  if (id) *id = 0;
  if (!g_config.device_face || face != 1 || mode != 3) return nullptr;
  if (!g_glyph_set) g_glyph_set = EngComputeGlyphSet(0, 0, 256);
  return g_glyph_set;
}

void DestroyFont(FONTOBJ* font) {
  log(font->pvConsumer == &g_state ? "DestroyFont" : "DestroyFont(unknown)");
  font->pvConsumer = nullptr;
}

// Maps the face's 600-unit advance through the font's transform to 28.4 fixed point, then rounds
// to a whole pixel: 600 (37.5 pixels) becomes 608, 38 pixels. Handles from 256 up get 0; without a
// transform the call fails.
BOOL QueryAdvanceWidths(DHPDEV, FONTOBJ* font, ULONG, HGLYPH* handles, PVOID widths, ULONG count) {
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(font);
  POINTL in{600, 0}, out{};
  if (!xo || !XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &in, &out)) return FALSE;
  for (ULONG i = 0; i < count; ++i)
    static_cast<USHORT*>(widths)[i] = handles[i] < 256 ? static_cast<USHORT>((out.x + 8) & ~15) : 0;
  return TRUE;
}

// 24 entries; a hooked drawing call listed here still comes only if its bit is in hooks.
const DRVFN kTable[] = {
    {INDEX_DrvEnablePDEV, as_pfn(EnablePDEV)},     {INDEX_DrvCompletePDEV, as_pfn(CompletePDEV)},
    {INDEX_DrvResetPDEV, as_pfn(ResetPDEV)},       {INDEX_DrvDisablePDEV, as_pfn(DisablePDEV)},
    {INDEX_DrvEnableSurface, as_pfn(EnableSurface)}, {INDEX_DrvDisableSurface, as_pfn(DisableSurface)},
    {INDEX_DrvStartDoc, as_pfn(StartDoc)},         {INDEX_DrvStartPage, as_pfn(StartPage)},
    {INDEX_DrvStartBanding, as_pfn(StartBanding)}, {INDEX_DrvNextBand, as_pfn(NextBand)},
    {INDEX_DrvSendPage, as_pfn(SendPage)},         {INDEX_DrvEndDoc, as_pfn(EndDoc)},
    {INDEX_DrvCopyBits, as_pfn(CopyBits)},         {INDEX_DrvBitBlt, as_pfn(BitBlt)},
    {INDEX_DrvStretchBlt, as_pfn(StretchBlt)},     {INDEX_DrvStrokePath, as_pfn(StrokePath)},
    {INDEX_DrvFillPath, as_pfn(FillPath)},         {INDEX_DrvStrokeAndFillPath, as_pfn(StrokeAndFillPath)},
    {INDEX_DrvQueryFont, as_pfn(QueryFont)},       {INDEX_DrvQueryFontTree, as_pfn(QueryFontTree)},
    {INDEX_DrvQueryAdvanceWidths, as_pfn(QueryAdvanceWidths)}, {INDEX_DrvDestroyFont, as_pfn(DestroyFont)},
    // DrvEscape stays last: a configuration without it leaves it out.
    {INDEX_DrvTextOut, as_pfn(TextOut)},           {INDEX_DrvEscape, as_pfn(Escape)},
};

}  // namespace

KL_EXPORT BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  // needed is set before any check, so a caller learns the size even from a failed call.
  if (needed) *needed = sizeof(DWORD);
  // Only the user-mode query is answered, by writing 1 into the buffer.
  if (mode != DRVQUERY_USERMODE || !buffer || size < sizeof(DWORD)) return FALSE;
  *static_cast<DWORD*>(buffer) = 1;
  return TRUE;
}

KL_EXPORT BOOL DrvEnableDriver(ULONG, ULONG size, DRVENABLEDATA* data) {
  if (size < sizeof(DRVENABLEDATA) || !data) return FALSE;
  data->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  // Without DrvEscape the table stops before it.
  data->c = sizeof kTable / sizeof kTable[0] - (g_config.escape ? 0 : 1);
  data->pdrvfn = const_cast<DRVFN*>(kTable);
  return TRUE;
}

// Clears the pointer after freeing, so a later QueryFontTree builds a fresh glyph set.
KL_EXPORT void DrvDisableDriver() {
  log("DisableDriver");
  if (g_glyph_set) GlobalFree(g_glyph_set);
  g_glyph_set = nullptr;
}

// Copies the configuration and wipes all that was recorded, so it belongs before GDI loads the
// driver for a test; a later call drops the log and page gathered so far.
KL_EXPORT void GdiFakeConfigure(const GdiFakeConfig* config) {
  g_config = *config;
  g_state = GdiFakeState{};
}

// The pointer is live: what it points at keeps growing as GDI goes on calling the driver.
KL_EXPORT GdiFakeState* GdiFakeRecord() { return &g_state; }
