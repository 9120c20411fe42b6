// Pages per second the reader decodes. The pages are sent the way a
// row-method driver sends them (methods 0, 2 and 9, white rows skipped by
// cursor moves) by the tests' encoders for the public methods: the four
// benchmark A4 pages of bench/pages at 600 and 1200 dpi (skipped, saying
// so, when they have not been made), and synthetic A4 pages at 600 dpi (a
// text-like page, a halftone page, a mixed page and a blank one). A job
// file named by $KL_BENCH_JOB (the driver's own output, say) is decoded
// whole as well.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "pages/bench_pages.h"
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

// One page at `dpi` whose rows (`row_bytes` each, bit 1 black) `fill`
// writes in order from the top.
Bytes encode_page(int dpi, int height, std::size_t row_bytes, const std::function<void(int, Bytes&)>& fill) {
  const std::string d = std::to_string(dpi);
  Bytes b;
  add(b, esc("%-12345X") + "@PJL SET RESOLUTION=" + d + "\n@PJL ENTER LANGUAGE=PCL\n" + esc("&u" + d + "D") +
             esc("*t" + d + "R") + esc("&l26A") + esc("*p0x0Y"));
  Bytes seed;
  bool open = false;
  int white = 0;
  for (int y = 0; y < height; ++y) {
    Bytes row(row_bytes, 0);
    fill(y, row);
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

Bytes make_page(Kind kind) {
  std::mt19937 rng(7);
  return encode_page(600, kHeight, kStride, [&](int y, Bytes& row) {
    for (int x = 0; x < kWidth; ++x)
      if (dot(kind, x, y, rng)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  });
}

Bytes make_page(const kl::bench::PbmPage& page, int dpi) {
  const std::size_t n = page.row_bytes();
  const int tail = page.width % 8;
  return encode_page(dpi, page.height, n, [&](int y, Bytes& row) {
    std::memcpy(row.data(), page.bits.data() + static_cast<std::size_t>(y) * n, n);
    if (tail != 0) row[n - 1] &= static_cast<std::uint8_t>(0xFF << (8 - tail));  // pad bits are not pixels
  });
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

// The benchmark pages: range(0) the page, range(1) the resolution.
void decode_bench_page(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const int dpi = static_cast<int>(state.range(1));
  const kl::bench::PbmPage* pbm = kl::bench::bench_page(which, dpi);
  if (pbm == nullptr) {
    state.SkipWithError(kl::bench::missing_page_message(which, dpi).c_str());
    return;
  }
  const Bytes page = make_page(*pbm, dpi);
  for (auto _ : state) {
    auto pages = kl::reader::decode_pages(page);
    benchmark::DoNotOptimize(pages.data());
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["stream bytes"] = static_cast<double>(page.size());
  state.SetLabel(std::string(kl::bench::kPageNames[which]) + " " + std::to_string(dpi) + " dpi");
}

// A whole job file, every page decoded to a bitmap.
void decode_job(benchmark::State& state) {
  const char* path = std::getenv("KL_BENCH_JOB");
  if (path == nullptr || path[0] == '\0') {
    state.SkipWithError("KL_BENCH_JOB is not set: name a job file to decode (bench/compare-pbmtolj.sh does)");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  const Bytes job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    state.SkipWithError((std::string("cannot read ") + path).c_str());
    return;
  }
  std::size_t count = 0;
  for (auto _ : state) {
    auto pages = kl::reader::decode_pages(job);
    count = pages.size();
    benchmark::DoNotOptimize(pages.data());
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(count);
  state.counters["stream bytes"] = static_cast<double>(job.size());
}

BENCHMARK(decode_bench_page)->ArgsProduct({{0, 1, 2, 3}, {600, 1200}})->Unit(benchmark::kMillisecond);
BENCHMARK(decode_job)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, text, Kind::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, halftone, Kind::Halftone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, mixed, Kind::Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode, blank, Kind::Blank)->Unit(benchmark::kMillisecond);

}  // namespace
