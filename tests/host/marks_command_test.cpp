// klprint print with watermarks, stamps and macros: the settings taken by
// name and printed. Watermarks and stamps reach the page only when GDI
// calls the interface module's document events, which leave the device
// context for the driver; until KLUI64 exports DrvDocumentEvent that part
// is skipped, visibly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader/job_reader.h"
#include "run_klprint.h"
#include "temp_system_root.h"

namespace {

std::vector<std::uint8_t> read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool interface_module_has_document_events() {
  std::ifstream exports(std::string(KL_TREE) + "/ui/KLUI64.exports");
  for (std::string line; std::getline(exports, line);)
    if (line == "DrvDocumentEvent") return true;
  return false;
}

TEST(MarksCommand, MacroSettingsPrint) {
  TempSystemRoot root;
  const std::string out = root.path() + "/m.prn";
  const KlprintRun run = run_klprint({"print", "-o", out, "--set", "resolution=300", "--set", "macro=0x24", "--set",
                                      "macroid=42"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::vector<std::uint8_t> job = read_all(out);
  EXPECT_NE(std::string(job.begin(), job.end()).find("\x1b&f42y3X"), std::string::npos);
  const KlprintRun bad = run_klprint({"print", "-o", out, "--set", "macroid=40000"});
  EXPECT_EQ(bad.exit_code, 2) << bad.output;  // a command-line error
  EXPECT_NE(bad.output.find("0 to 32767"), std::string::npos) << bad.output;
}

TEST(MarksCommand, WatermarkByTitleAndStamp) {
  TempSystemRoot root;
  const std::string plainOut = root.path() + "/plain.prn", markedOut = root.path() + "/marked.prn";
  ASSERT_EQ(run_klprint({"print", "-o", plainOut, "--set", "resolution=300"}).exit_code, 0);
  const KlprintRun unknown = run_klprint({"print", "-o", markedOut, "--set", "watermark=NoSuchTitle"});
  EXPECT_EQ(unknown.exit_code, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("NoSuchTitle"), std::string::npos) << unknown.output;
  const KlprintRun run = run_klprint({"print", "-o", markedOut, "--set", "resolution=300", "--set",
                                      "watermark=CONFIDENTIAL", "--set", "stamp=on"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  if (!interface_module_has_document_events())
    GTEST_SKIP() << "KLUI64 has no DrvDocumentEvent yet: the driver is not told the application's device context";
  const auto plain = kl::reader::decode_pages(read_all(plainOut));
  const auto marked = kl::reader::decode_pages(read_all(markedOut));
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_GT(marked[0].black_count(), plain[0].black_count());
}

}  // namespace
