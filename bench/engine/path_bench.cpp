// Path drawing on a band of an A4 page at 600 dpi (4960 x 512, 8 bits):
// a disc of curves filled by each rule, cosmetic lines fanned across the
// band, and a wide zigzag with miter joins. Time per band.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/brush_control.h"
#include "engine/winddi.h"

namespace {

constexpr LONG kBandWidth = 4960;
constexpr LONG kBandHeight = 512;

// Holds the band surface, a solid brush and one path; each benchmark builds its path once, before
// its loop, so the timed loop measures only the fill or stroke, and the destructor releases them
// in reverse order of creation.
struct Band {
  Band() {
    hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({kBandWidth, kBandHeight}, 0, BMF_8BPP, 0, nullptr));
    so = EngLockSurface(hsurf);
    brush = kl_engine_create_solid_brush(0, 0);
    path = EngCreatePath();
  }
  ~Band() {
    EngDeletePath(path);
    kl_engine_delete_brush(brush);
    EngUnlockSurface(so);
    EngDeleteSurface(hsurf);
  }
  HSURF hsurf;
  SURFOBJ* so;
  BRUSHOBJ* brush;
  PATHOBJ* path;
};

// Turns whole pixels into the DDI's 28.4 fixed-point coordinates by multiplying by 16: fx(256, 0)
// gives {4096, 0}.
POINTFIX fx(LONG x, LONG y) { return {x * 16, y * 16}; }

// Argument: the fill mode.
void BM_FillDisc(benchmark::State& state) {
  Band band;
  // The centre at 256 puts the disc in the middle of the 512 rows, and r = 250 leaves 6 rows above
  // and below; each quarter is one cubic curve whose control points sit k = 138 (0.5523 × 250 =
  // 138.1) from its ends.
  const LONG c = 256, r = 250, k = 138;  // k = 0.5523 r
  // Twelve points make four curves of two control points and an end each, the last ending at (c +
  // r, c), where the figure starts.
  POINTFIX curves[] = {fx(c + r, c + k), fx(c + k, c + r), fx(c, c + r), fx(c - k, c + r),
                       fx(c - r, c + k), fx(c - r, c),     fx(c - r, c - k), fx(c - k, c - r),
                       fx(c, c - r),     fx(c + k, c - r), fx(c + r, c - k), fx(c + r, c)};
  PATHOBJ_bMoveTo(band.path, fx(c + r, c));
  PATHOBJ_bPolyBezierTo(band.path, curves, 12);
  PATHOBJ_bCloseFigure(band.path);
  for (auto _ : state)
    benchmark::DoNotOptimize(EngFillPath(band.so, band.path, nullptr, band.brush, nullptr, 0x0D0D,
                                         static_cast<FLONG>(state.range(0))));
}
BENCHMARK(BM_FillDisc)->Arg(FP_ALTERNATEMODE)->Arg(FP_WINDINGMODE);

void BM_CosmeticFan(benchmark::State& state) {
  Band band;
  // A step of 40 gives 124 lines, each from (x, 0) to (4959 - x, 511), so all of them cross near
  // the middle of the band.
  for (LONG x = 0; x < kBandWidth; x += 40) {
    POINTFIX to = fx(kBandWidth - 1 - x, kBandHeight - 1);
    PATHOBJ_bMoveTo(band.path, fx(x, 0));
    PATHOBJ_bPolyLineTo(band.path, &to, 1);
  }
  LINEATTRS la{};
  for (auto _ : state)
    benchmark::DoNotOptimize(EngStrokePath(band.so, band.path, nullptr, nullptr, band.brush, nullptr,
                                           &la, 0x0D0D));
}
BENCHMARK(BM_CosmeticFan);

// The points run x = 100, 300, ... 4700 (24 of them), with y 400 where x / 200 is even and 100
// where it is odd; each segment rises or falls 300 over 200, so the joins meet at about 67 degrees
// and a miter reaches about 1.8 widths, within the limit of 10.
void BM_WideZigzag(benchmark::State& state) {
  Band band;
  std::vector<POINTFIX> points;
  for (LONG x = 100; x < kBandWidth - 100; x += 200) points.push_back(fx(x, (x / 200) % 2 ? 100 : 400));
  PATHOBJ_bMoveTo(band.path, fx(20, 250));
  PATHOBJ_bPolyLineTo(band.path, points.data(), static_cast<ULONG>(points.size()));
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = 24;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_ROUND;
  la.eMiterLimit = 10;
  for (auto _ : state)
    benchmark::DoNotOptimize(EngStrokePath(band.so, band.path, nullptr, nullptr, band.brush, nullptr,
                                           &la, 0x0D0D));
}
BENCHMARK(BM_WideZigzag);

}  // namespace
