// Pages per second the reader decodes. The pages are synthetic A4 pages at
// 600 dpi, sent the way a row-method driver sends them (methods 0, 2 and 9,
// white rows skipped by cursor moves) by the tests' encoders for the public
// methods: a text-like page, a halftone page, a mixed page and a blank one.
// When the driver prints, its own output for the benchmark pages joins them.
#include <benchmark/benchmark.h>

#include <random>

#include "reader/job_reader.h"
#include "test_streams.h"

namespace {

using kl::reader::test::add;
using kl::reader::test::add_data;
using kl::reader::test::Bytes;
using kl::reader::test::esc;

constexpr int kWidth = 4960, kHeight = 7014;  // A4 at 600 dpi
constexpr std::size_t kStride = kWidth / 8;

enum class Kind { Text, Halftone, Mixed, Blank };

bool dot(Kind kind, int x, int y, std::mt19937& rng) {
  const bool text = (y % 100) < 60 && (x % 40) < 28 && (rng() % 3) == 0;
  const bool halftone = ((x / 2 + y / 2) % 3) == 0;
  switch (kind) {
    case Kind::Text: return text;
    case Kind::Halftone: return halftone;
    case Kind::Mixed: return y < kHeight / 2 ? text : halftone && x > kWidth / 4 && x < 3 * kWidth / 4;
    case Kind::Blank: return false;
  }
  return false;
}

Bytes make_page(Kind kind) {
  std::mt19937 rng(7);
  Bytes b;
  add(b, esc("%-12345X") + "@PJL SET RESOLUTION=600\n@PJL ENTER LANGUAGE=PCL\n" + esc("&u600D") + esc("*t600R") +
             esc("&l26A") + esc("*p0x0Y"));
  Bytes seed;
  bool open = false;
  int white = 0;
  for (int y = 0; y < kHeight; ++y) {
    Bytes row(kStride, 0);
    for (int x = 0; x < kWidth; ++x)
      if (dot(kind, x, y, rng)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    while (!row.empty() && row.back() == 0) row.pop_back();
    if (row.empty()) {
      ++white;
      continue;
    }
    if (white > 0) {
      if (open) add(b, esc("*rB"));
      open = false;
      add(b, esc("*p+" + std::to_string(white) + "Y"));
      white = 0;
    }
    if (!open) {
      add(b, esc("*r1A"));
      open = true;
      add_data(b, "*b2m", 'W', kl::reader::test::encode_packbits(row));
    } else {
      add_data(b, "*b9m", 'W', kl::reader::test::encode_delta(seed, row));
    }
    seed = row;
  }
  if (open) add(b, esc("*rB"));
  add(b, "\f");
  add(b, esc("E"));
  add(b, esc("%-12345X"));
  return b;
}

void decode(benchmark::State& state, Kind kind) {
  const Bytes page = make_page(kind);
  for (auto _ : state) {
    auto pages = kl::reader::decode_pages(page);
    benchmark::DoNotOptimize(pages.data());
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["stream bytes"] = static_cast<double>(page.size());
}

BENCHMARK_CAPTURE(decode, text, Kind::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, halftone, Kind::Halftone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, blank, Kind::Blank)->Unit(benchmark::kMillisecond);

}  // namespace
