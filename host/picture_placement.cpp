// Placing a picture on a page as an application hands GDI a bitmap: a
// top-down DIB header with the picture's colour table, and
// SetDIBitsToDevice for a same-size copy or StretchDIBits for another
// size. GDI clips it to the page and to each band.
#include <vector>

#include "host/page_source.h"
#include "kernel/errors.h"

namespace {

bool valid(const PictureView& p) {
  const ULONG bits = picture_bits(p.format);
  if (bits == 0 || p.width <= 0 || p.height <= 0 || !p.bits) return false;
  // The stride must equal the row size GDI works out from width and depth, because the bits go to
  // GDI with no stride of their own: a one-bit picture 33 wide needs (33 + 31) / 32 * 4 = 8 bytes.
  if (static_cast<long long>(p.stride) != (static_cast<long long>(p.width) * bits + 31) / 32 * 4) return false;
  // Indexed pictures need 1 to 256 palette entries, because dib_header copies that many into its
  // 256-slot table.
  return p.format == BMF_24BPP || (p.palette && p.colours >= 1 && p.colours <= 256);
}

// BITMAPINFO with room for a full colour table.
std::vector<BYTE> dib_header(const PictureView& p) {
  // The buffer is sized for 256 entries at every depth, so the table writes below stay inside it.
  std::vector<BYTE> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
  const WORD bits = static_cast<WORD>(picture_bits(p.format));
  // A negative height marks the DIB top-down, as the picture's rows are stored. The colour count
  // gives the palette length, or 0 for 24 bits.
  bmi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), p.width, -p.height, 1, bits, BI_RGB, 0, 0, 0,
                                    p.format == BMF_24BPP ? 0 : p.colours, 0};
  auto* table = reinterpret_cast<RGBQUAD*>(buf.data() + sizeof(BITMAPINFOHEADER));
  // The palette is not read for 24 bits, where the view may have none.
  for (ULONG i = 0; p.format != BMF_24BPP && i < p.colours; ++i)
    table[i] = RGBQUAD{GetBValue(p.palette[i]), GetGValue(p.palette[i]), GetRValue(p.palette[i]), 0};
  return buf;
}

std::string failed(const char* what) {
  // The code is read straight after the failing GDI call, before another call can change it.
  const DWORD code = GetLastError();
  if (code == ERROR_NOT_ENOUGH_MEMORY)
    return std::string(what) + ": the picture is larger than GDI takes (" +
           std::to_string(kGdiMaxPictureBytes >> 20) + " MiB of pixels) or memory ran out";
  return std::string(what) + " (error " + std::to_string(code) + ")";
}

}  // namespace

PictureView view_of(const PagePicture& p) {
  return PictureView{p.width, p.height, p.stride, p.format, p.bits.data(),
                     p.palette.empty() ? nullptr : p.palette.data(), static_cast<ULONG>(p.palette.size())};
}

PictureView view_of(const MonoImage& image) {
  // The array is static so that the view's palette pointer outlives the call.
  static const ULONG mono[2] = {0x000000, 0xFFFFFF};
  return PictureView{image.width, image.height, image.stride, BMF_1BPP, image.bits.data(), mono, 2};
}

bool place_picture(const PictureView& picture, const RECTL& at, HDC dc, std::string* error, bool always_stretch) {
  if (!valid(picture)) {
    *error = "the picture has no pixels or an unknown format";
    return false;
  }
  const std::vector<BYTE> header = dib_header(picture);
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(header.data());
  const LONG w = at.right - at.left, h = at.bottom - at.top;
  // At the same size a one-to-one copy is made, with no stretching or halftoning. always_stretch
  // sends even this case through StretchDIBits.
  if (!always_stretch && w == picture.width && h == picture.height) {
    // All picture.height scan lines are sent from source corner 0,0. A return of 0 lines counts as
    // failure.
    if (SetDIBitsToDevice(dc, at.left, at.top, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0,
                          static_cast<UINT>(picture.height), picture.bits, bmi, DIB_RGB_COLORS) == 0) {
      *error = failed("copying the picture to the page failed");
      return false;
    }
    return true;
  }
  if (StretchDIBits(dc, at.left, at.top, w, h, 0, 0, picture.width, picture.height, picture.bits, bmi,
                    DIB_RGB_COLORS, SRCCOPY) == 0) {
    *error = failed("stretching the picture onto the page failed");
    return false;
  }
  return true;
}

bool place_image(const MonoImage& image, POINTL at, HDC dc, std::string* error) {
  // Right and bottom are exclusive, so the rectangle has the image's own size and place_picture
  // takes the same-size copy.
  const RECTL rect{at.x, at.y, at.x + image.width, at.y + image.height};
  return place_picture(view_of(image), rect, dc, error);
}
