// Playing a metafile's bit-block records. A record's source bitmap travels
// in the record, so each transfer becomes StretchDIBits from those bits
// (its source rectangle read through the record's source transform, which
// may scale and move but not turn); records without a source are pattern
// transfers (PatBlt). EMR_SETDIBITSTODEVICE and EMR_STRETCHDIBITS play as
// their calls. What this GDI cannot do is approximated or skipped, with a
// note: EMR_MASKBLT draws its source without the mask, EMR_ALPHABLEND and
// EMR_TRANSPARENTBLT draw theirs as an opaque copy, EMR_PLGBLT is skipped.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "gdi/metafile_playback.h"
#include "kernel/errors.h"

namespace {

template <class T>
const T* as(const emf::Record& r) {
  return std::get_if<T>(&r.view);
}

LONG whole(double v) { return static_cast<LONG>(std::lround(std::clamp(v, -1e8, 1e8))); }

// The source rectangle in bitmap rows counted as StretchDIBits counts
// them (from the bottom for a bottom-up bitmap). False when the source
// transform turns or shears.
bool source_rect(const emf::Bitmap& b, const emf::XFORM& xf, LONG xs, LONG ys, LONG ws, LONG hs, LONG* x, LONG* y,
                 LONG* w, LONG* h) {
  if (xf.eM12 != 0 || xf.eM21 != 0 || !std::isfinite(xf.eM11) || !std::isfinite(xf.eM22)) return false;
  const double sx = xf.eM11 == 0 ? 1 : xf.eM11, sy = xf.eM22 == 0 ? 1 : xf.eM22;
  *x = whole(xs * sx + xf.eDx);
  const LONG top = whole(ys * sy + xf.eDy);
  *w = whole(ws * sx);
  *h = whole(hs * sy);
  const LONG height = b.header.biHeight < 0 ? -b.header.biHeight : b.header.biHeight;
  *y = b.header.biHeight > 0 ? height - top - *h : top;
  return true;
}

// Coordinates beyond 27 bits are refused, as Windows' GDI refuses them.
bool in_range(std::initializer_list<LONG> values) {
  for (LONG v : values)
    if (v < -(1 << 27) || v > (1 << 27)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  return true;
}

template <class Fixed>
Played stretch_from(Playback& pb, const emf::Record& record, const Fixed& r, const emf::Bitmap& source, LONG ws,
                    LONG hs, DWORD rop) {
  if (!in_range({r.xDest, r.yDest, r.cxDest, r.cyDest, r.xSrc, r.ySrc, ws, hs})) return Played::Failed;
  if (!source.present()) return played(PatBlt(pb.hdc, r.xDest, r.yDest, r.cxDest, r.cyDest, rop) != FALSE);
  LONG x = 0, y = 0, w = 0, h = 0;
  if (!source_rect(source, r.xformSrc, r.xSrc, r.ySrc, ws, hs, &x, &y, &w, &h)) {
    playback_note(pb, record, "a turned source transform is not drawn: skipped");
    return Played::Done;
  }
  PackedDib dib;
  if (!pack_dib(source, &dib)) return Played::Failed;
  const COLORREF bk = SetBkColor(pb.hdc, r.crBkColorSrc);
  const int rows = StretchDIBits(pb.hdc, r.xDest, r.yDest, r.cxDest, r.cyDest, x, y, w, h, dib.bits(), dib.bmi(),
                                 DIB_RGB_COLORS, rop);
  const DWORD error = GetLastError();
  SetBkColor(pb.hdc, bk);
  SetLastError(error);
  return played(rows != 0 && rows != GDI_ERROR_INT);
}

Played set_dibits(Playback& pb, const emf::BltView<emf::EMRSETDIBITSTODEVICE>& v) {
  const auto& r = v.blt;
  if (!in_range({r.xDest, r.yDest, r.xSrc, r.ySrc, r.cxSrc, r.cySrc})) return Played::Failed;
  if (!v.source.present()) return Played::Done;
  PackedDib dib;
  if (!pack_dib(v.source, &dib)) return Played::Failed;
  const int rows = SetDIBitsToDevice(pb.hdc, r.xDest, r.yDest, static_cast<DWORD>(r.cxSrc),
                                     static_cast<DWORD>(r.cySrc), r.xSrc, r.ySrc, r.iStartScan, r.cScans,
                                     dib.bits(), dib.bmi(), DIB_RGB_COLORS);
  return played(rows != 0 || r.cScans == 0);
}

Played stretch_dibits(Playback& pb, const emf::BltView<emf::EMRSTRETCHDIBITS>& v) {
  const auto& r = v.blt;
  if (!in_range({r.xDest, r.yDest, r.cxDest, r.cyDest, r.xSrc, r.ySrc, r.cxSrc, r.cySrc})) return Played::Failed;
  if (!v.source.present()) return played(PatBlt(pb.hdc, r.xDest, r.yDest, r.cxDest, r.cyDest, r.dwRop) != FALSE);
  PackedDib dib;
  if (!pack_dib(v.source, &dib)) return Played::Failed;
  const int rows = StretchDIBits(pb.hdc, r.xDest, r.yDest, r.cxDest, r.cyDest, r.xSrc, r.ySrc, r.cxSrc, r.cySrc,
                                 dib.bits(), dib.bmi(), DIB_RGB_COLORS, r.dwRop);
  return played(rows != 0 && rows != GDI_ERROR_INT);
}

}  // namespace

bool play_bitmap_record(Playback& pb, const emf::Record& record, Played* result) {
  if (const auto* v = as<emf::BltView<emf::EMRBITBLT>>(record)) {
    *result = stretch_from(pb, record, v->blt, v->source, v->blt.cxDest, v->blt.cyDest, v->blt.dwRop);
    return true;
  }
  if (const auto* v = as<emf::BltView<emf::EMRSTRETCHBLT>>(record)) {
    DWORD rop = v->blt.dwRop;
    if (record.type == emf::EMR_ALPHABLEND || record.type == emf::EMR_TRANSPARENTBLT) {
      playback_note(pb, record, "drawn as an opaque copy of its source");
      rop = SRCCOPY;
    }
    *result = stretch_from(pb, record, v->blt, v->source, v->blt.cxSrc, v->blt.cySrc, rop);
    return true;
  }
  if (const auto* v = as<emf::BltView<emf::EMRMASKBLT>>(record)) {
    playback_note(pb, record, "drawn without its mask");
    *result = stretch_from(pb, record, v->blt, v->source, v->blt.cxDest, v->blt.cyDest, v->blt.dwRop & 0x00FFFFFF);
    return true;
  }
  if (as<emf::BltView<emf::EMRPLGBLT>>(record)) {
    playback_note(pb, record, "parallelogram transfers are not drawn: skipped");
    *result = Played::Done;
    return true;
  }
  if (const auto* v = as<emf::BltView<emf::EMRSETDIBITSTODEVICE>>(record)) {
    *result = set_dibits(pb, *v);
    return true;
  }
  if (const auto* v = as<emf::BltView<emf::EMRSTRETCHDIBITS>>(record)) {
    *result = stretch_dibits(pb, *v);
    return true;
  }
  return false;
}
