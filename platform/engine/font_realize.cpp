// Realising a LOGFONTW for a device: the face (font_match.cpp), the size
// and transform it is scaled by, the simulations, the FONTOBJ the driver
// sees, and the advances and glyph indices GDI measures text with.
//
// The font transform takes font units (y up) to device pixels (y up):
//   N = F * M * L * R * S
// with M the logical-to-device matrix, F the flip between y-down device
// space and y-up font space, L that flip again when the logical y axis
// points down (so that text stays upright whichever way the logical axis
// points), R the escapement and S the em in logical units. The face is
// scaled to whole pixels along both columns of N (hinting works on the
// upright em); what is left of N, a rotation or shear with unit columns,
// is applied to each hinted outline.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <unordered_set>

#include "engine/font_match.h"
#include "engine/font_private.h"
#include "engine/xform_control.h"
#include "kernel/errors.h"
#include "kernel/strings.h"

namespace {

struct Mat {
  double a, b, c, d;  // x' = a x + b y, y' = c x + d y
};

Mat mul(const Mat& p, const Mat& q) {
  return {p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c, p.c * q.b + p.d * q.d};
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kSlant = 0.2126;    // tan 12 degrees, for an italic simulation
// Pixels an em at most: a glyph bitmap stays within a few megabytes
// however large a size a document asks for.
constexpr LONG kMaxPpem = 4096;
constexpr double kDefaultPoints = 12;  // the em of lfHeight 0

std::mutex g_fonts_mutex;
std::unordered_set<const KlFont*> g_fonts;
std::atomic<ULONG> g_font_uniq{1};

KlFont* fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

FT_Fixed fixed(double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); }

// Logical units to y-up device pixels, with the escapement applied.
Mat logical_frame(const LOGFONTW& lf, const KlFontDevice& dev) {
  const Mat flip{1, 0, 0, -1};
  Mat m{dev.m11, dev.m21, dev.m12, dev.m22};
  double det = m.a * m.d - m.b * m.c;
  double angle = lf.lfEscapement / 10.0 * kPi / 180.0;
  Mat r{std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle)};
  Mat g = mul(flip, m);
  if (det > 0) g = mul(g, flip);
  return mul(g, r);
}

// The em in logical units across (height) and along (width) the baseline.
void logical_em(const LOGFONTW& lf, const KlFaceInfo& info, double device_per_logical_y, LONG dpi_y,
                double* em_h, double* em_w) {
  double cell = static_cast<double>(info.win_ascent) + info.win_descent;
  if (cell <= 0) cell = info.units_per_em;
  double h = static_cast<double>(lf.lfHeight);
  if (h < 0) *em_h = -h;
  else if (h > 0) *em_h = h * info.units_per_em / cell;
  else *em_h = kDefaultPoints * dpi_y / 72.0 / device_per_logical_y;
  *em_w = *em_h;
  if (lf.lfWidth != 0 && info.avg_char_width > 0)
    *em_w = std::fabs(static_cast<double>(lf.lfWidth)) * info.units_per_em / info.avg_char_width;
}

LONG whole_pixels(double v) { return static_cast<LONG>(std::clamp(std::lround(v), 1L, static_cast<long>(kMaxPpem))); }

// Sizes, the outline transform and the font transform from N's columns.
bool scale_font(KlFont& f, const LOGFONTW& lf, const KlFontDevice& dev) {
  Mat g = logical_frame(lf, dev);
  double sx = std::hypot(g.a, g.c), sy = std::hypot(g.b, g.d);
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx < 1e-9 || sy < 1e-9) return false;
  double em_h = 0, em_w = 0;
  logical_em(lf, f.info, sy, dev.dpi_y, &em_h, &em_w);
  f.ppem_y = whole_pixels(em_h * sy);
  f.ppem_x = whole_pixels(em_w * sx);
  Mat t{g.a / sx, g.b / sy, g.c / sx, g.d / sy};
  double ux = static_cast<double>(f.ppem_x) / f.info.units_per_em;
  double uy = static_cast<double>(f.ppem_y) / f.info.units_per_em;
  f.xform = {t.a * ux, t.c * ux, t.b * uy, t.d * uy};
  f.base_dx = t.a;
  f.base_dy = -t.c;
  if (f.fo.flFontType & FO_SIM_ITALIC) t = mul(t, Mat{1, kSlant, 0, 1});
  const double eps = 1e-9;
  f.shaped = !(std::fabs(t.b) < eps && std::fabs(t.c) < eps && std::fabs(t.a - 1) < eps && std::fabs(t.d - 1) < eps);
  f.shape = {fixed(t.a), fixed(t.b), fixed(t.c), fixed(t.d)};
  return true;
}

// Bounds of any glyph bitmap: the face's box at the size, widened by the
// bold simulation, through the outline transform, plus a pixel each side.
void glyph_bounds(KlFont& f) {
  double ux = static_cast<double>(f.ppem_x) / f.info.units_per_em;
  double uy = static_cast<double>(f.ppem_y) / f.info.units_per_em;
  double x0 = f.info.bbox.left * ux, x1 = f.info.bbox.right * ux + f.bold_extra;
  double y0 = f.info.bbox.top * uy, y1 = f.info.bbox.bottom * uy;  // yMin, yMax
  double a = f.shape.xx / 65536.0, b = f.shape.xy / 65536.0, c = f.shape.yx / 65536.0, d = f.shape.yy / 65536.0;
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (double x : {x0, x1})
    for (double y : {y0, y1}) {
      double px = a * x + b * y, py = c * x + d * y;
      min_x = std::min(min_x, px), max_x = std::max(max_x, px);
      min_y = std::min(min_y, py), max_y = std::max(max_y, py);
    }
  f.max_box_w = static_cast<LONG>(std::ceil(max_x - min_x)) + 2;
  f.max_box_h = static_cast<LONG>(std::ceil(max_y - min_y)) + 2;
}

void fill_fontobj(KlFont& f, const KlFaceChoice& choice) {
  FONTOBJ& fo = f.fo;
  fo.iUniq = g_font_uniq.fetch_add(1);
  if (fo.iUniq == 0) fo.iUniq = g_font_uniq.fetch_add(1);
  fo.iFace = 0;
  fo.iFile = f.file->id;
  fo.iTTUniq = f.file->id << 8 | static_cast<ULONG_PTR>(choice.index & 0xFF);
  fo.sizLogResPpi = {f.device.dpi_x, f.device.dpi_y};
  fo.ulStyleSize = static_cast<ULONG>(std::lround(f.ppem_y * 72.0 / f.device.dpi_y));
  fo.cxMax = static_cast<ULONG>(f.max_box_w);
}

FLONG font_type(const KlFont& f, const KlFaceChoice& choice) {
  FLONG type = FO_TYPE_TRUETYPE;
  const auto& bytes = f.file->bytes;
  if (bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'T' && bytes[2] == 'T' && bytes[3] == 'O')
    type |= FO_CFF | FO_POSTSCRIPT;
  if (choice.sim_bold) type |= FO_SIM_BOLD;
  if (choice.sim_italic) type |= FO_SIM_ITALIC;
  return type;
}

bool valid_device(const KlFontDevice& d) {
  return d.dpi_x > 0 && d.dpi_y > 0 && std::isfinite(d.m11) && std::isfinite(d.m12) &&
         std::isfinite(d.m21) && std::isfinite(d.m22);
}

}  // namespace

KlFont::~KlFont() {
  kl_engine_delete_xform(xformobj);
  kl_ft_close_face(face);
}

KlFont* kl_font_realize(const LOGFONTW& lf, const KlFontDevice& device) {
  if (!valid_device(device)) return fail(ERROR_INVALID_PARAMETER);
  KlFaceChoice choice;
  if (!kl_font_match(lf, &choice)) return nullptr;
  std::unique_ptr<KlFont> f(new (std::nothrow) KlFont);
  if (!f) return fail(ERROR_NOT_ENOUGH_MEMORY);
  f->file = kl_font_file_open(choice.path);
  if (!f->file) return nullptr;
  f->face = kl_ft_open_face(*f->file, choice.index);
  if (!f->face || !FT_IS_SCALABLE(f->face) || f->face->units_per_EM == 0) return fail(ERROR_BAD_FORMAT);
  f->logfont = lf;
  f->device = device;
  f->fo.flFontType = font_type(*f, choice);
  if (!kl_read_face_info(f->face, &f->info)) return nullptr;
  if (!scale_font(*f, lf, device)) return fail(ERROR_INVALID_PARAMETER);
  if (FT_Set_Char_Size(f->face, f->ppem_x * 64L, f->ppem_y * 64L, 72, 72) != 0) return fail(ERROR_BAD_FORMAT);
  if (choice.sim_bold) f->bold_extra = std::max<LONG>(1, (f->ppem_y + 25) / 50);
  glyph_bounds(*f);
  fill_fontobj(*f, choice);
  f->windows_name = kl_utf8_to_utf16(choice.stands_for);
  f->metrics = kl_text_metrics_of(*f);
  try {
    f->advances.assign(f->info.glyph_count, -1);
    std::lock_guard<std::mutex> lock(g_fonts_mutex);
    g_fonts.insert(f.get());
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return f.release();
}

void kl_font_release(KlFont* font) {
  if (!font) return;
  {
    std::lock_guard<std::mutex> lock(g_fonts_mutex);
    if (!g_fonts.erase(font)) return;
  }
  delete font;
}

KlFont* kl_font_of(const FONTOBJ* pfo) {
  std::lock_guard<std::mutex> lock(g_fonts_mutex);
  auto* font = reinterpret_cast<KlFont*>(const_cast<FONTOBJ*>(pfo));
  return pfo && g_fonts.count(font) ? font : nullptr;
}

FONTOBJ* kl_font_object(KlFont* font) { return font ? &font->fo : nullptr; }
KlFont* kl_font_from_object(FONTOBJ* pfo) { return kl_font_of(pfo); }
const KlTextMetrics& kl_font_text_metrics(const KlFont* font) { return font->metrics; }
const KlFaceInfo& kl_font_face_info(const KlFont* font) { return font->info; }
KlFontTransform kl_font_transform(const KlFont* font) { return font->xform; }
LONG kl_font_em_height(const KlFont* font) { return font->ppem_y; }
LONG kl_font_em_width(const KlFont* font) { return font->ppem_x; }

void kl_font_baseline(const KlFont* font, double* dx, double* dy) {
  *dx = font->base_dx;
  *dy = font->base_dy;
}

void kl_font_glyph_indices(KlFont* font, const WCHAR* text, ULONG count, HGLYPH* glyphs) {
  std::lock_guard<std::mutex> lock(font->mutex);
  for (ULONG i = 0; i < count; ++i) {
    FT_UInt g = FT_Get_Char_Index(font->face, text[i]);
    // A symbol face lists its characters at U+F000 and up.
    if (g == 0 && font->info.symbol && text[i] < 0x100) g = FT_Get_Char_Index(font->face, text[i] | 0xF000u);
    glyphs[i] = g;
  }
}

LONG kl_font_advance_locked(KlFont* font, HGLYPH glyph) {
  if (glyph >= font->advances.size()) return 0;
  LONG& cached = font->advances[glyph];
  if (cached >= 0) return cached;
  LONG advance = 0;
  if (FT_Load_Glyph(font->face, glyph, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0)
    advance = static_cast<LONG>((font->face->glyph->advance.x + 32) >> 6) + font->bold_extra;
  cached = std::max<LONG>(0, advance);
  return cached;
}

bool kl_font_glyph_advances(KlFont* font, const HGLYPH* glyphs, ULONG count, LONG* advances) {
  std::lock_guard<std::mutex> lock(font->mutex);
  for (ULONG i = 0; i < count; ++i) advances[i] = kl_font_advance_locked(font, glyphs[i]);
  return true;
}
