// Pictures (Dib) and the bitmap object's engine surface.
#include "gdi/gdi_objects.h"

#include <cstring>

#include "engine/eng_surface.h"
#include "gdi/gdi.h"
#include "kernel/errors.h"

// The inverse of dib_format_of for the four formats kept here; the 0 for any other format is what
// makes dib_reset refuse it.
ULONG dib_format_bits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_8BPP: return 8;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

ULONG dib_format_of(int bit_count) {
  switch (bit_count) {
    case 1: return BMF_1BPP;
    case 8: return BMF_8BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
  }
}

bool dib_reset(Dib* dib, LONG width, LONG height, ULONG format) {
  const ULONG bits = dib_format_bits(format);
  if (width <= 0 || height <= 0 || bits == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Each row is padded to a whole number of 32-bit words, computed in 64 bits: width 10 at 24 bits
  // gives (240 + 31) / 32 * 4 = 32 bytes, where 30 would be used.
  const unsigned long long stride = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
  // The limit is checked on the 64-bit product before anything is assigned, so a refused call
  // leaves `dib` as it was.
  if (stride * static_cast<unsigned long long>(height) > kGdiMaxPictureBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  dib->width = width;
  dib->height = height;
  dib->stride = static_cast<LONG>(stride);
  dib->format = format;
  dib->bits.assign(static_cast<size_t>(stride * static_cast<unsigned long long>(height)), 0);
  dib->palette.clear();
  return true;
}

bool dib_from_packed(const BITMAPINFO* bmi, UINT usage, const void* bits, Dib* out, LONG rows) {
  if (!bmi || !bits || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  const ULONG format = dib_format_of(h.biBitCount);
  // A height of LONG(0x80000000) is refused because it could not be negated into a row count for a
  // top-down header.
  if (h.biPlanes != 1 || format == 0 || h.biCompression != BI_RGB || h.biHeight == 0 || h.biWidth <= 0 ||
      h.biHeight == LONG(0x80000000)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool top_down = h.biHeight < 0;
  // `rows` replaces only the count; the direction still comes from the header's sign, so rows 5
  // with biHeight -100 copies 5 rows top-down.
  const LONG height = rows > 0 ? rows : top_down ? -h.biHeight : h.biHeight;
  if (!dib_reset(out, h.biWidth, height, format)) return false;
  if (h.biBitCount <= 8) {
    // A biClrUsed of 0, or one above 2^bits, means the full table: 8 bits with biClrUsed 16 takes
    // 16 colours, with 0 takes 256. The table starts biSize bytes in, so a longer header is
    // stepped over.
    const ULONG max = 1u << h.biBitCount;
    const ULONG count = h.biClrUsed == 0 || h.biClrUsed > max ? max : h.biClrUsed;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bmi) + h.biSize);
    out->palette.resize(count);
    for (ULONG i = 0; i < count; ++i) out->palette[i] = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
  }
  // Whole rows: a bottom-up DIB's first row in memory is the bottom one.
  const auto* src = static_cast<const BYTE*>(bits);
  const size_t stride = static_cast<size_t>(out->stride);
  for (LONG y = 0; y < height; ++y) {
    // For a bottom-up source, row y of the picture comes from memory row height-1-y; the source
    // rows are read at the same padded stride as the picture's.
    const LONG from = top_down ? y : height - 1 - y;
    std::memcpy(out->bits.data() + static_cast<size_t>(y) * stride, src + static_cast<size_t>(from) * stride, stride);
  }
  return true;
}

int region_complexity(const Region& r) { return static_cast<int>(r.kind()); }

BitmapObject::~BitmapObject() {
  if (surface) EngDeleteSurface(surface);
}

bool BitmapObject::make_surface() {
  // BMF_TOPDOWN is passed only when the pixels' rows are already top-down, so the engine reads a
  // bottom-up DIB section in its own row order.
  HBITMAP b = EngCreateBitmap(SIZEL{pixels.width, pixels.height}, pixels.stride, pixels.format,
                              bottom_up ? 0 : BMF_TOPDOWN, pixels.bits.data());
  surface = reinterpret_cast<HSURF>(b);
  return surface != nullptr;
}

// A copy that, for a bottom-up bitmap, reverses the rows: with height 3, rows 0, 1, 2 take memory
// rows 2, 1, 0.
Dib BitmapObject::top_down() const {
  Dib d = pixels;
  if (!bottom_up) return d;
  const size_t stride = static_cast<size_t>(d.stride);
  for (LONG y = 0; y < d.height; ++y)
    std::memcpy(d.bits.data() + static_cast<size_t>(y) * stride,
                pixels.bits.data() + static_cast<size_t>(d.height - 1 - y) * stride, stride);
  return d;
}
