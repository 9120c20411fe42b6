// The BMP loader of bmp_load.h. The file is read whole (it is bounded by
// kBmpMaxBytes first), then parsed from memory, so every field is checked
// against what the file really holds.
#include "watermark/bmp_load.h"

#include <cstring>

#include "kernel/handles.h"
#include "kernel/memory.h"
#include "kernel/files.h"
#include "watermark/rle_decode.h"

namespace {

// The BITMAPFILEHEADER is 14 bytes, so the info header starts at offset 14 and bfOffBits sits at
// offset 10.
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr DWORD kRle8 = 1;
constexpr DWORD kRle4 = 2;

DWORD read_u32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

// What read_layout and check_format learn from the headers: stride is the padded bytes of one
// decoded row, colours the table entries to copy.
struct Layout {
  BITMAPINFOHEADER h;
  size_t headerSize;
  DWORD colours;
  unsigned long long stride;
  unsigned long long rows;  // |biHeight|
  bool rle;
};

BmpStatus check_format(const BITMAPINFOHEADER& h, Layout* l) {
  const DWORD c = h.biCompression;
  const WORD bits = h.biBitCount;
  if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return BmpStatus::BadFormat;
  // RLE8 must have 8 bits and RLE4 4 bits; any compression other than these and BI_RGB,
  // BI_BITFIELDS included, is refused.
  if (c == kRle8 ? bits != 8 : c == kRle4 ? bits != 4 : c != BI_RGB) return BmpStatus::BadFormat;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return BmpStatus::BadFormat;
  l->rle = c != BI_RGB;
  if (l->rle && h.biHeight < 0) return BmpStatus::BadFormat;  // RLE rows are bottom-up only
  const DWORD most = bits == 24 ? 256 : 1u << bits;
  if (h.biClrUsed > most) return BmpStatus::BadFormat;
  // An absent biClrUsed means a full table (2, 16 or 256 entries), except at 24 bits, which then
  // have no table.
  l->colours = h.biClrUsed ? h.biClrUsed : bits == 24 ? 0 : most;
  // Negating through unsigned arithmetic turns a top-down height into a row count, e.g. -5 becomes
  // 5, even for the most negative LONG.
  l->rows = h.biHeight < 0 ? 0ull - static_cast<long long>(h.biHeight) : static_cast<unsigned long long>(h.biHeight);
  const unsigned long long width = static_cast<unsigned long long>(h.biWidth);
  if (width * l->rows > kBmpMaxPixels) return BmpStatus::TooLarge;
  // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, and (72 + 31) / 8 = 12, already a
  // multiple of 4.
  l->stride = ((bits * width + 31) / 8) & ~3ull;
  // This sum is the packed DIB that bmp_parse allocates, so its size is bounded before any
  // allocation.
  if (kInfoHeader + l->colours * 4ull + l->stride * l->rows > kBmpMaxBytes) return BmpStatus::TooLarge;
  return BmpStatus::Ok;
}

BmpStatus read_layout(const BYTE* file, size_t size, Layout* l) {
  if (size < kFileHeader + kInfoHeader) return size >= 2 && file[0] == 'B' && file[1] == 'M' ? BmpStatus::BadHeader : BmpStatus::NotBmp;
  if (file[0] != 'B' || file[1] != 'M') return BmpStatus::NotBmp;
  l->headerSize = read_u32(file + kFileHeader);
  // Larger headers are accepted, but only their first 40 bytes are used; size is at least 54 here,
  // so the subtraction cannot wrap.
  if (l->headerSize < kInfoHeader || l->headerSize > size - kFileHeader) return BmpStatus::BadHeader;
  std::memcpy(&l->h, file + kFileHeader, kInfoHeader);
  return check_format(l->h, l);
}

// Where the pixels start: after the colour table, or at bfOffBits when
// the file header names a place (never inside the headers or past the end).
BmpStatus pixel_offset(const BYTE* file, size_t size, const Layout& l, size_t* at) {
  const size_t table = kFileHeader + l.headerSize + l.colours * 4u;
  if (table > size) return BmpStatus::Truncated;
  const DWORD off = read_u32(file + 10);
  if (off == 0) {
    *at = table;
  } else {
    if (off < table) return BmpStatus::BadOffset;
    if (off > size) return BmpStatus::Truncated;
    *at = off;
  }
  return BmpStatus::Ok;
}

}  // namespace

BmpStatus bmp_parse(const BYTE* file, size_t size, LoadedBitmap* out) {
  *out = LoadedBitmap{};
  if (file == nullptr) return BmpStatus::NotBmp;
  Layout l{};
  BmpStatus s = read_layout(file, size, &l);
  if (s != BmpStatus::Ok) return s;
  size_t at = 0;
  s = pixel_offset(file, size, l, &at);
  if (s != BmpStatus::Ok) return s;
  const size_t pixelBytes = static_cast<size_t>(l.stride * l.rows);
  const size_t available = size - at;
  // RLE data are checked by their stated compressed size, plain rows by their full padded size.
  if (l.rle ? l.h.biSizeImage > available : pixelBytes > available) return BmpStatus::Truncated;

  const size_t total = kInfoHeader + l.colours * 4u + pixelBytes;
  // GPTR zero-fills the block, which RLE decoding needs: pixels skipped by end-of-line and delta
  // codes stay index 0.
  BYTE* dib = static_cast<BYTE*>(GlobalAlloc(GPTR, total));
  if (dib == nullptr) return BmpStatus::NoMemory;
  BITMAPINFOHEADER h = l.h;
  // The output is always uncompressed with a 40-byte header; biHeight keeps its sign, so a
  // top-down file stays top-down.
  h.biSize = kInfoHeader;
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(pixelBytes);
  std::memcpy(dib, &h, kInfoHeader);
  // The table follows the file's own header, whatever its size; pixel_offset already checked that
  // it lies inside the file.
  std::memcpy(dib + kInfoHeader, file + kFileHeader + l.headerSize, l.colours * 4u);
  BYTE* rows = dib + kInfoHeader + l.colours * 4u;
  if (l.rle) {
    const RleTarget t{rows, static_cast<DWORD>(l.stride), l.h.biWidth, l.h.biHeight, l.h.biBitCount};
    // The decoder is given everything from the pixel offset to the end of the file, not just
    // biSizeImage bytes.
    if (!rle_decode(file + at, available, t)) {
      GlobalFree(dib);
      return BmpStatus::BadRle;
    }
  } else {
    std::memcpy(rows, file + at, pixelBytes);
  }
  out->dib = dib;
  out->size = total;
  out->colours = l.colours;
  out->stride = static_cast<DWORD>(l.stride);
  return BmpStatus::Ok;
}

BmpStatus bmp_load_file(LPCWSTR path, LoadedBitmap* out) {
  *out = LoadedBitmap{};
  if (path == nullptr || *path == 0) return BmpStatus::NotOpened;
  HANDLE f = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return BmpStatus::NotOpened;
  LARGE_INTEGER size{};
  BmpStatus s = BmpStatus::Ok;
  BYTE* data = nullptr;
  if (!GetFileSizeEx(f, &size) || size.QuadPart < 0) {
    s = BmpStatus::NotOpened;
  } else if (static_cast<unsigned long long>(size.QuadPart) > kBmpMaxBytes) {
    s = BmpStatus::TooLarge;
  } else if ((data = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(size.QuadPart) + 1))) == nullptr) {
    s = BmpStatus::NoMemory;
  } else {
    const DWORD want = static_cast<DWORD>(size.QuadPart);
    DWORD got = 0;
    if (!ReadFile(f, data, want, &got, nullptr) || got != want) s = BmpStatus::Truncated;
  }
  CloseHandle(f);
  // Parsing copies into its own allocation, so the file buffer is freed on every path; an empty
  // file reaches bmp_parse and is NotBmp.
  if (s == BmpStatus::Ok) s = bmp_parse(data, static_cast<size_t>(size.QuadPart), out);
  if (data != nullptr) GlobalFree(data);
  return s;
}

void bmp_free(LoadedBitmap* bitmap) {
  if (bitmap->dib != nullptr) GlobalFree(bitmap->dib);
  *bitmap = LoadedBitmap{};
}
