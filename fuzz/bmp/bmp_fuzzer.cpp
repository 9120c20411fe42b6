// Arbitrary bytes to the watermark BMP loader. A file that loads must
// describe itself consistently: a 40-byte header, BI_RGB, and a packed
// DIB exactly as large as its header, colour table and rows say.
#include <cstddef>
#include <cstdint>

#include "watermark/bmp_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LoadedBitmap bmp;
  if (bmp_parse(data, size, &bmp) == BmpStatus::Ok) {
    const BITMAPINFOHEADER& h = *bmp.header();
    const unsigned long long rows = h.biHeight < 0 ? 0ull - static_cast<long long>(h.biHeight) : static_cast<unsigned long long>(h.biHeight);
    if (h.biSize != 40 || h.biCompression != 0 || h.biWidth <= 0 || rows == 0) __builtin_trap();
    if (bmp.size != 40 + bmp.colours * 4ull + bmp.stride * rows) __builtin_trap();
    if (bmp.stride < (h.biBitCount * static_cast<unsigned long long>(h.biWidth) + 7) / 8) __builtin_trap();
    volatile std::uint8_t last = bmp.dib[bmp.size - 1];
    (void)last;
  }
  bmp_free(&bmp);
  return 0;
}
