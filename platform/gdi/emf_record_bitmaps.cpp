// The recording hooks of bitmap transfers. PatBlt, BitBlt and StretchBlt
// become EMR_BITBLT or EMR_STRETCHBLT, carrying the source DC's whole
// bitmap (top-down) when the raster operation reads a source;
// StretchDIBits and SetDIBitsToDevice keep the caller's picture, its row
// order and the scans given.
#include <algorithm>
#include <cstring>

#include "gdi/dc_private.h"
#include "gdi/emf_dib_record.h"
#include "gdi/emf_recorder.h"
#include "kernel/errors.h"

namespace {

// Orders the corners so that left <= right and top <= bottom whatever the signs of the sizes. A
// blit at x=10 with w=-5 gives a box from 5 to 10.
RECTL ordered(LONG l, LONG t, LONG r, LONG b) { return RECTL{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

// True when, within the masked bits, the raster code differs from itself shifted right by two
// places. Only then is a source picture fetched and stored in the record.
bool reads_source(DWORD rop) { return ((rop >> 2) ^ rop) & 0x330000; }

// Fills the source fields of a bit-block record and appends its picture.
template <class Fixed>
void put_source(Fixed* rec, const EmfDib& dib, std::vector<BYTE>* extra) {
  // The picture follows the fixed part directly, so the offsets count from the record's start: the
  // BITMAPINFO sits at sizeof(Fixed) and the bits right after it. With a 48-byte info, offBitsSrc
  // is sizeof(Fixed)+48. Colours are always written as RGB values.
  rec->iUsageSrc = emf::DIB_RGB_COLORS;
  rec->offBmiSrc = sizeof(Fixed);
  rec->cbBmiSrc = static_cast<DWORD>(dib.info.size());
  rec->offBitsSrc = rec->offBmiSrc + rec->cbBmiSrc;
  rec->cbBitsSrc = static_cast<DWORD>(dib.bits.size());
  extra->insert(extra->end(), dib.info.begin(), dib.info.end());
  extra->insert(extra->end(), dib.bits.begin(), dib.bits.end());
}

// The source DC's bitmap; false when it has none to read.
bool source_picture(HDC src, Dib* out, COLORREF* back) {
  // An unknown source handle, or a source DC with no bitmap selected, gives false, and the caller
  // then records nothing.
  const auto* dc = gdi_lookup_as<DeviceContext>(src, GdiKind::Dc);
  if (!dc) return false;
  const auto* bm = gdi_lookup_as<BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  if (!bm) return false;
  *out = bm->top_down();
  *back = dc->state.bk_color;
  return true;
}

}  // namespace

// Builds an uncompressed BITMAPINFOHEADER with an RGBQUAD colour table and reorders the rows. A
// nonzero `height` replaces the picture's own row count in biHeight, since SetDIBitsToDevice
// passes the full height while the bits hold only some scans. The sign of biHeight marks the row
// order.
EmfDib emf_dib_of(const Dib& dib, bool bottom_up, LONG height) {
  EmfDib out;
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = dib.width;
  const LONG rows = height ? height : dib.height;
  h.biHeight = bottom_up ? rows : -rows;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(dib_format_bits(dib.format));
  h.biCompression = emf::BI_RGB;
  h.biSizeImage = static_cast<DWORD>(dib.bits.size());
  h.biClrUsed = static_cast<DWORD>(dib.palette.size());
  const auto* hb = reinterpret_cast<const BYTE*>(&h);
  out.info.assign(hb, hb + sizeof h);
  for (ULONG c : dib.palette) {
    // Bits 16 to 23 of each palette value go into the first RGBQUAD byte (rgbBlue) and bits 0 to 7
    // into the third; the reserved byte is zero.
    const RGBQUAD q{static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c), 0};
    const auto* qb = reinterpret_cast<const BYTE*>(&q);
    out.info.insert(out.info.end(), qb, qb + sizeof q);
  }
  out.bits.resize(dib.bits.size());
  const std::size_t stride = static_cast<std::size_t>(dib.stride);
  // Copies dib.height rows of `stride` bytes each. When bottom_up is set, output row y takes input
  // row height-1-y, so 3 rows come out in the order 2, 1, 0.
  for (LONG y = 0; y < dib.height; ++y) {
    const LONG from = bottom_up ? dib.height - 1 - y : y;
    std::memcpy(out.bits.data() + static_cast<std::size_t>(y) * stride,
                dib.bits.data() + static_cast<std::size_t>(from) * stride, stride);
  }
  return out;
}

void emf_record_blt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop,
                    bool stretch) {
  EmfRecorder* r = emf_recorder(hdc);
  const auto* dc = gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc);
  if (!r || !dc) return;
  Dib picture;
  COLORREF back = 0xFFFFFF;
  const bool with_source = reads_source(rop);
  // A raster operation that reads a source leaves nothing in the metafile when its source DC has
  // no bitmap. When no source is read, `back` stays white.
  if (with_source && !source_picture(src, &picture, &back)) return;
  const RECTL box = ordered(x, y, x + w, y + h);
  r->cover(*dc, box);
  std::vector<BYTE> extra;
  // The source is stored as it stands: an identity transform and the whole top-down bitmap, so
  // xSrc and ySrc index into the full picture.
  const XFORM identity{1, 0, 0, 1, 0, 0};
  if (!stretch) {
    emf::EMRBITBLT rec{};
    rec.rclBounds = box;
    rec.xDest = x, rec.yDest = y, rec.cxDest = w, rec.cyDest = h, rec.dwRop = rop;
    rec.xSrc = xs, rec.ySrc = ys, rec.xformSrc = identity, rec.crBkColorSrc = back;
    if (with_source) put_source(&rec, emf_dib_of(picture, false), &extra);
    r->add(emf::EMR_BITBLT, &rec, sizeof rec, extra);
    return;
  }
  emf::EMRSTRETCHBLT rec{};
  rec.rclBounds = box;
  rec.xDest = x, rec.yDest = y, rec.cxDest = w, rec.cyDest = h, rec.dwRop = rop;
  rec.xSrc = xs, rec.ySrc = ys, rec.xformSrc = identity, rec.crBkColorSrc = back;
  rec.cxSrc = ws, rec.cySrc = hs;
  if (with_source) put_source(&rec, emf_dib_of(picture, false), &extra);
  r->add(emf::EMR_STRETCHBLT, &rec, sizeof rec, extra);
}

void emf_record_stretch_dibits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs,
                               const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  EmfRecorder* r = emf_recorder(hdc);
  const auto* dc = gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc);
  if (!r || !dc) return;
  // The last-error value is saved around the parsing of the caller's packed DIB, so recording
  // keeps the error the drawing call set. A DIB that cannot be parsed records nothing.
  const DWORD error = GetLastError();
  Dib picture;
  const bool ok = dib_from_packed(bmi, usage, bits, &picture);
  SetLastError(error);
  if (!ok) return;
  const RECTL box = ordered(xd, yd, xd + wd, yd + hd);
  r->cover(*dc, box);
  emf::EMRSTRETCHDIBITS rec{};
  rec.rclBounds = box;
  rec.xDest = xd, rec.yDest = yd, rec.xSrc = xs, rec.ySrc = ys, rec.cxSrc = ws, rec.cySrc = hs;
  rec.dwRop = rop, rec.cxDest = wd, rec.cyDest = hd;
  std::vector<BYTE> extra;
  // A positive biHeight in the caller's header marks bottom-up rows, and the stored picture keeps
  // that order.
  put_source(&rec, emf_dib_of(picture, bmi->bmiHeader.biHeight > 0), &extra);
  r->add(emf::EMR_STRETCHDIBITS, &rec, sizeof rec, extra);
}

void emf_record_set_dibits(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                           const void* bits, const BITMAPINFO* bmi, UINT usage) {
  EmfRecorder* r = emf_recorder(hdc);
  const auto* dc = gdi_lookup_as<DeviceContext>(hdc, GdiKind::Dc);
  // Nothing is recorded without a BITMAPINFO, with zero scans, or with a width or height above the
  // caps.
  if (!r || !dc || !bmi || lines == 0 || w > 0x7FFFFFF || h > 0x7FFFFFF) return;
  const LONG full = bmi->bmiHeader.biHeight < 0 ? -bmi->bmiHeader.biHeight : bmi->bmiHeader.biHeight;
  // Scans past the picture are clipped: full=100, start=90 and lines=20 give lines=10. A start at
  // or past the height records nothing.
  if (full <= 0 || start >= static_cast<UINT>(full)) return;
  lines = std::min<UINT>(lines, static_cast<UINT>(full) - start);
  const DWORD error = GetLastError();
  Dib scans;
  const bool ok = dib_from_packed(bmi, usage, bits, &scans, static_cast<LONG>(lines));
  SetLastError(error);
  if (!ok) return;
  const RECTL box = ordered(xd, yd, xd + static_cast<LONG>(w), yd + static_cast<LONG>(h));
  r->cover(*dc, box);
  emf::EMRSETDIBITSTODEVICE rec{};
  rec.rclBounds = box;
  rec.xDest = xd, rec.yDest = yd, rec.xSrc = xs, rec.ySrc = ys;
  rec.cxSrc = static_cast<LONG>(w), rec.cySrc = static_cast<LONG>(h);
  rec.iStartScan = start, rec.cScans = lines;
  std::vector<BYTE> extra;
  // biHeight carries the full height while the bits hold only the `lines` scans read, which
  // matches iStartScan and cScans.
  put_source(&rec, emf_dib_of(scans, bmi->bmiHeader.biHeight > 0, full), &extra);
  r->add(emf::EMR_SETDIBITSTODEVICE, &rec, sizeof rec, extra);
}
