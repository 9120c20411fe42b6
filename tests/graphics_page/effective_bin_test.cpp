// The effective bin table, rule by rule, on a bare settings record.
#include <gtest/gtest.h>

#include <memory>

#include "page/page_setup.h"

namespace {

// source becomes dmDefaultSource, another becomes AnotherTray, mode is passed to effective_bin,
// and expected is the bin it must return.
struct Case {
  const char* name;
  DWORD trayCaps;
  short source, another;
  bool separate, manualDuplex, marked;
  WORD mode;
  int paperTray;  // tray index holding the paper (A4), -1 none
  DWORD expected;
  // Only the user-paper case sets this; it makes dmPaperSize DMPAPER_USER, so no tray's A4
  // matches.
  bool userPaper = false;
};

TEST(EffectiveBin, Table) {
  // For example, caps 0x1000 with source 7 gives bin 1 when A4 is only in tray 0, bin 2 when only
  // in tray 1, bin 4 in tray 11, and the DefaultSource 3 when it is in no tray.
  const Case cases[] = {
      {"no tray layout", 0, 2, 7, false, false, false, 1, -1, 2},
      {"0x1000, auto, paper only in tray 1", 0x1000, 7, 7, false, false, false, 1, 1, 2},
      {"0x1000, auto, paper only in tray 0", 0x1000, 7, 7, false, false, false, 1, 0, 1},
      {"0x1000, auto, paper in tray 11", 0x1000, 7, 7, false, false, false, 1, 11, 4},
      {"0x1000, auto, paper nowhere: default source", 0x1000, 7, 7, false, false, false, 1, -1, 3},
      {"0x1000, other pages by paper", 0x1000, 1, 7, true, false, false, 2, 1, 2},
      {"0x1000, other pages, forced feed still other", 0x1000, 1, 7, true, false, false, 0x8002, 1, 2},
      {"0x1000, first page keeps its source", 0x1000, 1, 2, true, false, false, 1, 1, 1},
      {"0x1000, back of manual duplex, auto", 0x1000, 7, 7, false, true, true, 1, 1, 1},
      {"no source command", 0x5, 2, 7, false, false, false, 1, -1, 0},
      {"0x400: auto, paper in tray 11 only", 0x555, 7, 7, false, false, false, 1, 11, 258},
      {"0x400: explicit source", 0x555, 2, 7, false, false, false, 1, 0, 2},
      {"0x400: back side, auto", 0x555, 7, 7, false, true, true, 1, 0, 258},
      {"0x4400: other tray", 0x4400, 1, 2, true, false, false, 2, -1, 2},
      {"0x4400: other tray automatic falls back", 0x4400, 1, 7, true, false, false, 2, -1, 1},
      {"0x4400: back side, other tray auto", 0x4400, 1, 7, true, true, true, 2, -1, 1},
      {"0x24000: back side auto", 0x24000, 7, 7, false, true, true, 1, -1, 1},
      {"0x48A5: back side of user paper", 0x48A5, 7, 7, false, true, true, 1, -1, 2, true},
      {"0x48A5: front", 0x48A5, 1, 2, true, true, false, 2, -1, 2},
  };
  for (const Case& c : cases) {
    auto pdev = std::make_unique<DriverPdev>();
    DriverDevmode& s = pdev->settings;
    s.dm.dmDefaultSource = c.source;
    s.dm.dmPaperSize = c.userPaper ? DMPAPER_USER : DMPAPER_A4;
    s.priv.trayCaps = c.trayCaps;
    s.priv.AnotherTray = static_cast<WORD>(c.another);
    s.priv.traySeparateMode = c.separate ? 1 : 0;
    // Manual duplex is flagged as 0x100 in MDuplex, and the back side is marked by the top bit of
    // reserved592.
    s.priv.MDuplex = c.manualDuplex ? 0x100 : 0;
    s.priv.processor.reserved592 = c.marked ? 0x80000000u : 0;
    // This is the fallback bin the "paper nowhere" case expects.
    s.priv.DefaultSource = 3;
    // Every tray is first marked empty with -1, so only paperTray, if any, holds A4.
    for (auto& t : s.priv.traysPaper) t[0] = -1;
    if (c.paperTray >= 0) s.priv.traysPaper[c.paperTray][0] = DMPAPER_A4;
    EXPECT_EQ(effective_bin(pdev.get(), c.mode), c.expected) << c.name;
  }
}

}  // namespace
