// The grey band's reduction (reduce_grey_band) on an A4 band at 600 dpi:
// time per band for a page that is mostly white with a few grey boxes (the
// white runs skip the matrix) and for a page grey all over (every group
// goes through the matrix).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "band/grey_conversion.h"
#include "engine/eng_surface.h"
#include "pdev/driver_pdev.h"

namespace {

constexpr LONG kWidth = 4960;
constexpr LONG kHeight = 7016;

struct Band {
  explicit Band(ULONG format) {
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({kWidth, kHeight}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(handle);
  }
  ~Band() {
    EngUnlockSurface(so);
    EngDeleteSurface(handle);
  }
  BYTE* row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(y) * so->lDelta; }
  HSURF handle;
  SURFOBJ* so;
};

void reduce(benchmark::State& state, bool greyAllOver) {
  auto pdev = std::make_unique<DriverPdev>();
  pdev->settings.dm.dmPrintQuality = 600;
  Band grey(BMF_8BPP);
  Band mono(BMF_1BPP);
  if (!grey.so || !mono.so) {
    state.SkipWithError("no band");
    return;
  }
  for (LONG y = 0; y < kHeight; ++y) {
    BYTE* r = grey.row(y);
    std::memset(r, greyAllOver ? 160 : 255, kWidth);
    if (!greyAllOver && y % 600 < 200) std::memset(r + 600, static_cast<int>(y % 256), 1200);
  }
  for (auto _ : state) benchmark::DoNotOptimize(reduce_grey_band(pdev.get(), grey.so, mono.so));
}

void BM_MostlyWhite(benchmark::State& state) { reduce(state, false); }
void BM_GreyAllOver(benchmark::State& state) { reduce(state, true); }

BENCHMARK(BM_MostlyWhite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyAllOver)->Unit(benchmark::kMillisecond);

}  // namespace
