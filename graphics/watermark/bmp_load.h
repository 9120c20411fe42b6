// Loading a watermark bitmap from a BMP file into a packed DIB: a 40-byte
// BITMAPINFOHEADER (size 40, BI_RGB), the colour table, then the rows,
// each padded to 4 bytes. RLE8 and RLE4 files are decoded on loading.
//
// Every size in the file is checked before it is used: the info header
// (at least 40 bytes, inside the file), the bit count (1, 4, 8 or 24; RLE8
// needs 8 and RLE4 4), the colour count (at most 2 to the bit count, 256
// for 24 bits), one plane, a positive width and a non-zero height (rows
// top-down only when not RLE), the picture against the file and against
// kBmpMaxPixels and kBmpMaxBytes, the pixel offset, and every RLE run
// against its row and the picture. A file that fails any of them does not
// load. The resolutions are kept as the file has them; the drawing
// decides what zero or negative ones mean.
#pragma once

#include <cstddef>

#include "gdi/gdi_types.h"
#include "kernel/windef.h"

inline constexpr unsigned long long kBmpMaxPixels = 1ull << 26;
// The decoded DIB and the file each.
inline constexpr unsigned long long kBmpMaxBytes = 1ull << 26;

enum class BmpStatus {
  Ok,
  NotOpened,   // the path does not open or its size cannot be taken
  NotBmp,      // no "BM" file header
  BadHeader,   // info header too small, or beyond the file
  BadFormat,   // planes, bit count, compression, colour count or size not allowed
  TooLarge,    // beyond the pixel or byte limits
  Truncated,   // shorter than its header, colour table and pixels need
  BadOffset,   // the pixel offset lies inside the headers or past the end
  BadRle,      // an RLE run past its row or the picture, or no end of bitmap
  NoMemory,
};

struct LoadedBitmap {
  BYTE* dib = nullptr;  // GlobalAlloc; freed by bmp_free
  size_t size = 0;      // bytes of the packed DIB
  DWORD colours = 0;    // colour-table entries
  DWORD stride = 0;     // bytes per row
  const BITMAPINFOHEADER* header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(dib); }
  const BYTE* bits() const { return dib + 40 + colours * 4u; }
};

// The whole file in memory.
[[nodiscard]] BmpStatus bmp_parse(const BYTE* file, size_t size, LoadedBitmap* out);
// A file opened for reading without sharing.
[[nodiscard]] BmpStatus bmp_load_file(LPCWSTR path, LoadedBitmap* out);
void bmp_free(LoadedBitmap* bitmap);
