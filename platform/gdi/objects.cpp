// Object handles: stock objects, pens, brushes, fonts, bitmaps and DIB
// sections, SelectObject, DeleteObject, GetObjectW, GetCurrentObject.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

// Wraps a typed object as the base GdiObject, hands it to the handle table and returns its handle.
template <typename T>
HANDLE insert(std::unique_ptr<T> o) {
  return gdi_insert(std::unique_ptr<GdiObject>(std::move(o)));
}

// Builds a fresh object for one stock index. An index with no case gives null, which
// GetStockObject reports as failure. The caller, not this function, marks the object as stock.
std::unique_ptr<GdiObject> make_stock(int index) {
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_unique<BrushObject>();
    b->logical = LOGBRUSH{style, c, 0};
    return std::unique_ptr<GdiObject>(std::move(b));
  };
  auto pen = [](UINT style, COLORREF c) {
    auto p = std::make_unique<PenObject>();
    p->style = style;
    p->color = c;
    return std::unique_ptr<GdiObject>(std::move(p));
  };
  auto font = [](const char16_t* face, BYTE pitch) {
    auto f = std::make_unique<FontObject>();
    f->logical.lfWeight = FW_NORMAL;
    f->logical.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters of the face name.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) f->logical.lfFaceName[i] = face[i];
    return std::unique_ptr<GdiObject>(std::move(f));
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, 0);
    case NULL_PEN: return pen(PS_NULL, 0);
    case DC_PEN: return pen(PS_SOLID, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font(u"Courier", 1);
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: return font(u"System", 2);
    default: return nullptr;
  }
}

// One 1x1 black-and-white bitmap, made once under call_once and shared. It stands for "no bitmap
// selected" in SelectObject and GetCurrentObject, and its stock flag makes DeleteObject leave it
// alone.
HBITMAP stock_bitmap() {
  static std::once_flag once;
  static HBITMAP handle = nullptr;
  std::call_once(once, [] {
    auto b = std::make_unique<BitmapObject>();
    dib_reset(&b->pixels, 1, 1, BMF_1BPP);
    b->pixels.palette = {0x000000, 0xFFFFFF};
    b->stock = true;
    handle = static_cast<HBITMAP>(insert(std::move(b)));
  });
  return handle;
}

// Returns null without inserting when make_surface fails, so no handle ever names a bitmap without
// a surface. bottom_up is kept for GetObjectW, which uses it to give the DIBSECTION height its
// sign.
HBITMAP make_bitmap(Dib pixels, bool section, bool bottom_up = false) {
  auto b = std::make_unique<BitmapObject>();
  b->pixels = std::move(pixels);
  b->dib_section = section;
  b->bottom_up = bottom_up;
  if (!b->make_surface()) return nullptr;
  return static_cast<HBITMAP>(insert(std::move(b)));
}

}  // namespace

extern "C" {

// Each index is built once, on its first request, under the mutex, and the same handle is returned
// afterwards. DC_PEN is the highest index accepted. An index with no object is not cached and
// returns null on every call.
HGDIOBJ GetStockObject(int index) {
  static std::mutex lock;
  static HGDIOBJ stock[DC_PEN + 1] = {};
  if (index < 0 || index > DC_PEN) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!stock[index]) {
    std::unique_ptr<GdiObject> o = make_stock(index);
    if (!o) return nullptr;
    o->stock = true;
    stock[index] = static_cast<HGDIOBJ>(gdi_insert(std::move(o)));
  }
  return stock[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles above PS_INSIDEFRAME fail. A negative width becomes 0, and the top byte of the colour
  // is dropped, e.g. 0x01FF0000 becomes 0x00FF0000.
  if (style < 0 || static_cast<UINT>(style) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObject>();
  p->style = static_cast<DWORD>(style);
  p->width = static_cast<DWORD>(std::max(width, 0));
  p->color = color & 0x00FFFFFF;
  return static_cast<HPEN>(insert(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Only the x member of lopnWidth is used as the width.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count, const DWORD* entries) {
  const DWORD kind = style & PS_STYLE_MASK, type = style & PS_TYPE_MASK;
  const bool cosmetic = type == PS_COSMETIC;
  // The checks chain through ok. A brush must be given, and the type must be cosmetic or
  // geometric. PS_USERSTYLE needs 1 to 16 entries and a non-null array, while every other style
  // must pass a count of 0. PS_ALTERNATE is allowed only for cosmetic pens. No bits may lie
  // outside the four masks, and the end cap and join must be in range.
  bool ok = brush && (type == PS_COSMETIC || type == PS_GEOMETRIC) && kind <= PS_ALTERNATE;
  ok = ok && (kind == PS_USERSTYLE ? count > 0 && count <= 16 && entries : count == 0);
  ok = ok && (!cosmetic || (width == 1 && brush->lbStyle == BS_SOLID));  // cosmetic pens are one pixel, solid
  ok = ok && (cosmetic || kind != PS_ALTERNATE);
  ok = ok && (style & ~(PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK | PS_TYPE_MASK)) == 0;
  ok = ok && (style & PS_ENDCAP_MASK) <= PS_ENDCAP_FLAT && (style & PS_JOIN_MASK) <= PS_JOIN_MITER;
  if (!ok) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObject>();
  p->extended = true;
  p->style = style;
  p->width = width;
  p->color = brush->lbColor & 0x00FFFFFF;
  p->brush_style = brush->lbStyle;
  p->hatch = brush->lbHatch;
  // The dash entries are copied into the pen, so the caller's array is not referenced after the
  // call.
  if (kind == PS_USERSTYLE) p->user_style.assign(entries, entries + count);
  return static_cast<HPEN>(insert(std::move(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // The hatch index is checked by CreateBrushIndirect, which rejects values of HS_DDI_MAX or more.
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  const auto* bm = gdi_lookup_as<BitmapObject>(bitmap, GdiKind::Bitmap);
  if (!bm) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_unique<BrushObject>();
  b->logical = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  b->pattern = std::make_shared<const Dib>(bm->top_down());  // a copy: the bitmap may be deleted
  // A pattern counts as monochrome only for a 1-bpp bitmap that was not made as a DIB section.
  b->monochrome_pattern = bm->pixels.format == BMF_1BPP && !bm->dib_section;
  return static_cast<HBRUSH>(insert(std::move(b)));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  const auto* bmi = static_cast<const BITMAPINFO*>(packed);
  if (!bmi) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Colour table size: at 8 bpp or fewer it is biClrUsed, or 2^bpp when biClrUsed is zero, so 4
  // bpp with biClrUsed 0 gives 16 RGBQUADs. Above 8 bpp there is no table. The bits start right
  // after the header and the table.
  const DWORD colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << h.biBitCount) : 0;
  const BYTE* bits = static_cast<const BYTE*>(packed) + h.biSize + colours * sizeof(RGBQUAD);
  Dib dib;
  if (!dib_from_packed(bmi, usage, bits, &dib)) return nullptr;
  auto b = std::make_unique<BrushObject>();
  // The logical brush keeps the caller's packed pointer as given, with usage in lbColor, while the
  // pixels actually drawn come from the decoded copy in pattern.
  b->logical = LOGBRUSH{BS_DIBPATTERNPT, usage, reinterpret_cast<ULONG_PTR>(packed)};
  b->pattern = std::make_shared<const Dib>(std::move(dib));
  return static_cast<HBRUSH>(insert(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Pattern styles are handed to their own creators, which read lbHatch as a bitmap handle or as a
  // packed-DIB pointer. Solid and null brushes need no further check.
  switch (lb->lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      if (lb->lbHatch >= HS_DDI_MAX) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      break;
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  auto b = std::make_unique<BrushObject>();
  // lbHatch is kept only for hatched brushes; every other style stores 0, and the colour's top
  // byte is dropped.
  b->logical = LOGBRUSH{lb->lbStyle, lb->lbColor & 0x00FFFFFF, lb->lbStyle == BS_HATCHED ? lb->lbHatch : 0};
  return static_cast<HBRUSH>(insert(std::move(b)));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<FontObject>();
  f->logical = *lf;
  // The last face-name slot is forced to zero, so a caller's name without a terminator still ends
  // inside the array.
  f->logical.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(insert(std::move(f)));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike_out);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // A null face leaves the name empty, and a longer name is cut to LF_FACESIZE - 1 characters. The
  // rest of lf is zero, so the name stays terminated.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  const ULONG format = dib_format_of(static_cast<int>(bpp));
  // dib_format_of returns 0 for a bit depth it cannot map, and that is rejected along with any
  // plane count other than 1.
  if (planes != 1 || format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Dib dib;
  if (!dib_reset(&dib, width, height, format)) return nullptr;
  // 1-bpp bitmaps get a black-then-white palette. 8-bpp bitmaps get a gray ramp where entry i is i
  // * 0x010101, so entry 128 is 0x808080.
  if (format == BMF_1BPP) dib.palette = {0x000000, 0xFFFFFF};
  if (format == BMF_8BPP)
    for (ULONG i = 0; i < 256; ++i) dib.palette.push_back(i * 0x010101);
  if (bits) {
    // Bitmap rows are padded to 16 bits.
    const size_t row = (static_cast<size_t>(width) * dib_format_bits(format) + 15) / 16 * 2;
    // For example, width 10 at 1 bpp rounds 10 bits up to 16, so each source row is 2 bytes. Each
    // row is copied to the start of its stride-spaced row in the Dib.
    for (LONG y = 0; y < height; ++y)
      std::memcpy(dib.bits.data() + static_cast<size_t>(y) * static_cast<size_t>(dib.stride),
                  static_cast<const BYTE*>(bits) + static_cast<size_t>(y) * row, row);
  }
  return make_bitmap(std::move(dib), false);
}

// The depth follows the DC: a printer's surface format, or else the depth of the bitmap selected
// into it. It falls back to 1 bpp when a printer has no surface or the depth comes out 0.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  const DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  ULONG bpp = 1;
  if (dc->printer) bpp = dc->printer->so ? dib_format_bits(dc->printer->so->iBitmapFormat) : 1;
  else if (const auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap))
    bpp = dib_format_bits(bm->pixels.format);
  return CreateBitmap(width, height, 1, bpp ? bpp : 1, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  // Only DIB_RGB_COLORS without a file section is accepted. The header must be uncompressed with
  // one plane, and the height must be nonzero and not LONG_MIN, so negating it cannot overflow.
  if (!bmi || section || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  const ULONG format = dib_format_of(h.biBitCount);
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || format == 0 || h.biCompression != BI_RGB ||
      h.biHeight == 0 || h.biHeight == LONG(0x80000000)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Dib dib;
  if (!dib_reset(&dib, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, format)) return nullptr;
  if (h.biBitCount <= 8) {
    // The palette holds biClrUsed entries when that is between 1 and 2^bpp, and the full 2^bpp
    // otherwise. For example, 8 bpp with biClrUsed 300 reads 256 colours.
    const ULONG max = 1u << h.biBitCount, count = h.biClrUsed && h.biClrUsed <= max ? h.biClrUsed : max;
    for (ULONG i = 0; i < count; ++i)
      dib.palette.push_back(RGB(bmi->bmiColors[i].rgbRed, bmi->bmiColors[i].rgbGreen, bmi->bmiColors[i].rgbBlue));
  }
  // The bits lie as the header says: bottom-up unless the height is negative.
  HBITMAP b = make_bitmap(std::move(dib), true, h.biHeight > 0);
  // *bits points into the bitmap object's own pixel buffer, which belongs to the handle.
  if (b && bits) *bits = gdi_lookup_as<BitmapObject>(b, GdiKind::Bitmap)->pixels.bits.data();
  return b;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  // The select is recorded before any check, so it is recorded even when the DC or the object then
  // turns out to be invalid.
  emf_record_select(hdc, obj);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  GdiObject* o = gdi_lookup(obj);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DcState& s = dc->state;
  auto swap = [&](auto* slot) {
    using H = std::remove_reference_t<decltype(*slot)>;
    H old = *slot;
    *slot = static_cast<H>(obj);
    // The new object is held before the old one is released, so reselecting the object already in
    // the slot never leaves it unheld in between.
    dc_hold(obj);
    dc_release(old);
    return static_cast<HGDIOBJ>(old);
  };
  switch (o->kind) {
    case GdiKind::Pen: return swap(&s.pen);
    case GdiKind::Brush: return swap(&s.brush);
    case GdiKind::Font: return swap(&s.font);
    case GdiKind::Region: {
      const int r = SelectClipRgn(hdc, static_cast<HRGN>(obj));
      // A region is turned into a clip selection, and the region type is returned in the handle's
      // place, with RGN_ERROR reported as -1.
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(r == RGN_ERROR ? -1 : r));
    }
    case GdiKind::Bitmap: {
      auto* bm = static_cast<BitmapObject*>(o);
      // A bitmap cannot go into a printer DC, nor into a second DC while it is still selected into
      // another.
      if (dc->printer || (bm->selected_into && bm->selected_into != hdc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // When no bitmap is selected, the previous one is reported as the stock bitmap. Selecting
      // the stock bitmap empties the slot instead of storing it, and leaves its selected_into
      // unset.
      HBITMAP old = s.bitmap ? s.bitmap : stock_bitmap();
      if (auto* prev = gdi_lookup_as<BitmapObject>(s.bitmap, GdiKind::Bitmap)) prev->selected_into = nullptr;
      bm->selected_into = bm->stock ? nullptr : hdc;
      dc_hold(obj);
      dc_release(s.bitmap);
      s.bitmap = bm->stock ? nullptr : static_cast<HBITMAP>(obj);
      return static_cast<HGDIOBJ>(old);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  GdiObject* o = gdi_lookup(obj);
  // Device contexts are not destroyed through DeleteObject; they fail here as an invalid handle.
  if (!o || o->kind == GdiKind::Dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;  // stock objects outlive every delete
  // An object still selected into some DC is not deleted, and FALSE comes back without setting an
  // error.
  if (o->selected > 0) return FALSE;
  emf_record_delete(obj);
  gdi_erase(obj);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  GdiObject* o = gdi_lookup(obj);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case GdiKind::Dc: return static_cast<DeviceContext*>(o)->printer ? OBJ_DC : OBJ_MEMDC;
    case GdiKind::Pen: return static_cast<PenObject*>(o)->extended ? OBJ_EXTPEN : OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
  }
  return 0;
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  GdiObject* o = gdi_lookup(obj);
  if (!o || o->kind == GdiKind::Dc || o->kind == GdiKind::Region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // With no output buffer, give returns the size needed. A buffer smaller than that fails with
  // ERROR_INVALID_PARAMETER, and otherwise exactly need bytes are copied.
  auto give = [&](const void* data, int need) {
    if (!out) return need;
    if (size < need) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    std::memcpy(out, data, static_cast<size_t>(need));
    return need;
  };
  switch (o->kind) {
    case GdiKind::Pen: {
      const auto* p = static_cast<PenObject*>(o);
      if (!p->extended) {
        LOGPEN lp{p->style, POINT{static_cast<LONG>(p->width), 0}, p->color};
        return give(&lp, sizeof lp);
      }
      // The buffer has room for at least one style entry even when there are none, but the size
      // reported counts only the real entries. For example, 3 entries give offsetof(elpStyleEntry)
      // + 12.
      std::vector<BYTE> buf(offsetof(EXTLOGPEN, elpStyleEntry) + std::max<size_t>(1, p->user_style.size()) * 4, 0);
      auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
      e->elpPenStyle = p->style;
      e->elpWidth = p->width;
      e->elpBrushStyle = p->brush_style;
      e->elpColor = p->color;
      e->elpHatch = p->hatch;
      e->elpNumEntries = static_cast<DWORD>(p->user_style.size());
      std::memcpy(buf.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->user_style.data(), p->user_style.size() * 4);
      return give(buf.data(), static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + p->user_style.size() * 4));
    }
    case GdiKind::Brush: return give(&static_cast<BrushObject*>(o)->logical, sizeof(LOGBRUSH));
    case GdiKind::Font: return give(&static_cast<FontObject*>(o)->logical, sizeof(LOGFONTW));
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      const Dib& d = b->pixels;
      BITMAP bm{0, d.width, d.height, d.stride, 1, static_cast<WORD>(dib_format_bits(d.format)),
                b->dib_section ? const_cast<BYTE*>(d.bits.data()) : nullptr};
      // A DIBSECTION is returned only for a DIB section and only when the caller's buffer can hold
      // one; otherwise a plain BITMAP is returned. bmBits is set only for DIB sections.
      if (!b->dib_section || size < static_cast<int>(sizeof(DIBSECTION))) return give(&bm, sizeof bm);
      DIBSECTION ds{};
      ds.dsBm = bm;
      // The height sign brings back the row order: positive for a bottom-up section, negative for
      // a top-down one.
      ds.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), d.width, b->bottom_up ? d.height : -d.height, 1, bm.bmBitsPixel, BI_RGB,
                                   static_cast<DWORD>(d.bits.size()), 0, 0, static_cast<DWORD>(d.palette.size()), 0};
      return give(&ds, sizeof ds);
    }
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    // OBJ_PEN and OBJ_EXTPEN both read the same pen slot, whichever kind of pen is in it.
    case OBJ_EXTPEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_BITMAP: return dc->state.bitmap ? static_cast<HGDIOBJ>(dc->state.bitmap) : stock_bitmap();
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

}  // extern "C"
