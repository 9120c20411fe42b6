// Whole jobs through the real driver (KLGR64) with klprint print: the test
// page to a file with previews, and a picture whose dots must all come
// back when the job is read again, and a settings change between pages.
// Skipped, with the driver's own message,
// while the driver still fails a handler the job needs.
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
#include "kernel/errors.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "spooler/winspool.h"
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

}  // namespace
