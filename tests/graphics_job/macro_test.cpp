// Printer macros in the job: the saved page's banner, definition start and
// end (the card form and the card list), the calls at the top or end of
// every page or of one chosen page, and the copies escape. Expected bytes
// are worked out by hand from the macro commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/ddi.h"
#include "job/macro_steps.h"
#include "job_fixture.h"
#include "output/output_stream.h"

namespace {

std::size_t count(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Form feeds before `at`: the index of the page `at` lies on.
std::size_t page_at(const std::string& s, std::size_t at) { return count(s.substr(0, at), "\f"); }

std::string print_pages(JobFixture& f, int pages, const std::function<void(DriverDevmode&)>& change) {
  DriverPdev* pdev = f.enable([&](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.priv.gmode = 0;
    change(s);
  });
  if (pdev == nullptr) return "enable failed";
  const DWORD job = f.start_job();
  EXPECT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"m"), job));
  for (int i = 0; i < pages; ++i) run_page(pdev, f.so(), false);
  EXPECT_TRUE(DrvEndDoc(f.so(), 0));
  return f.finish_job();
}

TEST(Macros, SavedPageBannerDefinitionAndEnd) {
  JobFixture f("KL600D");
  const std::string out = print_pages(f, 2, [](DriverDevmode& s) {
    s.priv.macroMode = 0x2;
    s.priv.macroId = 5;
  });
  const std::string start = "*** This page has been saved as Macro ID=5 ***\x1b&f5y0X";
  const std::size_t at = out.find(start);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(count(out, "Card List"), 0u);
  // The unit and resolution pair again inside the definition, then
  // raster presentation along the page.
  EXPECT_EQ(out.compare(at + start.size(), 14, "\x1b&u600D\x1b*t600R"), 0) << out;
  EXPECT_NE(out.find("\x1b*r0F", at), std::string::npos);
  // Only the first page is saved: its end closes the definition before
  // the form feed.
  const std::size_t end = out.find("\x1b*r3F\x1b&f1x10X\f");
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_EQ(page_at(out, end), 0u);
  EXPECT_EQ(count(out, "y0X"), 1u);
  EXPECT_EQ(count(out, "\x1b&f1x"), 1u);
  EXPECT_EQ(count(out, "\f"), 2u);
  // The saved page never uses the advanced block transfer; the pages
  // after it may again.
  const std::size_t block = out.find("\x1b*b1030M");
  EXPECT_TRUE(block == std::string::npos || page_at(out, block) >= 1) << out;
}

TEST(Macros, SavedOnTheCardWithItsCardList) {
  JobFixture f("KL600D");
  const std::string out = print_pages(f, 1, [](DriverDevmode& s) {
    s.priv.macroMode = 0x3;
    s.priv.macroId = 12;
    s.priv.printCardList = 1;
  });
  EXPECT_NE(out.find("*** This page has been saved as Macro ID=12 ***\r\n\nPlease check whether this Macro ID is "
                     "certainly on Card List,\r\nwhich will be printed in following page.\x1b&f12y0X"),
            std::string::npos)
      << out;
  const std::size_t end = out.find("\x1b&f1x1038x8X\f");
  const std::size_t list = out.find("\x1b\r!8P");
  ASSERT_NE(end, std::string::npos) << out;
  ASSERT_NE(list, std::string::npos) << out;
  EXPECT_LT(end, list);
  EXPECT_LT(list, out.find("@PJL EOJ"));
}

TEST(Macros, CallsAtTheTopOrEndOfTheChosenPages) {
  struct Case {
    const char* name;
    BYTE mode;
    DWORD id;
    BYTE option;
    WORD gmode;
    std::vector<std::size_t> pages;  // pages (from 0) that carry the call
    bool atEnd;                      // the call right before the form feed
  };
  const Case cases[] = {
      {"every page, top", 0x24, 7, 0, 0, {0, 1, 2}, false},
      {"every page, end", 0x20, 7, 0, 0, {0, 1, 2}, true},
      {"page 2 only, end", 0x30, 9, 2, 0, {1}, true},
      {"page 3 only, top", 0x34, 9, 3, 0, {2}, false},
      {"page 4 of 3: none", 0x30, 9, 4, 0, {}, true},
  };
  for (const Case& c : cases) {
    JobFixture f("KL600D");
    const std::string out = print_pages(f, 3, [&](DriverDevmode& s) {
      s.priv.macroMode = c.mode;
      s.priv.macroId = c.id;
      s.priv.macroOption = c.option;
    });
    const std::string call = "\x1b&f" + std::to_string(c.id) + "y3X";
    std::vector<std::size_t> seen;
    for (std::size_t at = out.find(call); at != std::string::npos; at = out.find(call, at + 1)) {
      seen.push_back(page_at(out, at));
      EXPECT_EQ(out.compare(at + call.size(), 1, "\f") == 0, c.atEnd) << c.name;
    }
    EXPECT_EQ(seen, c.pages) << c.name << "\n" << out;
    EXPECT_EQ(count(out, "y0X"), 0u) << c.name;
    EXPECT_EQ(count(out, "\x1b*r32767S"), 0u) << c.name;
  }
}

TEST(Macros, CallInVectorModeLeavesRasterFirstAndForgetsTheFont) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.macroMode = 0x20;
    s.priv.macroId = 3;
    s.priv.gmode = 1;
  });
  ASSERT_NE(pdev, nullptr);
  pdev->settings.priv.printerCaps |= 0x2;
  const DWORD job = f.start_job();
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"m"), job));
  output_flush(pdev);
  pdev->out.outputEnabled = 1;
  pdev->cachedFontId = 4;
  macro_call(pdev, 1);
  copies_escape(pdev, 123);
  copies_escape(pdev, 7);
  output_flush(pdev);
  pdev->out.outputEnabled = 0;
  EXPECT_EQ(pdev->cachedFontId, -1);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  const std::string out = f.finish_job();
  EXPECT_NE(out.find("\x1b*r32767S\x1b&f3y3X\x1b~l23X\x1b~l07X"), std::string::npos) << out;
}

}  // namespace
