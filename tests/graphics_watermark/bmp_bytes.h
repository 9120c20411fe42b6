// BMP files built in code for the loader's tests: a file header, a
// 40-byte (or longer) info header, a colour table and pixel bytes, every
// field settable so that a test can damage exactly one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BmpFields {
  std::uint32_t headerSize = 40;
  std::int32_t width = 8;
  std::int32_t height = 2;
  std::uint16_t planes = 1;
  std::uint16_t bits = 1;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::int32_t xppm = 0;
  std::int32_t yppm = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t offBits = 0;  // 0: the loader finds the pixels after the table
  std::uint32_t tableEntries = 2;
};

inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The table's entries run from black (index 0) to white (last) in grey.
inline std::vector<std::uint8_t> make_bmp(const BmpFields& f, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> b = {'B', 'M'};
  put32(b, 0);  // file size: not read
  put32(b, 0);
  put32(b, f.offBits);
  put32(b, f.headerSize);
  put32(b, static_cast<std::uint32_t>(f.width));
  put32(b, static_cast<std::uint32_t>(f.height));
  put16(b, f.planes);
  put16(b, f.bits);
  put32(b, f.compression);
  put32(b, f.sizeImage);
  put32(b, static_cast<std::uint32_t>(f.xppm));
  put32(b, static_cast<std::uint32_t>(f.yppm));
  put32(b, f.clrUsed);
  put32(b, 0);
  for (std::uint32_t i = 40; i < f.headerSize; ++i) b.push_back(0);
  for (std::uint32_t i = 0; i < f.tableEntries; ++i) {
    const auto g = static_cast<std::uint8_t>(f.tableEntries > 1 ? i * 255 / (f.tableEntries - 1) : 0);
    b.insert(b.end(), {g, g, g, 0});
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}
