// Device faces: the printer's face list, matching a LOGFONTW to a face,
// realising it, and the DC font's answers for either kind of font.
#include "gdi/device_font_map.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "engine/device_font_control.h"
#include "engine/ifimetrics.h"
#include "engine/xform_control.h"
#include "gdi/dc_font.h"
#include "kernel/errors.h"
#include "kernel/strings.h"

// A device face realised at one size: the driver's FONTOBJ and transform, plus copies of
// everything the text calls need. It shares ownership of its face list so that info stays valid.
struct DeviceFaceFont {
  DeviceFaceFont() = default;
  DeviceFaceFont(const DeviceFaceFont&) = delete;
  DeviceFaceFont& operator=(const DeviceFaceFont&) = delete;
  ~DeviceFaceFont() {
    // destroy is nulled by release_device_faces before the device goes, and also when tracking
    // failed. A face that outlives its device therefore skips the driver call, while the engine
    // objects are freed in every case.
    if (fo && fo->pvConsumer && destroy) destroy(fo);  // the device is still enabled
    // The FONTOBJ is freed before the transform it was created with.
    kl_engine_delete_device_font(fo);
    kl_engine_delete_xform(xform);
  }
  DHPDEV pdev = nullptr;
  const PrinterDevice* device = nullptr;
  void (*destroy)(FONTOBJ*) = nullptr;
  std::shared_ptr<const DeviceFaceList> list;  // keeps info alive
  // Points into list->faces and stays valid because list is held.
  const DeviceFaceInfo* info = nullptr;
  FONTOBJ* fo = nullptr;
  XFORMOBJ* xform = nullptr;
  double scale = 1;  // device pixels per design unit
  LONG em = 0;       // pixels
  // Advances for handles 0 to 255 in whole pixels. They stay zero when the driver gives no widths;
  // handles from 256 up get no advance at all.
  LONG widths[256]{};
  KlTextMetrics metrics{};
  // Copied from the LOGFONTW; dc_font_extra_rects draws these lines itself.
  bool underline = false;
  bool strike_out = false;
};

namespace {

constexpr ULONG kQftGlyphSet = 3;
constexpr ULONG kQawGetWidths = 0;
constexpr BYTE kVariablePitch = 0x2;
constexpr BYTE kTmpfDevice = 0x08;

// Successive device realisations take successive iUniq values from this counter.
std::atomic<ULONG> g_device_uniq{0x80000000u};

// The offset is counted from the start of the IFIMETRICS. Zero, negative or out-of-block offsets
// give null: with a cjThis of 200, an offset of 199 fails because 199 + 2 > 200.
const WCHAR* ifi_name(const IFIMETRICS* ifi, PTRDIFF offset) {
  if (offset <= 0 || static_cast<ULONG>(offset) + sizeof(WCHAR) > ifi->cjThis) return nullptr;
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
}

std::u16string bounded_name(const IFIMETRICS* ifi, PTRDIFF offset) {
  const WCHAR* p = ifi_name(ifi, offset);
  std::u16string out;
  if (!p) return out;
  const auto* end = reinterpret_cast<const BYTE*>(ifi) + ifi->cjThis;
  // Stops at the end of the block, at a terminator, or after LF_FACESIZE characters, so an
  // unterminated name cannot read past the metrics.
  for (; reinterpret_cast<const BYTE*>(p + 1) <= end && *p && out.size() < LF_FACESIZE; ++p) out.push_back(*p);
  return out;
}

// Each run of consecutive Unicode values becomes one pair per character; a run with wcLow 0x41 and
// three glyphs gives 'A', 'B' and 'C'. Runs without a handle array add nothing. The sort lets
// handle_of search by binary search.
void read_glyph_set(const FD_GLYPHSET* set, DeviceFaceInfo* info) {
  if (!set) return;
  for (ULONG r = 0; r < set->cRuns; ++r) {
    const WCRUN& run = set->awcrun[r];
    for (USHORT i = 0; i < run.cGlyphs && run.phg; ++i)
      info->glyphs.emplace_back(static_cast<WCHAR>(run.wcLow + i), run.phg[i]);
  }
  std::sort(info->glyphs.begin(), info->glyphs.end());
}

}  // namespace

std::shared_ptr<const DeviceFaceList> device_face_list(PrinterDevice* dev) {
  // The cached list is kept while it belongs to the same DHPDEV; a reset device gets its list read
  // afresh.
  if (dev->device_faces && dev->device_faces->pdev == dev->pdev) return dev->device_faces;
  const DdiFunctions& ddi = dev->module.ddi();
  auto list = std::make_shared<DeviceFaceList>();
  list->pdev = dev->pdev;
  if (ddi.QueryFont && dev->devinfo.cFonts > 0) {
    // Faces are numbered from 1 to cFonts. A face that QueryFont refuses is skipped, so a face's
    // position in the list can differ from its number.
    for (ULONG face = 1; face <= dev->devinfo.cFonts; ++face) {
      ULONG_PTR id = 0;
      const IFIMETRICS* ifi = ddi.QueryFont(dev->pdev, 0, face, &id);
      if (!ifi) continue;
      DeviceFaceInfo info;
      info.face = face;
      // The fixed metrics are copied and the name is read out now, so nothing in the list points
      // into the driver's memory.
      info.ifi = *ifi;
      info.name = bounded_name(ifi, ifi->dpwszFamilyName);
      if (ddi.QueryFontTree)
        read_glyph_set(static_cast<const FD_GLYPHSET*>(ddi.QueryFontTree(dev->pdev, 0, face, kQftGlyphSet, &id)),
                       &info);
      list->faces.push_back(std::move(info));
    }
  }
  // Faces realised from an older list keep that list alive through their own reference.
  dev->device_faces = list;
  return list;
}

namespace {

// Lengths must match, so "Arial" does not match "Arial Black". Only ASCII letters fold case; any
// other character must match exactly.
bool same_name(const std::u16string& a, const WCHAR* b, size_t n) {
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = a[i], y = b[i];
    if (x < 128) x = static_cast<WCHAR>(std::tolower(x));
    if (y < 128) y = static_cast<WCHAR>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

// The em in pixels: a negative height is the em, a positive one the cell
// (ascent and descent), zero twelve points.
LONG em_pixels(const LOGFONTW& lf, const IFIMETRICS& ifi, const KlFontDevice& device) {
  // The transform's scale across the text, in pixels per logical unit.
  const double across = std::hypot(device.m21, device.m22);
  const double em = ifi.fwdUnitsPerEm;
  const double cell = static_cast<double>(ifi.fwdWinAscender) + ifi.fwdWinDescender;
  double px = 12.0 * device.dpi_y / 72.0;
  // For example, an lfHeight of -10 with a scale across of 2 gives 20 pixels.
  if (lf.lfHeight < 0) px = -static_cast<double>(lf.lfHeight) * across;
  // The cell is scaled down to the em. For example, an lfHeight of 10 with a scale of 2, 2048
  // units per em and a cell of 2400 gives 20 × 2048 / 2400 ≈ 17.
  if (lf.lfHeight > 0) px = lf.lfHeight * across * (cell > 0 ? em / cell : 1);
  // Kept within 1 to 16384 pixels; at 600 dpi the twelve-point default is 100.
  return std::clamp<LONG>(std::lround(px), 1, 16384);
}

LONG scaled(double v, double s) { return static_cast<LONG>(std::lround(v * s)); }

}  // namespace

// Design units are multiplied by s and rounded. For example, an ascent of 1854, a descent of 434
// and an s of 0.01 give 19 + 4 = 23. With an em of 20, the internal leading is 3; it is never
// negative.
KlTextMetrics device_face_metrics(const IFIMETRICS& ifi, double s, LONG em, const LOGFONTW& lf) {
  KlTextMetrics m{};
  m.tmAscent = scaled(ifi.fwdWinAscender, s);
  m.tmDescent = scaled(ifi.fwdWinDescender, s);
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - em);
  m.tmExternalLeading = 0;
  m.tmAveCharWidth = scaled(ifi.fwdAveCharWidth, s);
  m.tmMaxCharWidth = scaled(ifi.fwdMaxCharInc, s);
  m.tmWeight = ifi.usWinWeight;
  m.tmDigitizedAspectX = ifi.ptlAspect.x;
  m.tmDigitizedAspectY = ifi.ptlAspect.y;
  m.tmFirstChar = ifi.wcFirstChar;
  m.tmLastChar = ifi.wcLastChar;
  m.tmDefaultChar = ifi.wcDefaultChar;
  m.tmBreakChar = ifi.wcBreakChar;
  m.tmItalic = (ifi.fsSelection & 0x1) ? 1 : 0;
  m.tmUnderlined = lf.lfUnderline ? 1 : 0;
  m.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // TEXTMETRIC's fixed-pitch bit is set for variable-pitch fonts, so the driver's variable-pitch
  // bit maps onto it. The family nibble is kept, and the device bit is always added.
  const BYTE pitch = (ifi.jWinPitchAndFamily & kVariablePitch) ? KL_TMPF_FIXED_PITCH : 0;
  m.tmPitchAndFamily = static_cast<BYTE>((ifi.jWinPitchAndFamily & 0xF0) | pitch | kTmpfDevice);
  m.tmCharSet = ifi.jWinCharSet;
  return m;
}

namespace {

// Advances of the 256 handles, in whole pixels.
void read_widths(const PrinterDevice& dev, DeviceFaceFont* f) {
  const DdiFunctions& ddi = dev.module.ddi();
  // Without the entry, or when the call fails, every width stays zero.
  if (!ddi.QueryAdvanceWidths) return;
  HGLYPH handles[256];
  USHORT widths[256]{};
  for (ULONG i = 0; i < 256; ++i) handles[i] = i;
  if (!ddi.QueryAdvanceWidths(dev.pdev, f->fo, kQawGetWidths, handles, widths, 256)) return;
  // Sixteenths of a pixel are rounded to the nearest pixel: 200 becomes (200 + 8) >> 4 = 13.
  for (ULONG i = 0; i < 256; ++i) f->widths[i] = (widths[i] + 8) >> 4;
}

// The search compares characters only. A character that is absent falls back to the face's default
// character. If that is absent too, the recursive call finds c equal to the fallback and gives
// handle 0, so the recursion goes one level at most.
HGLYPH handle_of(const DeviceFaceInfo& info, WCHAR c) {
  auto at = std::lower_bound(info.glyphs.begin(), info.glyphs.end(), std::make_pair(c, HGLYPH{0}),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
  if (at != info.glyphs.end() && at->first == c) return at->second;
  const WCHAR fallback = info.ifi.wcDefaultChar;
  if (c == fallback) return 0;
  return handle_of(info, fallback);
}

}  // namespace

std::shared_ptr<DeviceFaceFont> realize_device_face(DeviceContext* dc, const LOGFONTW& lf,
                                                    const KlFontDevice& device) {
  PrinterDevice* dev = dc->printer.get();
  // Only a printer DC with an enabled device that offers faces can match. An empty face name never
  // names a device face.
  if (!dev || !dev->pdev || dev->devinfo.cFonts == 0) return nullptr;
  const size_t n = kl_wcsnlen(lf.lfFaceName, LF_FACESIZE);
  if (n == 0) return nullptr;
  std::shared_ptr<const DeviceFaceList> list = device_face_list(dev);
  // Faces of one family differ in weight and slant: the nearest wins.
  const LONG weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  const DeviceFaceInfo* info = nullptr;
  LONG best = 0;
  for (const DeviceFaceInfo& i : list->faces) {
    if (!same_name(i.name, lf.lfFaceName, n)) continue;
    const bool italic = (i.ifi.fsSelection & 0x1) != 0;
    // A slant mismatch costs 10000 on top of the weight distance. Asking for an upright weight of
    // 700, an upright 400 scores 300 and an italic 700 scores 10000. Ties keep the earlier face.
    const LONG miss = (italic != (lf.lfItalic != 0) ? 10000 : 0) + std::abs(i.ifi.usWinWeight - weight);
    if (!info || miss < best) info = &i, best = miss;
  }
  // A face with no units per em is refused, since the scale divides by it.
  if (!info || info->ifi.fwdUnitsPerEm <= 0) return nullptr;
  auto f = std::make_shared<DeviceFaceFont>();
  f->pdev = dev->pdev;
  f->device = dev;
  f->destroy = dev->module.ddi().DestroyFont;
  f->list = list;
  f->info = info;
  f->em = em_pixels(lf, info->ifi, device);
  // For example, a 100-pixel em on a 2048-unit design gives about 0.0488 pixels per unit.
  f->scale = static_cast<double>(f->em) / info->ifi.fwdUnitsPerEm;
  // A uniform scale with no rotation keeps device-face text on the device's axes.
  const XFORML m{static_cast<FLOATL>(f->scale), 0, 0, static_cast<FLOATL>(f->scale), 0, 0};
  f->xform = kl_engine_create_xform(&m);
  // A failure to create either the transform or the font is reported as out of memory.
  f->fo = f->xform ? kl_engine_create_device_font(info->face, f->xform) : nullptr;
  if (!f->fo) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  f->fo->iUniq = g_device_uniq.fetch_add(1);
  f->fo->sizLogResPpi = {device.dpi_x, device.dpi_y};
  // The em converted to points: 100 pixels at 600 dpi gives 12.
  f->fo->ulStyleSize = static_cast<ULONG>(std::lround(f->em * 72.0 / device.dpi_y));
  f->fo->cxMax = static_cast<ULONG>(scaled(info->ifi.fwdMaxCharInc, f->scale));
  read_widths(*dev, f.get());
  f->metrics = device_face_metrics(info->ifi, f->scale, f->em, lf);
  f->underline = lf.lfUnderline != 0;
  f->strike_out = lf.lfStrikeOut != 0;
  try {
    // Expired entries are pruned before this face is added, so release_device_faces can reach
    // every face still held; the mutable vector can be changed through the const list.
    auto& held = list->realised;
    held.erase(std::remove_if(held.begin(), held.end(), [](const auto& w) { return w.expired(); }), held.end());
    held.push_back(f);
  } catch (const std::bad_alloc&) {
    f->destroy = nullptr;  // not tracked: never called once the device may be gone
  }
  return f;
}

// For each face still held, the driver is told if it marked the face. The marker and destroy are
// then cleared, so the face's later destructor never calls into the driver. The list is dropped,
// so the next lookup reads the faces again.
void release_device_faces(PrinterDevice* dev) {
  if (!dev->device_faces) return;
  for (const std::weak_ptr<DeviceFaceFont>& w : dev->device_faces->realised) {
    const std::shared_ptr<DeviceFaceFont> f = w.lock();
    if (!f) continue;
    if (f->fo && f->fo->pvConsumer && f->destroy) f->destroy(f->fo);
    if (f->fo) f->fo->pvConsumer = nullptr;
    f->destroy = nullptr;
  }
  dev->device_faces.reset();
}

bool device_face_current(const DeviceFaceFont& f, const DeviceContext& dc) {
  // A reset or re-enabled device has a different DHPDEV, so dc_font then realises the font again.
  return dc.printer && dc.printer->pdev == f.pdev;
}

void dc_font_glyphs(const DcFont& f, const WCHAR* text, ULONG count, HGLYPH* glyphs) {
  if (!f.device_face) {
    kl_font_glyph_indices(f.font, text, count, glyphs);
    return;
  }
  // The handles come from the face's glyph set through handle_of, with the default character
  // standing in for absent ones.
  for (ULONG i = 0; i < count; ++i) glyphs[i] = handle_of(*f.device_face->info, text[i]);
}

bool dc_font_advances(const DcFont& f, const HGLYPH* glyphs, ULONG count, LONG* advances) {
  if (!f.device_face) return kl_font_glyph_advances(f.font, glyphs, count, advances);
  // Handles from 256 up have no recorded width and advance by zero. This path always succeeds.
  for (ULONG i = 0; i < count; ++i) advances[i] = glyphs[i] < 256 ? f.device_face->widths[glyphs[i]] : 0;
  return true;
}

void dc_font_baseline(const DcFont& f, double* dx, double* dy) {
  if (!f.device_face) {
    kl_font_baseline(f.font, dx, dy);
    return;
  }
  *dx = 1;
  *dy = 0;
}

const KlTextMetrics& dc_font_metrics(const DcFont& f) {
  // Each of these answers comes from the device face when there is one, otherwise from the
  // engine's font.
  return f.device_face ? f.device_face->metrics : kl_font_text_metrics(f.font);
}

LONG dc_font_em_height(const DcFont& f) { return f.device_face ? f.device_face->em : kl_font_em_height(f.font); }
LONG dc_font_em_width(const DcFont& f) { return f.device_face ? f.device_face->em : kl_font_em_width(f.font); }

std::u16string dc_font_face_name(const DcFont& f) {
  return f.device_face ? f.device_face->info->name : kl_font_face_info(f.font).family;
}

FONTOBJ* dc_font_object(const DcFont& f) { return f.device_face ? f.device_face->fo : kl_font_object(f.font); }

STROBJ* dc_font_strobj(const DcFont& f, const KlTextRun& run) {
  if (!f.device_face) return kl_engine_create_strobj(f.font, run);
  // A device face's string is placed only by the given positions, so they are required unless the
  // run is empty.
  if (!run.positions && run.count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  try {
    std::vector<HGLYPH> glyphs(run.count);
    std::vector<LONG> advances(run.count);
    if (run.glyph_indices) {
      // With glyph_indices the text already holds handles; they are copied as they are, and no
      // text is passed on with them.
      for (ULONG i = 0; i < run.count; ++i) glyphs[i] = run.text[i];
    } else {
      dc_font_glyphs(f, run.text, run.count, glyphs.data());
    }
    // Always succeeds for a device face, so its result is not checked.
    dc_font_advances(f, glyphs.data(), run.count, advances.data());
    KlDeviceRun d;
    d.glyphs = glyphs.data();
    d.advances = advances.data();
    d.positions = run.positions;
    d.count = run.count;
    d.text = run.glyph_indices ? nullptr : run.text;
    d.ascent = f.device_face->metrics.tmAscent;
    d.descent = f.device_face->metrics.tmDescent;
    d.background = run.background;
    d.code_page = run.code_page;
    return kl_engine_create_device_strobj(d);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

ULONG dc_font_extra_rects(const DcFont& f, const STROBJ* str, RECTL out[3]) {
  if (!f.device_face) return kl_font_extra_rects(f.font, str, out);
  // All three slots are cleared first. A device face fills two at most and returns how many it
  // filled.
  out[0] = out[1] = out[2] = {0, 0, 0, 0};
  const DeviceFaceFont& d = *f.device_face;
  // Lines are drawn only for a horizontal string that has glyphs.
  if (!str || str->cGlyphs == 0 || !str->pgp || !(str->flAccel & SO_HORIZONTAL)) return 0;
  const GLYPHPOS& first = str->pgp[0];
  const GLYPHPOS& last = str->pgp[str->cGlyphs - 1];
  // The line runs from the first glyph's origin to the last glyph's origin plus its advance.
  const LONG right = last.ptl.x + (last.hg < 256 ? d.widths[last.hg] : 0);
  const LONG base = first.ptl.y;
  ULONG n = 0;
  if (d.underline) {
    const LONG thick = std::max<LONG>(1, scaled(d.info->ifi.fwdUnderscoreSize, d.scale));
    // The position is measured upward from the first glyph's baseline. A baseline of 500 with a
    // position of -150 units at a scale of 0.05 gives lround(-7.5) = -8, so the top is 508, and
    // the thickness is at least 1.
    const LONG top = base - scaled(d.info->ifi.fwdUnderscorePosition, d.scale);
    out[n++] = {first.ptl.x, top, right, top + thick};
  }
  if (d.strike_out) {
    const LONG thick = std::max<LONG>(1, scaled(d.info->ifi.fwdStrikeoutSize, d.scale));
    const LONG top = base - scaled(d.info->ifi.fwdStrikeoutPosition, d.scale);
    out[n++] = {first.ptl.x, top, right, top + thick};
  }
  return n;
}
