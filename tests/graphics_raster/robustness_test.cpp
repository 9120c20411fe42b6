// Every method over pseudo-random bands and parameters (widths, offsets,
// shifts, strips, turned pages, 1200 x 600, small work areas): under the
// sanitizers nothing reads or writes out of bounds, and every band is
// left white.
#include <gtest/gtest.h>

#include <random>

#include "raster/block_transfer.h"
#include "raster/hbp_raster.h"
#include "raster/method_1028.h"
#include "raster/row_method.h"
#include "raster/word_rows.h"
#include "raster_test_support.h"

namespace {

using namespace raster_test;

TEST(RasterRobustness, RandomBandsAndParameters) {
  // The fixed seed makes all 300 cases repeat from run to run, so the case number printed on
  // failure names the same band and parameters again.
  std::mt19937 rng(99);
  const LONG resolutions[] = {150, 300, 600, 1200};
  // i % 5 picks the method below, so each of the five methods runs 60 times, each time on a new
  // random band.
  for (int i = 0; i < 300; ++i) {
    const LONG width = 1 + static_cast<LONG>(rng() % 900);
    const LONG rows = 1 + static_cast<LONG>(rng() % 300);
    TestBand t(width, rows);
    // About one byte in three gets a random value and the rest stay 0xFF, so bands mix white
    // stretches with noise.
    for (auto& byte : t.bits) byte = rng() % 3 == 0 ? static_cast<BYTE>(rng()) : 0xFF;
    RasterParams p = portrait(resolutions[rng() % 4]);
    p.landscape = rng() % 3 == 0;
    p.turned = rng() % 4 == 0;
    // Only 1200-dpi pages may get the 600 half resolution; every other page keeps 0.
    p.halfResolution = p.resolution == 1200 && rng() % 2 ? 600 : 0;
    p.deviceCaps = rng() % 2 ? DCAPS_PAIRED_ROWS : 0;
    p.printerCaps = static_cast<DWORD>(rng());
    p.paperCode = rng() % 5 == 0 ? kPaperA5LongEdge : 9;
    // Offsets run from -500 to 2499, so some bands begin before the imageable edge.
    p.imageableLeft = static_cast<LONG>(rng() % 3000) - 500;
    p.imageableTop = static_cast<LONG>(rng() % 3000) - 500;
    p.printerOffset = static_cast<LONG>(rng() % 400);
    p.paperWidthMicrons = 150000 + static_cast<LONG>(rng() % 300000);
    p.leadingPixels = p.landscape ? static_cast<LONG>(rng() % 8) : 0;
    p.trailingPixels = p.landscape ? static_cast<LONG>(rng() % 40) : 0;
    p.rowPosition = static_cast<LONG>(rng() % 20000);
    p.pageExtent = static_cast<LONG>(rng() % 20000);
    p.columnPosition = static_cast<LONG>(rng() % 20000);
    p.firstBand = rng() % 2;
    p.lastBand = rng() % 2;
    TestWork work;
    // About one case in four shrinks the seed area to 64 to 263 bytes.
    if (rng() % 4 == 0) work.work.seedSize = 64 + rng() % 200;  // too small for some rows
    Sink sink;
    RasterState s = fresh_state();
    switch (i % 5) {
      case 0: row_method(&sink.writer, &s, p, work.work, &t.band); break;
      case 1: block_transfer(&sink.writer, &s, p, work.work, &t.band); break;
      case 2: method_1028(&sink.writer, &s, p, work.work, &t.band); break;
      case 3: hbp_raster(&sink.writer, &s, p, HbpPage{1, 2, 1}, work.work, &t.band); break;
      case 4: word_row_method(&sink.writer, &s, p, work.work, &t.band); break;
    }
    // Whatever a method sent, it must have whitened every byte of the band's rows.
    ASSERT_TRUE(t.all_white()) << "case " << i;
  }
}

}  // namespace
