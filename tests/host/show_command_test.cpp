// klprint show --pages: pages with nothing on them are not written, and
// writing stops at the page limit, which the message states.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_klprint.h"
#include "temp_system_root.h"

namespace {

namespace fs = std::filesystem;

// One black dot near the top left, then the page's end.
std::string dot_page() { return "\x1b*p10x10Y\x1b*r1A\x1b*b1W\x80\x1b*rB\x0c"; }

TEST(ShowCommand, PagesSkipsEmptyPagesAndStopsAtTheLimit) {
  TempSystemRoot root;
  std::string job = "\x1b%-12345X@PJL \n@PJL SET RESOLUTION=300\n@PJL ENTER LANGUAGE=PCL\n\x1b""E";
  job += "\x0c\x0c";                                   // pages 1 and 2: empty
  for (int i = 0; i < 5; ++i) job += dot_page();        // pages 3 to 7
  job += "\x1b""E\x1b%-12345X";
  const std::string file = root.path() + "/job.prn";
  std::ofstream(file, std::ios::binary) << job;
  const std::string dir = root.path() + "/pages";

  const KlprintRun run = run_klprint({"show", "--pages", dir, "--max-pages", "3", file});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("7 pages, 0 errors"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("3 pages written to " + dir + ", 2 empty pages not written"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("stopped writing pages at the limit of 3; 2 more not written"), std::string::npos)
      << run.output;
  for (const char* name : {"page-001", "page-002", "page-006", "page-007"})
    EXPECT_FALSE(fs::exists(dir + "/" + name + ".pbm")) << name;
  for (const char* name : {"page-003", "page-004", "page-005"}) {
    EXPECT_TRUE(fs::exists(dir + "/" + name + ".pbm")) << name;
    EXPECT_TRUE(fs::exists(dir + "/" + name + ".png")) << name;
  }

  const KlprintRun help = run_klprint({"show", "--help"});
  EXPECT_NE(help.output.find("writing stops after N pages (--max-pages,\n                    default 100)"),
            std::string::npos)
      << help.output;
  EXPECT_EQ(run_klprint({"show", "--pages", dir, "--max-pages", "0", file}).exit_code, 2);
}

}  // namespace
