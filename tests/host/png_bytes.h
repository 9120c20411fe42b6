// PNG files written byte by byte for the decoding tests: any colour type
// and bit depth, with PLTE, tRNS and pHYs chunks when asked, and no chunk
// the test did not ask for (no gAMA, unlike libpng's own writer).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PngFile {
  PngFile(std::uint32_t w, std::uint32_t h, std::uint8_t bits, std::uint8_t type, std::vector<std::uint8_t> samples,
          std::vector<std::uint8_t> plte = {}, std::vector<std::uint8_t> trns = {})
      : width(w), height(h), depth(bits), colour(type), rows(std::move(samples)), palette(std::move(plte)),
        alpha(std::move(trns)) {}

  std::uint32_t width = 1, height = 1;
  std::uint8_t depth = 8;    // bits per sample
  std::uint8_t colour = 0;   // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  std::vector<std::uint8_t> rows;     // unfiltered sample bytes, row after row
  std::vector<std::uint8_t> palette;  // PLTE: r, g, b per entry
  std::vector<std::uint8_t> alpha;    // tRNS
  std::uint32_t per_metre = 0;        // pHYs in pixels per metre, both axes; 0: none
};

inline void put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<std::uint8_t>(v >> s));
}

inline void put_chunk(std::vector<std::uint8_t>* out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out->data() + start, static_cast<uInt>(out->size() - start))));
}

inline std::vector<std::uint8_t> png_bytes(const PngFile& s) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(&ihdr, s.width);
  put32(&ihdr, s.height);
  ihdr.insert(ihdr.end(), {s.depth, s.colour, 0, 0, 0});
  put_chunk(&out, "IHDR", ihdr);
  if (s.per_metre) {
    std::vector<std::uint8_t> phys;
    put32(&phys, s.per_metre);
    put32(&phys, s.per_metre);
    phys.push_back(1);
    put_chunk(&out, "pHYs", phys);
  }
  if (!s.palette.empty()) put_chunk(&out, "PLTE", s.palette);
  if (!s.alpha.empty()) put_chunk(&out, "tRNS", s.alpha);
  // Each row behind filter byte 0.
  const std::size_t row = s.height ? s.rows.size() / s.height : 0;
  std::vector<std::uint8_t> filtered;
  for (std::uint32_t y = 0; y < s.height; ++y) {
    filtered.push_back(0);
    filtered.insert(filtered.end(), s.rows.begin() + static_cast<std::ptrdiff_t>(y * row),
                    s.rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
  }
  uLongf size = compressBound(static_cast<uLong>(filtered.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()));
  packed.resize(size);
  put_chunk(&out, "IDAT", packed);
  put_chunk(&out, "IEND", {});
  return out;
}
