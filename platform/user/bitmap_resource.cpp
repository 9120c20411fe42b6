// LoadBitmapW: a module's RT_BITMAP resource (a BMP without its file
// header) turned into a 32-bit DIB section, so pictures of any depth GDI
// reads paint onto window surfaces the same way. The header, colour table
// and rows are checked against the resource's size first.
#include <cstring>

#include "gdi/gdi.h"
#include "kernel/resources.h"
#include "user/user_private.h"

namespace {

// Checks that the header, any BI_BITFIELDS masks, the colour table and, for BI_RGB and
// BI_BITFIELDS, the uncompressed rows all fit in size bytes; for other compressions only the
// header and the table are counted.
bool packed_size_ok(const BITMAPINFOHEADER& h, DWORD size) {
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biWidth > 0x8000 || h.biHeight > 0x8000 || h.biHeight < -0x8000 || h.biPlanes != 1) {
    return false;
  }
  // With biClrUsed zero, a depth of 8 bits or less has a full table (4 bits gives 16 entries), and
  // deeper pictures have none.
  const unsigned long long colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1ull << h.biBitCount) : 0);
  const unsigned long long masks = h.biCompression == BI_BITFIELDS ? 12 : 0;
  const unsigned long long rows = static_cast<unsigned long long>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  // Rows are padded to four bytes. For example, 10 pixels at 4 bits is 40 bits, rounded up to 64,
  // so the stride is 8; with 5 rows, 16 colours and a 40-byte header, need is 40 + 64 + 40 = 144.
  const unsigned long long stride = ((static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const unsigned long long need = h.biSize + masks + colours * 4 + (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS ? stride * rows : 0);
  return need <= size;
}

}  // namespace

extern "C" HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC res = FindResourceW(instance, name, RT_BITMAP);
  if (!res) return nullptr;
  const DWORD size = SizeofResource(instance, res);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
  BITMAPINFOHEADER h{};
  if (!data || size < sizeof h) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::memcpy(&h, data, sizeof h);
  if (!packed_size_ok(h, size)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const LONG height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  BITMAPINFO out{};
  out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  out.bmiHeader.biWidth = h.biWidth;
  // A negative height makes the output top-down, whatever the source's orientation.
  out.bmiHeader.biHeight = -height;
  out.bmiHeader.biPlanes = 1;
  out.bmiHeader.biBitCount = 32;
  out.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &out, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  // SetDIBitsToDevice reads the source's header and colour table from the resource itself and
  // converts its rows into the section through the memory DC.
  const auto* info = reinterpret_cast<const BITMAPINFO*>(data);
  const unsigned long long colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? (1ull << h.biBitCount) : 0);
  const BYTE* pixels = data + h.biSize + (h.biCompression == BI_BITFIELDS ? 12 : 0) + colours * 4;
  const int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(h.biWidth), static_cast<DWORD>(height), 0, 0, 0,
                                      static_cast<UINT>(height), pixels, info, DIB_RGB_COLORS);
  SelectObject(dc, old);
  DeleteDC(dc);
  // When no scan lines are drawn, GDI rejected the pixels, so the section is freed rather than
  // returned blank.
  if (lines <= 0) {
    DeleteObject(bmp);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return bmp;
}
