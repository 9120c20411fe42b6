// Fixtures of the raster tests: a byte sink behind a RasterWriter, bands
// given as black pixels, work areas, and job framing for the reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "raster/raster_state.h"
#include "raster/raster_writer.h"

namespace raster_test {

using Bytes = std::vector<std::uint8_t>;

inline BOOL sink_write(void* context, const void* bytes, DWORD length) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  out->insert(out->end(), p, p + length);
  return TRUE;
}

struct Sink {
  Bytes bytes;
  RasterWriter writer{&bytes, sink_write, 0, FALSE};
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

inline Bytes b(std::initializer_list<int> v) {
  Bytes out;
  for (int x : v) out.push_back(static_cast<std::uint8_t>(x));
  return out;
}

inline void add(Bytes& to, const std::string& s) { to.insert(to.end(), s.begin(), s.end()); }
inline void add(Bytes& to, const Bytes& s) { to.insert(to.end(), s.begin(), s.end()); }

// A band as drawn (set bits white) made from black pixel rows.
struct TestBand {
  std::vector<std::uint8_t> bits;
  RasterBand band{};

  TestBand(LONG widthPixels, LONG rows, LONG stride = 0) {
    const LONG widthBytes = (widthPixels + 7) / 8;
    if (stride == 0) stride = (widthBytes + 3) / 4 * 4;
    bits.assign(static_cast<std::size_t>(stride * rows), 0xFF);
    band = RasterBand{bits.data(), stride, widthBytes, widthPixels, rows};
  }
  // Sets row y's bytes from `black` (1 bits black), starting at byte x.
  void set(LONG y, const Bytes& black, LONG x = 0) {
    for (std::size_t i = 0; i < black.size(); ++i) {
      bits[static_cast<std::size_t>(y * band.stride + x) + i] = static_cast<std::uint8_t>(~black[i]);
    }
  }
  void set_black(LONG x, LONG y) {
    bits[static_cast<std::size_t>(y * band.stride + x / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  }
  bool all_white() const {
    for (LONG y = 0; y < band.rows; ++y) {
      for (LONG i = 0; i < band.widthBytes; ++i) {
        if (bits[static_cast<std::size_t>(y * band.stride + i)] != 0xFF) return false;
      }
    }
    return true;
  }
};

// Work areas laid out as in the driver's raster work buffer, with room
// for the widest rows the tests use.
struct TestWork {
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kRasterRowsOffset + 16384);
  RasterWork work{buffer.data(),
                  kRasterOutArea,
                  buffer.data() + kRasterSeedOffset,
                  kRasterRowsOffset - kRasterSeedOffset,
                  buffer.data() + kRasterRowsOffset,
                  16384};
};

inline RasterParams portrait(LONG resolution) {
  RasterParams p{};
  p.resolution = resolution;
  p.printQuality = resolution;
  p.firstBand = 1;
  p.lastBand = 1;
  return p;
}

inline RasterState fresh_state() {
  RasterState s;
  raster_state_reset_page(&s);
  return s;
}

inline std::string esc(const std::string& s) { return "\x1b" + s; }

// A PCL job prefix for the reader: PJL resolution and language, the
// unit and raster resolution.
inline Bytes pcl_job(int dpi, const std::string& extraPjl = "") {
  Bytes out;
  add(out, esc("%-12345X") + "@PJL SET RESOLUTION=" + std::to_string(dpi) + "\n" + extraPjl +
               "@PJL ENTER LANGUAGE=PCL\n" + esc("&u" + std::to_string(dpi) + "D") +
               esc("*t" + std::to_string(dpi) + "R"));
  return out;
}

// An encoder's run: where it writes, its work areas and the state it
// carries from band to band.
struct Encoding {
  Sink sink;
  TestWork work;
  RasterState s = fresh_state();
};

// A whole one-page job around encoded raster: the job prefix at `dpi`, the
// raster, and the form feed that ends the page.
inline Bytes one_page_job(int dpi, const Bytes& raster) {
  Bytes job = pcl_job(dpi);
  add(job, raster);
  add(job, std::string("\f"));
  return job;
}

}  // namespace raster_test
