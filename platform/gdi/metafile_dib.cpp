// Rebuilding a record's bitmap for GDI's DIB calls (metafile_playback.h):
// the calls read a packed DIB as Windows does, trusting its header for
// where the table and rows are, so a record's bitmap is copied into that
// exact shape first.
#include <algorithm>
#include <cstring>

#include "gdi/metafile_playback.h"
#include "kernel/errors.h"

bool pack_dib(const emf::Bitmap& b, PackedDib* out) {
  const emf::BITMAPINFOHEADER& h = b.header;
  const bool depth_ok = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
                        h.biBitCount == 32;
  if (!b.present() || b.usage != DIB_RGB_COLORS || h.biCompression != emf::BI_RGB || !depth_ok || h.biWidth <= 0 ||
      h.biHeight == 0 || h.biHeight == LONG(0x80000000)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::uint64_t rows = static_cast<std::uint64_t>(h.biHeight < 0 ? -static_cast<std::int64_t>(h.biHeight)
                                                                        : h.biHeight);
  const std::uint64_t stride = (static_cast<std::uint64_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  if (rows * static_cast<std::uint64_t>(h.biWidth) > emf::kMaxBitmapPixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  const DWORD max = h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
  const DWORD colours = h.biBitCount <= 8 ? (h.biClrUsed == 0 || h.biClrUsed > max ? max : h.biClrUsed) : 0;
  const std::size_t table = colours * sizeof(RGBQUAD);
  const std::size_t bits = static_cast<std::size_t>(std::max<std::uint64_t>(stride * rows, b.bits.size()));
  out->bits_offset = sizeof(BITMAPINFOHEADER) + table;
  out->storage.assign((out->bits_offset + bits) / 4 + 1, 0);
  auto* bytes = reinterpret_cast<BYTE*>(out->storage.data());
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), h.biWidth, h.biHeight, 1, h.biBitCount, BI_RGB, 0,
                          h.biXPelsPerMeter, h.biYPelsPerMeter, colours, 0};
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + sizeof header, b.colours.data(), std::min(table, b.colours.size()));
  if (!b.bits.empty()) std::memcpy(bytes + out->bits_offset, b.bits.data(), b.bits.size());
  return true;
}
