// The transfer calls: PatBlt, BitBlt, StretchBlt, StretchDIBits and
// SetDIBitsToDevice. Each maps its rectangles to device coordinates,
// copies the source picture (a memory DC's bitmap or the application's
// DIB) and the state it reads, and submits a BlitCommand.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "gdi/blt_command.h"
#include "gdi/dc_private.h"
#include "gdi/emf_recorder.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

namespace {

ROP4 rop4_of(DWORD rop) {
  const ROP4 rop3 = (rop >> 16) & 0xFF;
  return rop3 | (rop3 << 8);
}

RECTL device_rect(const DeviceContext& dc, int x, int y, int w, int h) {
  const Transform t = dc_transform(dc);
  const POINT a = t.apply(POINT{x, y}), b = t.apply(POINT{x + w, y + h});
  return RECTL{a.x, a.y, b.x, b.y};
}

BlitCall call_for(const DeviceContext& dc, RECTL dest, ROP4 rop) {
  const DcState& s = dc.state;
  BlitCall c;
  c.dest = dest;
  c.rop4 = rop;
  if (rop_uses_pattern(rop)) c.brush = brush_spec_of(s.brush);
  c.brush_org = s.brush_org;
  c.stretch_mode = s.stretch_mode;
  c.color_adjustment = s.color_adjustment;
  c.text = s.text_color;
  c.back = s.bk_color;
  c.clip = s.clip;
  return c;
}

// Without a stretch, only the sign of a mirrored side matters: transfers
// of the same size go out ordered.
RECTL ordered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

bool submit(DeviceContext* dc, BlitCall call) {
  return dc_submit(dc, std::make_unique<BlitCommand>(std::move(call)));
}

// The picture of a memory DC's bitmap, shared with the recorded call.
std::shared_ptr<const Dib> snapshot(HDC src, DeviceContext** out) {
  DeviceContext* s = dc_of(src);
  *out = s;
  if (!s) return nullptr;
  if (s->printer) {
    SetLastError(ERROR_INVALID_PARAMETER);  // a printer's surface cannot be read back
    return nullptr;
  }
  const auto* bm = gdi_lookup_as<BitmapObject>(s->state.bitmap, GdiKind::Bitmap);
  if (!bm) {
    Dib one;
    dib_reset(&one, 1, 1, BMF_1BPP);
    one.palette = {0x000000, 0xFFFFFF};
    return std::make_shared<const Dib>(std::move(one));
  }
  return std::make_shared<const Dib>(bm->top_down());
}

// Coordinates and extents a transfer takes: beyond 27 bits they are refused,
// as Windows refuses them, so no sum or product of them overflows.
constexpr long long kCoordLimit = 1LL << 27;

bool coords_usable(std::initializer_list<long long> values) {
  for (long long v : values)
    if (v < -kCoordLimit || v > kCoordLimit) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  return true;
}

BOOL stretch(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!coords_usable({x, y, w, h, xs, ys, ws, hs})) return FALSE;
  const ROP4 r = rop4_of(rop);
  BlitCall call = call_for(*dc, device_rect(*dc, x, y, w, h), r);
  if (rop_uses_source(r)) {
    DeviceContext* s = nullptr;
    call.source = snapshot(src, &s);
    if (!call.source) return FALSE;
    const RECTL from = device_rect(*s, xs, ys, ws, hs);
    call.src = from;
    if (static_cast<long long>(from.right - from.left) * (call.dest.right - call.dest.left) > 0 &&
        static_cast<long long>(from.bottom - from.top) * (call.dest.bottom - call.dest.top) > 0 &&
        std::abs(from.right - from.left) == std::abs(call.dest.right - call.dest.left) &&
        std::abs(from.bottom - from.top) == std::abs(call.dest.bottom - call.dest.top)) {
      call.dest = ordered(call.dest);
      call.src = ordered(from);
    }
  } else {
    call.dest = ordered(call.dest);
  }
  return submit(dc, std::move(call)) ? TRUE : FALSE;
}

}  // namespace

extern "C" {

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  emf_record_blt(hdc, x, y, w, h, nullptr, 0, 0, 0, 0, rop, false);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return FALSE;
  if (!coords_usable({x, y, w, h})) return FALSE;
  const ROP4 r = rop4_of(rop);
  if (rop_uses_source(r)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return submit(dc, call_for(*dc, ordered(device_rect(*dc, x, y, w, h)), r)) ? TRUE : FALSE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop) {
  emf_record_blt(hdc, x, y, cx, cy, src, x1, y1, cx, cy, rop, false);
  return stretch(hdc, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  emf_record_blt(hdc, x, y, w, h, src, xs, ys, ws, hs, rop, true);
  return stretch(hdc, x, y, w, h, src, xs, ys, ws, hs, rop);
}

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  emf_record_stretch_dibits(hdc, xd, yd, wd, hd, xs, ys, ws, hs, bits, bmi, usage, rop);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (!coords_usable({xd, yd, wd, hd, xs, ys, ws, hs})) return 0;
  auto dib = std::make_shared<Dib>();
  if (!dib_from_packed(bmi, usage, bits, dib.get())) return 0;
  // A bottom-up DIB counts its source rows from the bottom.
  const bool bottom_up = bmi->bmiHeader.biHeight > 0;
  const LONG top = bottom_up ? dib->height - ys - hs : ys;
  BlitCall call = call_for(*dc, device_rect(*dc, xd, yd, wd, hd), rop4_of(rop));
  call.src = RECTL{xs, top, xs + ws, top + hs};
  if (std::abs(wd) == std::abs(ws) && std::abs(hd) == std::abs(hs) && (wd > 0) == (ws > 0) && (hd > 0) == (hs > 0)) {
    call.dest = ordered(call.dest);
    call.src = ordered(call.src);
  }
  call.source = std::move(dib);
  if (ws == 0 || hs == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return submit(dc, std::move(call)) ? std::abs(hs) : 0;
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start_scan, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  emf_record_set_dibits(hdc, xd, yd, w, h, xs, ys, start_scan, lines, bits, bmi, usage);
  DeviceContext* dc = dc_of(hdc);
  if (!dc) return 0;
  if (!bmi || lines == 0 || w > 0x7FFFFFF || h > 0x7FFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!coords_usable({xd, yd, xs, ys})) return 0;
  const LONG full = std::abs(bmi->bmiHeader.biHeight);
  const bool bottom_up = bmi->bmiHeader.biHeight > 0;
  if (start_scan >= static_cast<UINT>(full)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(full) - start_scan);
  // The scans given: a DIB of `lines` rows of the same kind.
  auto dib = std::make_shared<Dib>();
  const bool ok = dib_from_packed(bmi, usage, bits, dib.get(), static_cast<LONG>(lines));
  if (!ok) return 0;
  // Rows of the whole image (top-down numbering) the scans cover.
  const LONG first = bottom_up ? full - static_cast<LONG>(start_scan + lines) : static_cast<LONG>(start_scan);
  const LONG src_top = bottom_up ? full - ys - static_cast<LONG>(h) : ys;
  const LONG top = std::max(src_top, first), bottom = std::min(src_top + static_cast<LONG>(h), first + static_cast<LONG>(lines));
  if (top >= bottom) return static_cast<int>(lines);
  // The origin maps; the extents are device pixels.
  const POINT at = dc_transform(*dc).apply(POINT{xd, yd});
  BlitCall call = call_for(*dc, RECTL{}, ROP4_SRCCOPY);
  call.dest = RECTL{at.x, at.y + (top - src_top), at.x + static_cast<LONG>(w), at.y + (bottom - src_top)};
  call.src = RECTL{xs, top - first, xs + static_cast<LONG>(w), bottom - first};
  call.source = std::move(dib);
  return submit(dc, std::move(call)) ? static_cast<int>(lines) : 0;
}

}  // extern "C"
