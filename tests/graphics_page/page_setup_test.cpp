// PCL and HBP page setup on the sample models: the bytes written for
// orientation, media, source, manual feed, paper size and registration.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/settings/tray_form_table.h"
#include "entry/ddi.h"
#include "output/output_stream.h"
#include "page/page_setup.h"
#include "pdev_fixture.h"
#include "spooler/winspool.h"

namespace {

using Change = std::function<void(DriverDevmode&)>;

// A device context whose output stays in its buffer for the test to read.
class PageSetup {
 public:
  // Enables a device context for the named model, applies defaults, and then applies the case's
  // change on top of them.
  PageSetup(const char* model, const Change& change) : fx_(model) {
    WORD media = 0;
    pdev_ = fx_.enable([&](DriverDevmode& r) {
      r.dm.dmPaperSize = DMPAPER_A4;
      r.dm.dmOrientation = DMORIENT_PORTRAIT;
      r.dm.dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
      r.dm.dmPrintQuality = 600;
      r.priv.Scaling = 0;
      r.priv.MultiPage = 0;
      r.priv.MediaType = 12;
      change(r);
      // Media is captured after the change so the same number can be put back on the device
      // context once enabling is done.
      media = r.priv.MediaType;
    });
    EXPECT_NE(pdev_, nullptr);
    if (pdev_) {
      // A media number past the printer's media table (12, no media
      // command) or outside the model's media is what these tests encode;
      // the settings code keeps records to the model's media, so the number
      // is put on the device context itself.
      pdev_->settings.priv.MediaType = media;
      // With no target nothing is sent, so short page-setup output stays in the buffer where take
      // reads it.
      pdev_->out.target = OUTPUT_TARGET_NONE;
      pdev_->out.outputEnabled = 1;
    }
  }
  ~PageSetup() {
    // The device context came from the fixture's enable, so it is released through DrvDisablePDEV.
    if (pdev_) DrvDisablePDEV(reinterpret_cast<DHPDEV>(pdev_));
  }
  DriverPdev* pdev() { return pdev_; }
  HANDLE printer() { return fx_.printer(); }
  // What was written since the last call.
  std::string take() {
    std::string s(reinterpret_cast<char*>(pdev_->out.buffer), pdev_->out.used);
    // Empties the buffer so the next take returns only later writes.
    output_reset(pdev_);
    return s;
  }

 private:
  PdevFixture fx_;
  DriverPdev* pdev_ = nullptr;
};

TEST(PclPageSetup, OrientationMediaSourceAndSize) {
  struct Case {
    const char* name;
    Change change;
    const char* expected;
  } cases[] = {
      {"portrait, tray 2", [](DriverDevmode& r) {
         // Bin 2 is sent as source 4: the PCL source number differs from the bin number.
         r.dm.dmDefaultSource = 2;
         r.dm.dmFields |= DM_DEFAULTSOURCE;
       },
       "\x1b&l0O\x1b&l4H\x1b&l26A"},
      {"landscape turned by bImageProcess 0x2, regular media, region code",
       [](DriverDevmode& r) {
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
         // Landscape with bImageProcess 0x2 gives orientation 3, with 0x3 gives 1; portrait gives
         // 0.
         r.priv.bImageProcess = 0x2;
         // Media 0 gives ESC&n8WdRegular, where 8 counts the 'd' byte plus the seven letters;
         // "dThick" below gives 6 the same way.
         r.priv.MediaType = 0;
         r.dm.dmDefaultSource = 7;
       },
       "\x1b&l3O\x1b&n8WdRegular\x1b&l7H\x1b&l26A"},
      {"landscape with both turn bits, postcard media",
       [](DriverDevmode& r) {
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
         r.priv.bImageProcess = 0x3;
         // Paper 43 with postcardMedia gives page size 71 and the Thick media.
         r.dm.dmPaperSize = 43;
         r.priv.postcardMedia = 1;
         r.priv.MediaType = 0;
         r.dm.dmDefaultSource = 7;
       },
       "\x1b&l1O\x1b&n6WdThick\x1b&l7H\x1b&l71A"},
      {"multipurpose tray by bin 258",
       [](DriverDevmode& r) {
         // Bin 258 is sent as source 8.
         r.dm.dmDefaultSource = 258;
         r.dm.dmFields |= DM_DEFAULTSOURCE;
       },
       "\x1b&l0O\x1b&l8H\x1b&l26A"},
      // 100 x 200 mm: 282 x 566 points, 2818 x 5658 decipoints.
      {"custom paper",
       [](DriverDevmode& r) {
         r.dm.dmPaperSize = DMPAPER_USER;
         r.dm.dmPaperWidth = 1000;
         r.dm.dmPaperLength = 2000;
         r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
         // The custom size appears three ways in the expected output: the point list, page size
         // 101, and ESC&f<width>g<length>F in decipoints.
         r.priv.customPaperWidth = 1000;
         r.priv.customPaperHeight = 2000;
         r.dm.dmDefaultSource = 7;
       },
       "\x1b&l0O\x1b&l7H282 566 0 0 0 \x1b&l101A\n\x1b&f2818g5658F"},
      // 200 x 150 mm is wider than long: the model turns it by its
      // orientation parameter (free, 0..3) instead of exchanging the sides.
      {"wide custom paper",
       [](DriverDevmode& r) {
         r.dm.dmPaperSize = DMPAPER_USER;
         r.dm.dmPaperWidth = 2000;
         r.dm.dmPaperLength = 1500;
         r.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
         // The sides keep their given order (566 then 424), and the fifth number, 1, carries the
         // turn.
         r.priv.customPaperWidth = 2000;
         r.priv.customPaperHeight = 1500;
         r.dm.dmDefaultSource = 7;
       },
       "\x1b&l0O\x1b&l7H566 424 0 0 1 \x1b&l101A\n\x1b&f5658g4238F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case keeps flags such as manual feed from carrying over.
    PageSetup page("KL600D", c.change);
    ASSERT_NE(page.pdev(), nullptr);
    EXPECT_TRUE(pcl_page_setup(page.pdev(), PAGE_SETUP_FIRST));
    EXPECT_EQ(page.take(), c.expected);
  }
}

// The printer is told about manual feed only when it changes, or when the
// mode forces it.
TEST(PclPageSetup, ManualFeedIsWrittenOnChanges) {
  PageSetup page("KL600D", [](DriverDevmode& r) {
    r.dm.dmDefaultSource = 4;
    r.dm.dmFields |= DM_DEFAULTSOURCE;
  });
  DriverPdev* p = page.pdev();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(pcl_page_setup(p, PAGE_SETUP_FIRST));
  // Bin 4 is sent as source 2 and sets JOB_MANUAL_FEED_ON.
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l2H\x1b&l26A");
  EXPECT_TRUE(p->jobFlags & JOB_MANUAL_FEED_ON);
  EXPECT_TRUE(pcl_page_setup(p, PAGE_SETUP_FIRST));
  // The manual-feed state is unchanged, so the source command is left out.
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l26A");
  // PAGE_SETUP_FORCE_FEED sends the source again even though nothing changed.
  EXPECT_TRUE(pcl_page_setup(p, PAGE_SETUP_FIRST | PAGE_SETUP_FORCE_FEED));
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l2H\x1b&l26A");
  // Leaving manual feed writes source 1 and clears the flag.
  p->settings.dm.dmDefaultSource = 1;
  EXPECT_TRUE(pcl_page_setup(p, PAGE_SETUP_FIRST));
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l1H\x1b&l26A");  // ManualFeed False is empty
  EXPECT_FALSE(p->jobFlags & JOB_MANUAL_FEED_ON);

  // Only the orientation changed: the rest is not sent again.
  p->jobFlags |= JOB_ORIENTATION_ONLY;
  EXPECT_TRUE(pcl_page_setup(p, PAGE_SETUP_OTHER));
  // With JOB_ORIENTATION_ONLY and PAGE_SETUP_OTHER, only orientation and page size go out.
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l26A");
}

TEST(PclPageSetup, TrayFormTableChoosesTheSourceWithoutADefaultSource) {
  // Source 15 (the form's source) leaves the choice to the table.
  PageSetup page("KL600D", [](DriverDevmode& r) { r.dm.dmDefaultSource = 15; });
  ASSERT_NE(page.pdev(), nullptr);
  HANDLE admin = nullptr;
  // The table is written through a separate full-access handle to the same printer.
  PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(u"Office", &admin, &d));
  ASSERT_TRUE(write_tray_form_table(admin, {{u"Tray3", u"A4", u"A4", 0}}));
  // The table maps A4 to Tray3, which is sent as source 5.
  EXPECT_TRUE(pcl_page_setup(page.pdev(), PAGE_SETUP_FIRST));
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l5H\x1b&l26A");
  ASSERT_TRUE(write_tray_form_table(admin, {{u"Manual Feed", u"A4", u"A4", 0}}));
  // The second call picks up the rewritten table: Manual Feed is sent as source 2.
  EXPECT_TRUE(pcl_page_setup(page.pdev(), PAGE_SETUP_FIRST));
  EXPECT_EQ(page.take(), "\x1b&l0O\x1b&l2H\x1b&l26A");
  ClosePrinter(admin);
}

// Binding on the long edge by the settings as the sheet leaves them.
void bind(DriverPdev* p, WORD mduplex, BYTE imageProcess) {
  PrivateSettings& s = p->settings.priv;
  p->settings.dm.dmDuplex = 2;
  // MBind 0x2 is the long-edge binding; the low byte of MDuplex picks the binding mode (0x102 is
  // mode 2).
  s.MBind = 0x2;
  s.MDuplex = mduplex;
  // MEdge 100 is the 10 mm margin, which appears as 283 decipoints in the offsets.
  s.MEdge = 100;
  s.bImageProcess = imageProcess;
  s.processor.duplexMode = 0;
}

TEST(Registration, Offsets) {
  // A4's first printer offset is 50 points: half of it is 249 decipoints.
  struct Case {
    const char* name;
    Change change;
    std::function<void(DriverPdev*)> state;
    // Expected values are in decipoints: 249 from A4, negated on a turned page or back side, with
    // the 283 binding margin added to top or left by mode.
    LONG left, top;
  } cases[] = {
      {"portrait", [](DriverDevmode&) {}, [](DriverPdev*) {}, 249, 0},
      {"turned page", [](DriverDevmode& r) { r.priv.bImageProcess = 1; }, [](DriverPdev*) {},
       -249, 0},
      {"binding mode 2, 10 mm", [](DriverDevmode& r) { r.dm.dmFields |= DM_DUPLEX; },
       [](DriverPdev* p) { bind(p, 0x102, 0); }, 249, 283},
      {"binding mode 1 on a turned page", [](DriverDevmode& r) { r.dm.dmFields |= DM_DUPLEX; },
       [](DriverPdev* p) { bind(p, 0x101, 2); }, -249 + 283, 0},
      {"binding mode 4 in landscape", [](DriverDevmode& r) {
         r.dm.dmFields |= DM_DUPLEX;
         r.dm.dmOrientation = DMORIENT_LANDSCAPE;
       },
       [](DriverPdev* p) { bind(p, 0x104, 0); }, 249 + 283, 0},
      {"back side of a duplex-unit sheet",
       [](DriverDevmode& r) {
         r.dm.dmFields |= DM_DUPLEX;
         r.dm.dmDuplex = 2;
       },
       [](DriverPdev* p) {
         p->settings.priv.MDuplex = 0x300;
         p->settings.priv.processor.duplexMode = 0;
         p->settings.priv.traySeparateMode = 0;
         // With traySeparateMode 0, page 1 is a back side, as the BackSide table shows.
         p->pageNumber = 1;
       },
       -249, 0},
      {"1200 x 600 correction", [](DriverDevmode&) {},
       [](DriverPdev* p) {
         p->halfResolution = 600;
         // The 0x100 cap with half resolution 600 moves the left offset from 249 to 199.
         p->settings.priv.printerCaps |= 0x100;
       },
       199, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageSetup page("KL600D", c.change);
    ASSERT_NE(page.pdev(), nullptr);
    c.state(page.pdev());
    LONG left = 0, top = 0;
    registration_values(page.pdev(), &left, &top);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
    EXPECT_TRUE(registration_offsets(page.pdev()));
    // registration_offsets writes the same values registration_values returns: left as ESC&l<n>U
    // and top as ESC&l<n>Z.
    EXPECT_EQ(page.take(), "\x1b&l" + std::to_string(c.left) + "U\x1b&l" + std::to_string(c.top) + "Z");
  }
}

TEST(BackSide, PagesOfDuplexSheets) {
  struct Case {
    int perSheet;
    bool plain;
    // A page that is a back side is '1'; perSheet 0 alternates like 1.
    const char* backs;  // pages 0..9
  } cases[] = {
      {0, true, "0101010101"},  {0, false, "0010101010"}, {2, true, "0011001100"},
      {2, false, "0000110011"}, {4, true, "0000111100"},  {4, false, "0000000011"},
  };
  for (const Case& c : cases) {
    auto pdev = std::make_unique<DriverPdev>();
    pdev->settings.dm.dmDuplex = 2;
    // dmDuplex 2 with MDuplex 0x300 selects duplex-unit sheets, as in the registration back-side
    // case.
    pdev->settings.priv.MDuplex = 0x300;
    // Separate mode makes the first two groups both fronts, after which groups alternate: with 2
    // per sheet, pages 4-5 and 8-9 are backs.
    pdev->settings.priv.traySeparateMode = c.plain ? 0 : 1;
    pdev->pagesPerSheet = static_cast<BYTE>(c.perSheet);
    std::string got;
    for (DWORD p = 0; p < 10; ++p) {
      pdev->pageNumber = p;
      got += back_side_of_duplex_sheet(pdev.get()) ? '1' : '0';
    }
    EXPECT_EQ(got, c.backs) << c.perSheet << (c.plain ? " plain" : " separate");
  }
}

TEST(HbpPageSetup, ParametersAndSource) {
  PageSetup page("KLHB20", [](DriverDevmode& r) {
    r.dm.dmPrintQuality = 300;
    r.priv.Economy = 1;
    r.priv.MediaType = 5;
    r.priv.ErrorPrint = 1;
    r.dm.dmDefaultSource = 1;
    r.dm.dmFields |= DM_DEFAULTSOURCE;
  });
  DriverPdev* p = page.pdev();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(hbp_page_parameters(p));
  // The explicit length keeps the zero bytes inside the expected string, which a C string would
  // end at.
  EXPECT_EQ(page.take(), std::string("@L\x05@E\x02@J\x00\x02@M\x81", 13));
  p->settings.priv.Economy = 0;
  p->settings.priv.ErrorPrint = 0;
  p->settings.priv.MediaType = 3;
  p->settings.dm.dmPrintQuality = 600;
  EXPECT_TRUE(hbp_page_parameters(p));
  // Changing economy, error print, media and resolution changes one byte in each of the four
  // commands.
  EXPECT_EQ(page.take(), std::string("@L\x00@E\x00@J\x00\x03@M\x01", 13));
  EXPECT_TRUE(hbp_page_setup(p, PAGE_SETUP_FIRST));
  std::string setup = page.take();
  // Only the leading @S command of the page setup is checked.
  EXPECT_EQ(setup.substr(0, 2), "@S");
}

}  // namespace
