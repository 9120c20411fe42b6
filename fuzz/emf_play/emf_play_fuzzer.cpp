// Arbitrary bytes played as an enhanced metafile onto a small memory DC:
// playback must end cleanly (played, records skipped, or stopped with a
// message) whatever the records say.
#include <cstddef>
#include <cstdint>

#include "gdi/gdi.h"
#include "gdi/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HENHMETAFILE mf = SetEnhMetaFileBits(static_cast<UINT>(size), data);
  if (!mf) return 0;
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bmi{};
  bmi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, -48, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT rect{0, 0, 64, 48};
  emf::PlayReport report;
  (void)emf::play_metafile(dc, mf, &rect, &report);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DeleteEnhMetaFile(mf);
  return 0;
}
