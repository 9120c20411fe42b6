// Printer macros through the whole path: one job saves the test page as a
// permanent macro, the next prints a blank page that calls it at its top;
// read back as the printer would run the two jobs in a row, the second
// job's page carries the form exactly where the saved page had it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/document_settings.h"
#include "host/print_job.h"
#include "kernel/paths.h"
#include "reader/job_reader.h"
#include "reader/page_compare.h"
#include "run_klprint.h"
#include "spooler/winspool.h"
#include "temp_system_root.h"
#include "test_pages.h"

namespace {

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BlankPage : public PageSource {
 public:
  int page_count() const override { return 1; }
  bool draw_page(int, HDC, const PageInfo&, std::string*) override { return true; }
};

class MacroRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    const KlprintRun run =
        run_klprint({"printer", "add", "KL600D", "--model", std::string(KL_MODELS_PATH) + "/KL600D.KMD"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
  std::vector<std::uint8_t> print(PageSource* source, BYTE macroMode, int bands) {
    HANDLE printer = nullptr;
    std::u16string name = u"KL600D";
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    DriverDevmode dm{};
    std::string error;
    EXPECT_TRUE(document_settings(printer, name, {"resolution=600", "paper=A5", "banding=" + std::to_string(bands)},
                                  &dm, &error))
        << error;
    ClosePrinter(printer);
    dm.priv.gmode = 0;
    dm.priv.macroMode = macroMode;
    dm.priv.macroId = 5;
    const std::string out = root_.path() + "/job" + std::to_string(serial_++) + ".prn";
    PrintRequest req;
    req.printer = name;
    req.settings = &dm;
    req.output_file = kl_windows_path_of(out);
    req.source = source;
    const PrintResult r = print_document(req);
    EXPECT_TRUE(r.ok) << r.error;
    return read_all(out);
  }
  TempSystemRoot root_;
  int serial_ = 0;
};

TEST_F(MacroRoundTrip, CalledFormLiesUnderTheNextJobsPage) {
  for (int bands : {0, 3}) {
    SCOPED_TRACE(bands);
    TestPageSource form("");
    BlankPage blank;
    std::vector<std::uint8_t> both = print(&form, 0x2, bands);
    const std::vector<std::uint8_t> second = print(&blank, 0x24, bands);
    both.insert(both.end(), second.begin(), second.end());
    const kl::reader::DecodeResult r = kl::reader::read_job(both);
    for (const auto& e : r.listing.errors()) ADD_FAILURE() << "reader: " << e.message;
    ASSERT_EQ(r.pages.size(), 2u);
    const kl::reader::PageBitmap expected = to_page_bitmap(form.image(), 600, 0);
    // The saved page itself shows only its banner's line of text.
    EXPECT_LT(r.pages[0].black_count(), expected.black_count() / 20);
    int dx = 0, dy = 0;
    kl::reader::align_black_boxes(expected, r.pages[1], dx, dy);
    const kl::reader::PageDifference d = kl::reader::compare_pages(expected, r.pages[1], dx, dy);
    EXPECT_TRUE(d.same()) << d.differing << " pixels differ, the first at " << d.first_x << "," << d.first_y;
    EXPECT_GT(d.image_black, 0u);
  }
}

TEST_F(MacroRoundTrip, WithoutTheSavingJobTheCallFindsNoMacro) {
  BlankPage blank;
  const kl::reader::DecodeResult r = kl::reader::read_job(print(&blank, 0x24, 0));
  ASSERT_EQ(r.listing.errors().size(), 1u);
  EXPECT_NE(r.listing.errors()[0].message.find("macro 5 is not defined"), std::string::npos);
}

}  // namespace
