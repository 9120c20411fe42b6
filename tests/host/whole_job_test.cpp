// Whole jobs through the real driver (KLGR64) with klprint print: the test
// page to a file with previews, a picture whose dots must all come back
// when the job is read again, a grey picture whose ink follows its levels
// once halftoned, a settings change between pages, and text set in one of
// the printer's own fonts.
// Skipped, with the driver's own message,
// while the driver still fails a handler the job needs.
#include <regex>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/document_settings.h"
#include "host/feature_gate.h"
#include "host/image_page_source.h"
#include "host/job_settings.h"
#include "host/print_job.h"
#include "host/text_page_source.h"
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "spooler/winspool.h"
#include "png_bytes.h"
#include "run_klprint.h"
#include "temp_system_root.h"

namespace {

bool driver_not_ready(const KlprintRun& run) {
  return run.exit_code != 0 && (run.output.find("the driver cannot print yet") != std::string::npos ||
                                run.output.find("refused:") != std::string::npos);
}

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WholeJob, TestPageReachesTheFileAndDecodes) {
  TempSystemRoot root;
  const std::string out = root.path() + "/test.prn", preview = root.path() + "/preview";
  const KlprintRun run = run_klprint({"print", "-o", out, "--preview", preview});
  if (driver_not_ready(run)) GTEST_SKIP() << "the driver cannot print the test page yet:\n" << run.output;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("printed 1 page(s)"), std::string::npos) << run.output;
  const auto pages = kl::reader::decode_pages(read_all(out));
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_TRUE(std::ifstream(preview + "/page-001.png").good());
}

TEST(WholeJob, PictureDotsComeBackFromTheJob) {
  TempSystemRoot root;
  // 64 x 40 with a known number of black dots.
  std::string pbm = "P1 64 40\n";
  long black = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool b = (x / 4 + y / 4) % 2 == 0;
      black += b;
      pbm += b ? "1 " : "0 ";
    }
  root.write_file("picture.pbm", pbm);
  const std::string out = root.path() + "/picture.prn";
  const KlprintRun run = run_klprint({"print", "--set", "resolution=300", "-o", out, root.path() + "/picture.pbm"});
  if (driver_not_ready(run)) GTEST_SKIP() << "the driver cannot print pictures yet:\n" << run.output;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto pages = kl::reader::decode_pages(read_all(out));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(static_cast<long>(pages[0].black_count()), black);
}

// Five grey blocks of 32 x 32 pixels at 300 dpi (levels 0, 64, 128, 192,
// 255) on a 600-dpi job with the driver's automatic settings: stretched to
// 64 x 64 grey pixels each onto the grey band, which the driver reduces
// with its 600-dpi threshold matrix. Every 16 x 16 cell of that matrix
// holds eight times the thresholds of its first two rows; a dot stays
// white where the level is not below its threshold. Of those 32
// thresholds 10 are at most 64, 20 at most 128 and 26 at most 192, so a
// 64 x 64 block (16 cells) keeps 4096, 16 * 176, 16 * 96, 16 * 48 and 0
// black dots.
TEST(WholeJob, GreyPictureInkFollowsItsLevels) {
  TempSystemRoot root;
  const int levels[] = {0, 64, 128, 192, 255};
  const long want[] = {4096, 16 * 176, 16 * 96, 16 * 48, 0};
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 160; ++x) rows.push_back(static_cast<std::uint8_t>(levels[x / 32]));
  PngFile file(160, 32, 8, 0, rows);
  file.per_metre = 11811;  // 300 dpi
  const std::vector<std::uint8_t> png = png_bytes(file);
  root.write_file("grey.png", std::string(png.begin(), png.end()));
  const std::string out = root.path() + "/grey.prn";
  const KlprintRun run = run_klprint({"print", "--set", "resolution=600", "-o", out, root.path() + "/grey.png"});
  if (driver_not_ready(run)) GTEST_SKIP() << "the driver cannot print pictures yet:\n" << run.output;
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const auto pages = kl::reader::decode_pages(read_all(out));
  ASSERT_EQ(pages.size(), 1u);
  const kl::reader::PageBitmap& page = pages[0];
  EXPECT_EQ(page.x_dpi, 600);
  // The black block is the picture's top-left corner on the sheet.
  int left = page.width, top = page.height;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.black(x, y)) left = std::min(left, x), top = std::min(top, y);
  ASSERT_LT(left, page.width);
  for (int block = 0; block < 5; ++block) {
    long ink = 0;
    for (int y = top; y < top + 64 && y < page.height; ++y)
      for (int x = left + 64 * block; x < left + 64 * (block + 1) && x < page.width; ++x) ink += page.black(x, y);
    EXPECT_EQ(ink, want[block]) << "level " << levels[block];
  }
  EXPECT_EQ(static_cast<long>(page.black_count()), want[0] + want[1] + want[2] + want[3]);
}

}  // namespace

namespace {

// A settings change between pages through the real driver: the second page
// comes from a new device context that took over the job with
// DrvResetPDEV.
TEST(WholeJob, SettingsChangeBetweenPagesKeepsOneJob) {
  TempSystemRoot root;
  ASSERT_EQ(run_klprint({"printer", "add", "P"}).exit_code, 0);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P", &printer, nullptr));
  DriverDevmode portrait, landscape;
  std::string error;
  ASSERT_TRUE(document_settings(printer, u"P", {}, &portrait, &error)) << error;
  ClosePrinter(printer);
  avoid_unbuilt_defaults(&portrait, {});
  landscape = portrait;
  ASSERT_TRUE(apply_setting(&landscape, "orientation=landscape", &error)) << error;

  ImagePageSource pages;
  for (int i = 0; i < 2; ++i) {
    MonoImage img;
    img.reset(64, 40);
    img.fill(0, 0, 32, 20);
    pages.add(std::move(img));
  }
  PrintRequest req;
  req.printer = u"P";
  req.settings = &portrait;
  req.changes = {SettingsChange{1, landscape}};
  req.output_file = kl_windows_path_of(root.path() + "/reset.prn");
  req.source = &pages;
  const PrintResult r = print_document(req);
  if (!r.ok && r.last_error == ERROR_CALL_NOT_IMPLEMENTED)
    GTEST_SKIP() << "the driver cannot print a settings change yet: " << r.error;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2);
  const auto decoded = kl::reader::read_job(read_all(root.path() + "/reset.prn"));
  ASSERT_EQ(decoded.pages.size(), 2u);
  for (const auto& page : decoded.pages) EXPECT_EQ(page.black_count(), 32u * 20u);
}

// A black picture twice as wide as high, fitted: as wide as the printable
// area, half as high, every dot of it black.
TEST(WholeJob, FittedPictureFillsThePrintableWidth) {
  TempSystemRoot root;
  ASSERT_EQ(run_klprint({"printer", "add", "P"}).exit_code, 0);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P", &printer, nullptr));
  DriverDevmode settings;
  std::string error;
  ASSERT_TRUE(document_settings(printer, u"P", {"resolution=300"}, &settings, &error)) << error;
  ClosePrinter(printer);
  avoid_unbuilt_defaults(&settings, {});
  MonoImage black;
  black.reset(20, 10);
  black.fill(0, 0, 20, 10);
  ImagePageSource pages;
  pages.add(std::move(black));
  pages.set_fit(true);
  PrintRequest req;
  req.printer = u"P";
  req.settings = &settings;
  req.output_file = kl_windows_path_of(root.path() + "/fit.prn");
  req.source = &pages;
  const PrintResult r = print_document(req);
  if (!r.ok && r.last_error == ERROR_CALL_NOT_IMPLEMENTED) GTEST_SKIP() << "the driver cannot print yet: " << r.error;
  ASSERT_TRUE(r.ok) << r.error;
  const auto decoded = kl::reader::read_job(read_all(root.path() + "/fit.prn"));
  ASSERT_EQ(decoded.pages.size(), 1u);
  const kl::reader::PageBitmap& page = decoded.pages[0];
  int left = page.width, top = page.height, right = -1, bottom = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (page.black(x, y)) left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = y;
  const long width = right - left + 1, height = bottom - top + 1;
  EXPECT_EQ(width, r.page.width);
  EXPECT_EQ(height, (r.page.width + 1) / 2);
  EXPECT_EQ(static_cast<long>(page.black_count()), width * height);
}

// An application that names a resident font of the printer gets it from
// GDI: the text reaches the driver in the device face and goes out as the
// face's selection command (Brougham at 10 points: 12 characters an inch)
// and the lines' characters, nothing of it as raster.
TEST(WholeJob, TextInAResidentFontNamedByTheApplication) {
  TempSystemRoot root;
  ASSERT_EQ(run_klprint({"printer", "add", "P"}).exit_code, 0);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"P", &printer, nullptr));
  DriverDevmode settings;
  std::string error;
  ASSERT_TRUE(document_settings(printer, u"P", {"manual=on", "devicefonts=on", "grey=off"}, &settings, &error))
      << error;
  ClosePrinter(printer);
  avoid_unbuilt_defaults(&settings, {"manual=on"});
  TextPageSource text;
  ASSERT_TRUE(text.set_text("First line\nSecond line\n", &error)) << error;
  text.set_font("Brougham", 10);
  PrintRequest req;
  req.printer = u"P";
  req.settings = &settings;
  req.output_file = kl_windows_path_of(root.path() + "/text.prn");
  req.source = &text;
  const PrintResult r = print_document(req);
  ASSERT_TRUE(r.ok) << r.error;
  const auto bytes = read_all(root.path() + "/text.prn");
  const std::string job(bytes.begin(), bytes.end());
  EXPECT_NE(job.find("\x1b(8U\x1b(s0p12.00h10.00v0s0b4099T"), std::string::npos) << job;
  EXPECT_NE(job.find("YFirst line"), std::string::npos) << job;
  EXPECT_NE(job.find("YSecond line"), std::string::npos) << job;
  EXPECT_FALSE(std::regex_search(job, std::regex("\x1b\\*b[0-9mM]*W"))) << "no text as raster";
  const auto decoded = kl::reader::read_job(bytes);
  ASSERT_EQ(decoded.pages.size(), 1u);
  EXPECT_GT(decoded.pages[0].black_count(), 0u) << "the reader draws the resident text";
}

}  // namespace
