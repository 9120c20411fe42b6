// EngBitBlt source copies and EngStretchBlt halftoning on a band of an A4
// page at 600 dpi (4960 pixels wide, 512 rows): time per band, and pixels
// per second as the rate.
#include <benchmark/benchmark.h>

#include "engine/winddi.h"

namespace {

constexpr LONG kBandWidth = 4960;
constexpr LONG kBandHeight = 512;

struct Band {
  Band(LONG cx, LONG cy, ULONG format) {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, 0, nullptr));
    so = EngLockSurface(hsurf);
  }
  ~Band() {
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  HSURF hsurf;
  SURFOBJ* so;
};

// A grey ramp across the band, the hardest case for the dither.
void fill_grey(SURFOBJ* so) {
  for (LONG y = 0; y < so->sizlBitmap.cy; ++y) {
    BYTE* row = static_cast<BYTE*>(so->pvScan0) + static_cast<LONG_PTR>(y) * so->lDelta;
    for (LONG x = 0; x < so->sizlBitmap.cx; ++x)
      row[x] = static_cast<BYTE>(x * 255 / (so->sizlBitmap.cx - 1));
  }
}

// Arguments: bits per pixel, and the target's offset in pixels (an
// offset that is not a whole byte forces the shifting copy).
void BM_SrcCopy(benchmark::State& state) {
  ULONG format = state.range(0) == 1 ? BMF_1BPP : BMF_8BPP;
  LONG offset = static_cast<LONG>(state.range(1));
  Band src(kBandWidth, kBandHeight, format), dst(kBandWidth, kBandHeight, format);
  RECTL rect{offset, 0, kBandWidth, kBandHeight};
  POINTL at{0, 0};
  for (auto _ : state)
    benchmark::DoNotOptimize(EngBitBlt(dst.so, src.so, nullptr, nullptr, nullptr, &rect, &at,
                                       nullptr, nullptr, nullptr, 0xCCCC));
  state.SetItemsProcessed(state.iterations() * (kBandWidth - offset) * kBandHeight);
}
BENCHMARK(BM_SrcCopy)->Args({1, 0})->Args({1, 3})->Args({8, 0});

// Argument: the source's resolution divisor (1: same size, 2: a 300-dpi
// grey band enlarged onto the 600-dpi page).
void BM_HalftoneGreyTo1bpp(benchmark::State& state) {
  LONG divisor = static_cast<LONG>(state.range(0));
  Band src(kBandWidth / divisor, kBandHeight / divisor, BMF_8BPP);
  Band dst(kBandWidth, kBandHeight, BMF_1BPP);
  fill_grey(src.so);
  RECTL to{0, 0, kBandWidth, kBandHeight};
  RECTL from{0, 0, kBandWidth / divisor, kBandHeight / divisor};
  POINTL origin{0, 0};
  for (auto _ : state)
    benchmark::DoNotOptimize(EngStretchBlt(dst.so, src.so, nullptr, nullptr, nullptr, nullptr,
                                           &origin, &to, &from, nullptr, HALFTONE));
  state.SetItemsProcessed(state.iterations() * kBandWidth * kBandHeight);
}
BENCHMARK(BM_HalftoneGreyTo1bpp)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
