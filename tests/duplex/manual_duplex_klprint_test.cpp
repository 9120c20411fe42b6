// Manual two-sided printing through klprint: a 5-page document printed
// with --yes comes out as the first pass (pages 4, 2) and then the second
// (1, 3, 5), each page the picture the same document prints one-sided;
// without a place for the spool file the job fails and says why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>

#include "kernel/paths.h"
#include "registry/store.h"
#include "run_command.h"
#include "temp_system_root.h"

namespace {

class ManualDuplexPrint : public ::testing::Test {
 protected:
  ManualDuplexPrint() {
    root_.write_file("five.txt", "page one\fpage two\fpage three\fpage four\fpage five\n");
  }
  ~ManualDuplexPrint() override { kl::store::close(); }
  CommandOutput run(const std::string& args) {
    kl::store::close();
    return run_command(std::string(KLPRINT_PATH) + " " + args + " 2>" + root_.posix("stderr.txt") + " </dev/null");
  }
  std::string page(const char* dir, int n) {
    const std::string name = std::string(dir) + "/page-00" + std::to_string(n) + ".pbm";
    return root_.read_file(name).value_or("missing " + name);
  }
  std::string errors() { return root_.read_file("stderr.txt").value_or(""); }

  TempSystemRoot root_;
};

TEST_F(ManualDuplexPrint, PassesComeOutInOrderWithTheSimplexPictures) {
  const std::string doc = root_.posix("five.txt");
  ASSERT_EQ(run("print --preview " + root_.posix("simplex") + " " + doc).status, 0) << errors();
  const CommandOutput two =
      run("print --yes --set duplex=long --set mduplex=0x101 --preview " + root_.posix("manual") + " " + doc);
  ASSERT_EQ(two.status, 0) << errors();
  EXPECT_NE(two.out.find("preview: 5 page(s)"), std::string::npos) << two.out;
  const int simplexPage[] = {4, 2, 1, 3, 5};  // the port's pages in order
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page("manual", i + 1), page("simplex", simplexPage[i])) << "port page " << i + 1;
  }
  EXPECT_NE(page("simplex", 1), page("simplex", 2));  // the pages differ, so the order shows
}

TEST_F(ManualDuplexPrint, WithoutASpoolFileTheJobFailsAndSaysWhy) {
  // A file where the user's temp folder should be: no temp file can be made.
  WCHAR temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  std::string posix;
  ASSERT_TRUE(kl_map_path(temp, posix));
  if (!posix.empty() && posix.back() == '/') posix.pop_back();
  ASSERT_EQ(::rmdir(posix.c_str()), 0);
  std::ofstream(posix) << "not a folder";
  const CommandOutput r = run("print --yes --set duplex=long --set mduplex=0x101 " + root_.posix("five.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(errors().find("spool file"), std::string::npos) << errors();
}

}  // namespace
