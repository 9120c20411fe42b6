// Whole jobs whose every byte is fixed (clock, user and computer names,
// document name, settings) against checked-in expected output: one small
// page per PCL sample model. A changed byte shows as the reader's listings
// of both jobs around the first line that differs.
//
// To regenerate the expected files after an intended change of the output:
//   KL_REGENERATE_GOLDEN=1 build-<dir>/tests/roundtrip/roundtrip_tests --gtest_filter='GoldenJob*'
// then check the new tests/roundtrip/golden/*.prn in with the change.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/clock_control.h"
#include "host/document_settings.h"
#include "host/feature_gate.h"
#include "host/image_page_source.h"
#include "host/print_job.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "run_klprint.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"

namespace {

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> listing_of(const std::vector<std::uint8_t>& job) {
  const kl::reader::DecodeResult r = kl::reader::read_job(job);
  std::vector<std::string> out;
  for (const auto& l : r.listing.lines()) out.push_back(std::to_string(l.offset) + "  " + l.text);
  for (const auto& e : r.listing.errors()) out.push_back("error at " + std::to_string(e.offset) + ": " + e.message);
  return out;
}

// The two listings side by side from a few lines before the first
// difference.
std::string listing_diff(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got) {
  const std::vector<std::string> a = listing_of(want), b = listing_of(got);
  std::size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  std::size_t byte = 0;
  while (byte < want.size() && byte < got.size() && want[byte] == got[byte]) ++byte;
  // The command holding the first differing byte (data bytes are not
  // listed, so the listings alone can agree).
  std::string holder;
  for (const std::string& l : a)
    if (std::stoul(l) <= byte) holder = l;
  std::ostringstream os;
  os << "expected " << want.size() << " bytes, got " << got.size() << "; first differing byte at " << byte
     << ", in the command \"" << holder << "\"; listings from line " << first << ":\n";
  const std::size_t from = first > 3 ? first - 3 : 0;
  for (std::size_t i = from; i < from + 20 && (i < a.size() || i < b.size()); ++i) {
    const std::string l = i < a.size() ? a[i] : "", r = i < b.size() ? b[i] : "";
    os << (l == r ? "  " : "! ") << "want: " << l << "\n" << (l == r ? "  " : "! ") << "got:  " << r << "\n";
  }
  return os.str();
}

class GoldenJob : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenJob, BytesMatchTheExpectedJob) {
  const std::string model = GetParam();
  TempSystemRoot root;
  root.set_config("UserName", "tester");
  root.set_config("ComputerName", "BENCH");
  ENG_TIME_FIELDS t{};
  t.usYear = 2024;
  t.usMonth = 3;
  t.usDay = 9;
  t.usHour = 14;
  t.usMinute = 5;
  t.usSecond = 7;
  ASSERT_TRUE(kl_engine_set_local_time(&t));
  struct RealClock {
    ~RealClock() { kl_engine_set_local_time(nullptr); }
  } restore;

  const KlprintRun run =
      run_klprint({"printer", "add", "G", "--model", std::string(KL_MODELS_PATH) + "/" + model + ".KMD"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"G", &printer, nullptr));
  DriverDevmode dm{};
  std::string error;
  // Raster graphics, as the expected jobs were made (KL600D's default is
  // HP-GL/2 mode).
  const std::vector<std::string> named = {"resolution=300", "paper=Postcard", "graphics=raster"};
  const bool ok = document_settings(printer, u"G", named, &dm, &error);
  ClosePrinter(printer);
  ASSERT_TRUE(ok) << error;
  avoid_unbuilt_defaults(&dm, named);

  MonoImage img;
  ASSERT_TRUE(img.reset(120, 90));
  img.fill(0, 0, 120, 1);
  img.fill(10, 10, 50, 40);
  for (LONG y = 50; y < 90; ++y)
    for (LONG x = 61; x < 119; x += 3) img.set_black(x + y % 2, y);
  ImagePageSource pages;
  pages.add(std::move(img));
  PrintRequest req;
  req.printer = u"G";
  req.settings = &dm;
  req.document = u"golden page";
  req.output_file = kl_windows_path_of(root.path() + "/job.prn");
  req.source = &pages;
  const PrintResult r = print_document(req);
  ASSERT_TRUE(r.ok) << r.error;
  const std::vector<std::uint8_t> got = read_bytes(root.path() + "/job.prn");
  ASSERT_FALSE(got.empty());

  const std::string golden = std::string(KL_GOLDEN_DIR) + "/" + model + ".prn";
  if (std::getenv("KL_REGENERATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(got.data()),
                                                  static_cast<std::streamsize>(got.size()));
    GTEST_SKIP() << "wrote " << golden;
  }
  const std::vector<std::uint8_t> want = read_bytes(golden);
  ASSERT_FALSE(want.empty()) << "no expected job " << golden << " (see the top of this file to make it)";
  EXPECT_TRUE(got == want) << listing_diff(want, got);
}

INSTANTIATE_TEST_SUITE_P(PclModels, GoldenJob, ::testing::Values("KL600D", "KL1200", "KL1200S"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
