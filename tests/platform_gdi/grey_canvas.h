// An 8-bit grey DIB section selected into a memory DC, for tests that
// look at what GDI drew pixel by pixel.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "gdi/gdi.h"

// An 8-bit grey DIB section selected into a memory DC, all white.
struct GreyCanvas {
  GreyCanvas(LONG w, LONG h) : width(w), height(h) {
    std::vector<BYTE> buf(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<BITMAPINFO*>(buf.data());
    bmi->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    auto* table = reinterpret_cast<RGBQUAD*>(buf.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    stride = (w + 3) / 4 * 4;
    if (bits) std::memset(bits, 0xFF, static_cast<size_t>(stride * h));
    old = SelectObject(dc, bitmap);
  }
  ~GreyCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  BYTE at(LONG x, LONG y) const { return bits[y * stride + x]; }
  // "#" for black, "." for white, one row per string.
  std::vector<std::string> picture() const {
    std::vector<std::string> rows;
    for (LONG y = 0; y < height; ++y) {
      std::string r;
      for (LONG x = 0; x < width; ++x) r += at(x, y) == 0 ? '#' : at(x, y) == 0xFF ? '.' : '?';
      rows.push_back(r);
    }
    return rows;
  }
  LONG width, height, stride = 0;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old = nullptr;
  BYTE* bits = nullptr;
};
