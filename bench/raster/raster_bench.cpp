// Each raster method on the four benchmark A4 pages (text, a form with grey
// fills, a halftoned photograph, line art) at 600 and 1200 dpi, and read as
// a landscape strip at 600 dpi, sent as one band: time per page, and bytes
// per page as a counter. The pages come from bench/pages/make-pages.sh;
// without them the 600-dpi runs use synthetic pages of the same four kinds
// (labelled so) and the 1200-dpi runs skip.
// Each iteration copies the drawn page into the band first (the methods
// leave it white); the copy is part of the time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pages/bench_pages.h"
#include "pages/synthetic_pages.h"
#include "raster/block_transfer.h"
#include "raster/hbp_raster.h"
#include "raster/method_1028.h"
#include "raster/row_method.h"
#include "raster/word_rows.h"

namespace {

using Page = kl::bench::SurfacePage;

// A rendered page turned into a band surface: inverted, rows padded white.
Page from_pbm(const kl::bench::PbmPage& pbm) {
  Page p;
  p.width = pbm.width;
  p.height = pbm.height;
  p.stride = (p.width + 31) / 32 * 4;
  p.bits.assign(static_cast<std::size_t>(p.stride * p.height), 0xFF);
  p.synthetic = false;
  const std::size_t row = pbm.row_bytes();
  for (LONG y = 0; y < p.height; ++y) {
    const BYTE* in = pbm.bits.data() + static_cast<std::size_t>(y) * row;
    BYTE* out = p.bits.data() + static_cast<std::size_t>(y * p.stride);
    for (std::size_t i = 0; i < row; ++i) out[i] = static_cast<BYTE>(~in[i]);
    if (p.width % 8 != 0) out[row - 1] |= static_cast<BYTE>(0xFF >> (p.width % 8));
  }
  return p;
}

// The rendered page, else at 600 dpi the synthetic one; nullptr otherwise.
const Page* page(int which, int dpi) {
  static std::map<std::pair<int, int>, Page> pages;
  auto it = pages.find({which, dpi});
  if (it != pages.end()) return &it->second;
  if (const kl::bench::PbmPage* pbm = kl::bench::bench_page(which, dpi)) {
    return &pages.emplace(std::make_pair(which, dpi), from_pbm(*pbm)).first->second;
  }
  return dpi == 600 ? &kl::bench::synthetic_page(which) : nullptr;
}

BOOL count_only(void*, const void*, DWORD) { return TRUE; }

enum Method { kRow, kAdvanced, k1028, kHbp, kWordRows };

void run_method(benchmark::State& state, Method method, bool landscape = false) {
  const int which = static_cast<int>(state.range(0));
  const int dpi = static_cast<int>(state.range(1));
  const Page* found = page(which, dpi);
  if (found == nullptr) {
    state.SkipWithError(kl::bench::missing_page_message(which, dpi).c_str());
    return;
  }
  const Page& drawn = *found;
  std::vector<BYTE> bits(drawn.bits.size());
  std::vector<BYTE> buffer(kRasterRowsOffset + 65536);
  std::vector<BYTE> seed(4096);
  RasterWork work{buffer.data(), kRasterOutArea, seed.data(), 4096,
                  buffer.data() + kRasterRowsOffset, 65536};
  RasterParams p{};
  p.resolution = dpi;
  p.printQuality = dpi;
  p.firstBand = 1;
  p.lastBand = 1;
  p.imageableLeft = 100 * dpi / 600;
  p.imageableTop = 300 * dpi / 600;
  p.paperWidthMicrons = 210000;
  p.landscape = landscape ? 1 : 0;  // the page read as one strip, byte column by column
  DWORD bytes = 0;
  for (auto _ : state) {
    std::memcpy(bits.data(), drawn.bits.data(), bits.size());
    RasterBand band{bits.data(), drawn.stride, (drawn.width + 7) / 8, drawn.width, drawn.height};
    RasterWriter w{nullptr, count_only, 0, FALSE};
    RasterState s{};
    raster_state_reset_page(&s);
    switch (method) {
      case kRow: row_method(&w, &s, p, work, &band); break;
      case kAdvanced: block_transfer(&w, &s, p, work, &band); break;
      case k1028: method_1028(&w, &s, p, work, &band); break;
      case kHbp: hbp_raster(&w, &s, p, HbpPage{2, 0, 1}, work, &band); break;
      case kWordRows: word_row_method(&w, &s, p, work, &band); break;
    }
    bytes = w.written;
    benchmark::DoNotOptimize(bits.data());
  }
  state.counters["bytes_per_page"] = bytes;
  state.SetLabel(std::string(drawn.synthetic ? "synthetic " : "") + kl::bench::kPageNames[which] + " " +
                 std::to_string(dpi) + " dpi" + (landscape ? " landscape" : ""));
}

void BM_RowMethod(benchmark::State& s) { run_method(s, kRow); }
void BM_Method1030(benchmark::State& s) { run_method(s, kAdvanced); }
void BM_Method1028(benchmark::State& s) { run_method(s, k1028); }
void BM_HbpRaster(benchmark::State& s) { run_method(s, kHbp); }
void BM_WordRows1027(benchmark::State& s) { run_method(s, kWordRows); }
void BM_RowMethodLandscape(benchmark::State& s) { run_method(s, kRow, true); }
void BM_Method1030Landscape(benchmark::State& s) { run_method(s, kAdvanced, true); }
void BM_Method1028Landscape(benchmark::State& s) { run_method(s, k1028, true); }
void BM_HbpRasterLandscape(benchmark::State& s) { run_method(s, kHbp, true); }
void BM_WordRows1027Landscape(benchmark::State& s) { run_method(s, kWordRows, true); }

BENCHMARK(BM_RowMethod)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Method1030)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Method1028)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HbpRaster)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordRows1027)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
// Landscape pages: the transposition of byte columns comes first.
BENCHMARK(BM_RowMethodLandscape)->ArgsProduct({{0, 1, 2, 3}, {600}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Method1030Landscape)->ArgsProduct({{0, 1, 2, 3}, {600}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Method1028Landscape)->ArgsProduct({{0, 1, 2, 3}, {600}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HbpRasterLandscape)->ArgsProduct({{0, 1, 2, 3}, {600}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordRows1027Landscape)->ArgsProduct({{0, 1, 2, 3}, {600}})->Unit(benchmark::kMillisecond);

}  // namespace
