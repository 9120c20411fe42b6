// Text on a band of an A4 page at 600 dpi (4960 pixels wide, 512 rows):
// realising a font, building a line's string object, and EngTextOut
// drawing it onto one bit and onto eight; glyphs per second as the rate.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/brush_control.h"
#include "engine/font_realize.h"
#include "engine/strobj_control.h"
#include "engine/winddi.h"

namespace {

constexpr LONG kBandWidth = 4960;
constexpr LONG kBandHeight = 512;
const std::u16string kLine =
    u"The quick brown fox jumps over the lazy dog, 0123456789 times; PACK MY BOX WITH FIVE DOZEN.";

LOGFONTW arial(LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  const std::u16string face = u"Arial";
  for (size_t i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

KlTextRun line_at(POINTL origin) {
  KlTextRun run;
  run.text = kLine.data();
  run.count = static_cast<ULONG>(kLine.size());
  run.origin = origin;
  return run;
}

void BM_RealizeFont(benchmark::State& state) {
  KlFontDevice device;
  for (auto _ : state) {
    KlFont* font = kl_font_realize(arial(-83), device);
    benchmark::DoNotOptimize(font);
    kl_font_release(font);
  }
}
BENCHMARK(BM_RealizeFont);

void BM_BuildString(benchmark::State& state) {
  KlFont* font = kl_font_realize(arial(-83), KlFontDevice{});
  for (auto _ : state) {
    STROBJ* so = kl_engine_create_strobj(font, line_at({100, 300}));
    benchmark::DoNotOptimize(so);
    kl_engine_delete_strobj(so);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
  kl_font_release(font);
}
BENCHMARK(BM_BuildString);

// Argument: bits per pixel of the band. A 10-point line (em 83 pixels).
void BM_TextOut(benchmark::State& state) {
  ULONG format = state.range(0) == 1 ? BMF_1BPP : BMF_8BPP;
  auto hsurf = reinterpret_cast<HSURF>(EngCreateBitmap({kBandWidth, kBandHeight}, 0, format, 0, nullptr));
  SURFOBJ* band = EngLockSurface(hsurf);
  KlFont* font = kl_font_realize(arial(-83), KlFontDevice{});
  STROBJ* so = kl_engine_create_strobj(font, line_at({100, 300}));
  BRUSHOBJ* fore = kl_engine_create_solid_brush(1, 0);
  POINTL org{0, 0};
  for (auto _ : state)
    benchmark::DoNotOptimize(EngTextOut(band, so, kl_font_object(font), nullptr, nullptr, nullptr, fore,
                                        nullptr, &org, 0x0D0D));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kLine.size()));
  kl_engine_delete_brush(fore);
  kl_engine_delete_strobj(so);
  kl_font_release(font);
  EngUnlockSurface(band);
  EngDeleteSurface(hsurf);
}
BENCHMARK(BM_TextOut)->Arg(1)->Arg(8);

}  // namespace
