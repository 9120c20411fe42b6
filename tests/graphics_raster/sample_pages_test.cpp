// Each raster method on the four benchmark page kinds (text, a form with
// grey fills, a halftoned picture, line art; A4 width at 600 dpi, the top
// 2400 rows to keep the run short), sent as one band: upright, and drawn
// on a landscape surface whose strip is turned back onto the sheet. The
// reader must give every page back exactly, wherever the method placed it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "growth_limit_page.h"
#include "pages/synthetic_pages.h"
#include "raster/block_transfer.h"
#include "raster/hbp_raster.h"
#include "raster/method_1028.h"
#include "raster/row_method.h"
#include "raster/word_rows.h"
#include "raster_test_support.h"
#include "reader/job_reader.h"
#include "reader/page_compare.h"

namespace {

using namespace raster_test;

enum class Method { Row, Advanced, Compression1028, Hbp, WordRows };

const char* name_of(Method m) {
  switch (m) {
    case Method::Row: return "row method";
    case Method::Advanced: return "1030";
    case Method::Compression1028: return "1028";
    case Method::Hbp: return "HBP";
    case Method::WordRows: return "1027";
  }
  return "?";
}

constexpr int kRows = 2400;

kl::reader::PageBitmap page_bitmap(const kl::bench::SurfacePage& s) {
  kl::reader::PageBitmap page = kl::reader::PageBitmap::blank(s.width, kRows, 600, 600);
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < s.width; ++x)
      if (!(s.bits[static_cast<std::size_t>(y * s.stride + x / 8)] & (0x80 >> (x % 8)))) page.set_black(x, y);
  return page;
}

// A band surface of `page` (white bits 1, rows DWORD-aligned).
struct Surface {
  int width, height, stride;
  std::vector<std::uint8_t> bits;
};

Surface surface_of(const kl::reader::PageBitmap& page) {
  Surface s{page.width, page.height, (page.width + 31) / 32 * 4, {}};
  s.bits.assign(static_cast<std::size_t>(s.stride) * static_cast<std::size_t>(s.height), 0xFF);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.black(x, y)) s.bits[static_cast<std::size_t>(y * s.stride + x / 8)] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
  return s;
}

Bytes encode(Method m, const Surface& s, bool landscape) {
  std::vector<std::uint8_t> bits = s.bits;
  RasterBand band{bits.data(), s.stride, (s.width + 7) / 8, s.width, s.height};
  std::vector<std::uint8_t> buffer(kRasterRowsOffset + 65536);
  RasterWork work{buffer.data(), kRasterOutArea, buffer.data() + kRasterSeedOffset,
                  kRasterRowsOffset - kRasterSeedOffset, buffer.data() + kRasterRowsOffset, 65536};
  RasterParams p = portrait(600);
  p.landscape = landscape ? 1 : 0;
  p.imageableLeft = 100;
  p.imageableTop = 300;
  p.imageableRightMargin = 300;
  p.paperWidthMicrons = 210000;
  p.pageExtent = s.width;
  p.columnPosition = s.width;
  Sink sink;
  RasterState st = fresh_state();
  switch (m) {
    case Method::Row: row_method(&sink.writer, &st, p, work, &band); break;
    case Method::Advanced: block_transfer(&sink.writer, &st, p, work, &band); break;
    case Method::Compression1028: method_1028(&sink.writer, &st, p, work, &band); break;
    case Method::WordRows: word_row_method(&sink.writer, &st, p, work, &band); break;
    case Method::Hbp: {
      const HbpPage page{1, 0, 1};
      hbp_raster(&sink.writer, &st, p, page, work, &band);
      hbp_end_page(&sink.writer, &st, page, 0);
      Bytes job;
      add(job, esc("%-12345X") + "@PJL ENTER LANGUAGE = HBP\n");
      add(job, b({'@', 'L', 0}));
      add(job, sink.bytes);
      return job;
    }
  }
  Bytes job = pcl_job(600);
  add(job, esc(landscape ? "&l1O" : "&l0O") + esc("&l26A"));
  // The band flow puts the cursor at the strip's right edge first.
  if (landscape && m == Method::Row) add(job, esc("*p" + std::to_string(s.width) + "X"));
  add(job, sink.bytes);
  add(job, std::string("\f"));
  return job;
}

class SamplePages : public ::testing::TestWithParam<int> {};

TEST_P(SamplePages, EveryMethodGivesThePageBack) {
  const int which = GetParam();
  const kl::reader::PageBitmap expected = page_bitmap(kl::bench::synthetic_page(which));
  for (bool landscape : {false, true}) {
    // The landscape surface holds the page turned clockwise; its strip,
    // read from the right, turns it back.
    const Surface surface = surface_of(landscape ? kl::reader::rotate_page(expected, 1) : expected);
    for (Method m : {Method::Row, Method::Advanced, Method::Compression1028, Method::Hbp, Method::WordRows}) {
      const std::string what = std::string(name_of(m)) + (landscape ? ", landscape" : ", portrait");
      const kl::reader::DecodeResult r = kl::reader::read_job(encode(m, surface, landscape));
      for (const auto& e : r.listing.errors()) ADD_FAILURE() << what << ": reader: at " << e.offset << ": " << e.message;
      ASSERT_EQ(r.pages.size(), 1u) << what;
      int dx = 0, dy = 0;
      kl::reader::align_black_boxes(expected, r.pages[0], dx, dy);
      // Row groups do not grow a row past the growth limit: the dots its
      // shift moves there are not sent (the HBP line of 8.5 inches centres
      // an A4 row so that it ends past the limit of 624 bytes at 600 dpi).
      const bool groups = m == Method::Advanced || m == Method::Compression1028 || m == Method::Hbp;
      const kl::reader::PageBitmap sent = groups ? drop_past_growth_limit(expected, dx, dx, 624) : expected;
      const kl::reader::PageDifference d = kl::reader::compare_pages(sent, r.pages[0], dx, dy);
      EXPECT_TRUE(d.same()) << what << ": " << d.differing << " of " << d.image_black << " dots differ, first at ("
                            << d.first_x << ", " << d.first_y << ") with the page at (" << dx << ", " << dy << ")";
    }
  }
}

std::string kind_name(const ::testing::TestParamInfo<int>& info) {
  static const char* const kNames[] = {"text", "form", "photo", "line_art"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Kinds, SamplePages, ::testing::Range(0, 4), kind_name);

}  // namespace
