// merge_devmode as a table of rules: foreign and own records, papers with
// and without dimensions, copies and their limits, resolutions, the user
// size swap, two-sided binding modes, an edited model description, and
// the repairs of an untrusted private part.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/model_defaults.h"
#include "printer_fixture.h"

namespace {

// Each test compiles the sample model afresh. defaults() builds the default record for "KL Test"
// from a given model, or from this one when none is given.
class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = compile_model(sample_model_text("KL600D.KMD"));
    ASSERT_NE(model_, nullptr);
  }
  DriverDevmode defaults(const ModelData* md = nullptr) const {
    DriverDevmode d;
    build_default_devmode(&d, u"KL Test", md != nullptr ? md : model_.get(), TRUE, nullptr);
    return d;
  }
  ModelHandle model_;
};

// incoming edits a copy of the defaults before the merge, and check inspects the merged
// destination.
struct Rule {
  const char* what;
  std::function<void(DriverDevmode&)> incoming;  // edits a copy of the defaults
  std::function<void(const DriverDevmode&)> check;
};

// With a different driver version the merge treats the record as another driver's, so its private
// part is ignored, as the first rule checks.
void make_foreign(DriverDevmode& s) { s.dm.dmDriverVersion = 0x0300; }

TEST_F(MergeTest, Rules) {
  const Rule rules[] = {
      {"foreign A4 without dimensions takes the model's A4 and ignores the private part",
       [](DriverDevmode& s) {
         make_foreign(s);
         s.dm.dmPaperSize = DMPAPER_A4;
         s.dm.dmFields = DM_PAPERSIZE;
         // Without DM_PAPERLENGTH in dmFields this length of 1 is ignored, and the model's A4
         // dimensions are used instead.
         s.dm.dmPaperLength = 1;
         s.priv.MultiPage = 4;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPaperLength, 2970);
         EXPECT_EQ(d.dm.dmPaperWidth, 2099);
         EXPECT_EQ(d.priv.MultiPage, 1) << "the private part stays at its defaults";
       }},
      {"a paper the model lacks gets no dimensions",
       [](DriverDevmode& s) {
         s.dm.dmPaperSize = DMPAPER_A3;
         s.dm.dmFields = DM_PAPERSIZE;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPaperSize, DMPAPER_A3);
         EXPECT_EQ(d.dm.dmPaperLength, 0);
         EXPECT_EQ(d.dm.dmPaperWidth, 0);
       }},
      {"user size without dimensions takes the record's custom size",
       [](DriverDevmode& s) {
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmFields = DM_PAPERSIZE;
         // With only DM_PAPERSIZE set, the dimensions come from the record's own custom size, and
         // both dimension bits are then set.
         s.priv.customPaperWidth = 1500;
         s.priv.customPaperHeight = 2500;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPaperWidth, 1500);
         EXPECT_EQ(d.dm.dmPaperLength, 2500);
         EXPECT_EQ(d.dm.dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH),
                   DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
       }},
      {"user size 3000 x 2000 is turned to landscape",
       [](DriverDevmode& s) {
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
         // Width above length is swapped: the result is portrait-shaped 2000x3000 with landscape
         // orientation, and the custom size follows the swap.
         s.dm.dmPaperWidth = 3000;
         s.dm.dmPaperLength = 2000;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPaperWidth, 2000);
         EXPECT_EQ(d.dm.dmPaperLength, 3000);
         EXPECT_EQ(d.dm.dmOrientation, DMORIENT_LANDSCAPE);
         EXPECT_EQ(d.priv.customPaperWidth, 2000);
         EXPECT_EQ(d.priv.customPaperHeight, 3000);
       }},
      {"user size wider than 4064 is not turned, and keeps to the model's widest",
       [](DriverDevmode& s) {
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
         s.dm.dmPaperWidth = 4100;
         s.dm.dmPaperLength = 2000;
       },
       [](const DriverDevmode& d) {
         // 612 points is 8.5 inches, or 215.9 mm, which is 2159 in the tenths of a millimetre used
         // here.
         EXPECT_EQ(d.dm.dmPaperWidth, 2159) << "the model's custom width ends at 612 points";
         EXPECT_EQ(d.dm.dmPaperLength, 2000);
         EXPECT_EQ(d.dm.dmOrientation, DMORIENT_PORTRAIT);
       }},
      {"copies 0 become 1", [](DriverDevmode& s) { s.dm.dmCopies = 0; },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmCopies, 1); }},
      {"copies 1000 become 1", [](DriverDevmode& s) { s.dm.dmCopies = 1000; },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmCopies, 1); }},
      {"copies 999 are kept", [](DriverDevmode& s) { s.dm.dmCopies = 999; },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmCopies, 999); }},
      {"copies without DM_COPIES become 1",
       [](DriverDevmode& s) {
         s.dm.dmCopies = 5;
         // Copies count only when DM_COPIES is in dmFields; otherwise the count falls back to 1
         // even though 5 is valid.
         s.dm.dmFields &= ~DM_COPIES;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmCopies, 1); }},
      {"1200 dpi on a 600 dpi model gives the default, in both resolutions",
       [](DriverDevmode& s) { s.dm.dmPrintQuality = s.dm.dmYResolution = 1200; },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPrintQuality, 600);
         EXPECT_EQ(d.dm.dmYResolution, 600);
       }},
      {"300 dpi is offered, in both resolutions", [](DriverDevmode& s) { s.dm.dmPrintQuality = 300; },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmPrintQuality, 300);
         EXPECT_EQ(d.dm.dmYResolution, 300);
       }},
      {"orientation 7 and scale 0 fall back",
       [](DriverDevmode& s) {
         s.dm.dmOrientation = 7;
         s.dm.dmScale = 0;
       },
       [](const DriverDevmode& d) {
         // Orientation 7 falls back to portrait, and scale 0 to 100, both in the public part and
         // in ScalingSize.
         EXPECT_EQ(d.dm.dmOrientation, 1);
         EXPECT_EQ(d.dm.dmScale, 100);
         EXPECT_EQ(d.priv.ScalingSize, 100);
       }},
      {"long edge with binding 3 becomes binding 0",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_VERTICAL;
         // In these duplex rules the low byte of MDuplex carries the binding named in each rule.
         // By the one-sided rule, 0x0100 is the two-sided bit.
         s.priv.MDuplex = 0x0203;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.priv.MDuplex, 0x0300);
         EXPECT_EQ(d.dm.dmDuplex, DMDUP_VERTICAL);
       }},
      {"long edge with binding 4 upright keeps it",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_VERTICAL;
         s.priv.MDuplex = 0x0004;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.priv.MDuplex, 0x0104); }},
      {"short edge with binding 4 and two-up landscape becomes 2",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_HORIZONTAL;
         s.dm.dmOrientation = DMORIENT_LANDSCAPE;
         s.priv.MultiPage = 2;
         s.priv.MDuplex = 0x0004;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.priv.MDuplex, 0x0102); }},
      {"long edge with binding 5 in landscape becomes 0",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_VERTICAL;
         s.dm.dmOrientation = DMORIENT_LANDSCAPE;
         s.priv.MDuplex = 0x0005;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.priv.MDuplex, 0x0100); }},
      {"short edge with binding 1 becomes 2",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_HORIZONTAL;
         s.priv.MDuplex = 0x0001;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.priv.MDuplex, 0x0102); }},
      {"short edge with binding 4 and two-up portrait stays 4",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_HORIZONTAL;
         s.priv.MultiPage = 2;
         s.priv.MDuplex = 0x0004;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.priv.MDuplex, 0x0104); }},
      {"one-sided clears the two-sided bit and keeps dmDuplex 1",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = DMDUP_SIMPLEX;
         s.priv.MDuplex = 0x0302;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.priv.MDuplex, 0x0202);
         EXPECT_EQ(d.dm.dmDuplex, DMDUP_SIMPLEX);
       }},
      {"dmDuplex 9 becomes 1",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = 9;
       },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmDuplex, DMDUP_SIMPLEX); }},
      {"collation values other than 0 and 1 become 0",
       [](DriverDevmode& s) { s.dm.dmCollate = 5; },
       [](const DriverDevmode& d) { EXPECT_EQ(d.dm.dmCollate, 0); }},
      {"edited model description: public fields kept, selections renewed",
       [](DriverDevmode& s) {
         // A changed stamp marks the model description as edited: public fields such as copies are
         // kept, but option selections are rebuilt rather than taken.
         s.priv.modelStamp ^= 0x1234;
         s.priv.optionSelections[0] = 3;
         s.dm.dmCopies = 5;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.dm.dmCopies, 5);
         EXPECT_NE(d.priv.optionSelections[0], 3);
       }},
      {"a selection outside its feature is replaced",
       [](DriverDevmode& s) {
         s.priv.optionSelections[1] = 200;
         // A selection of 200 is outside its feature and is replaced, and the option count is
         // brought back above 3.
         s.priv.optionCount = 3;
       },
       [](const DriverDevmode& d) {
         EXPECT_NE(d.priv.optionSelections[1], 200);
         EXPECT_GT(d.priv.optionCount, 3);
       }},
      {"text fields are terminated within their size",
       [](DriverDevmode& s) {
         for (auto& c : s.priv.MopyUser) c = u'u';
         for (auto& c : s.priv.customPaperName) c = u'n';
         for (auto& c : s.priv.printLogItem4) c = u'c';
         for (auto& c : s.priv.processor.watermarkText) c = 'w';
         for (auto& c : s.priv.processor.stampFont.lfFaceName) c = u'f';
         for (auto& c : s.dm.dmFormName) c = u'F';
         s.dm.dmFields |= DM_FORMNAME;
       },
       [](const DriverDevmode& d) {
         // Each text field is filled with no terminator. After the merge a 0 is at the checked
         // index, and for MopyUser the character just before it survives.
         EXPECT_EQ(d.priv.MopyUser[127], 0);
         EXPECT_EQ(d.priv.MopyUser[126], u'u');
         EXPECT_EQ(d.priv.customPaperName[16], 0);
         EXPECT_EQ(d.priv.printLogItem4[32], 0);
         EXPECT_EQ(d.priv.processor.watermarkText[31], 0);
         EXPECT_EQ(d.priv.processor.stampFont.lfFaceName[31], 0);
         EXPECT_EQ(d.dm.dmFormName[31], 0);
       }},
      {"capabilities and file names stay the model's; ranges are kept",
       [](DriverDevmode& s) {
         s.priv.printerCaps = 0xFFFFFFFF;
         s.priv.trayCaps = 0;
         s.priv.printProcessorFile[0] = u'X';
         s.priv.bandingMode = 9;
         s.priv.posterMode = 0x3F;
         s.priv.macroId = 0x18001;
         s.priv.processorBlockOffset = 4;
         s.priv.processor.watermarkDarkness = 500;
       },
       [](const DriverDevmode& d) {
         // Capabilities and the processor file name stay as the model gives them whatever the
         // record says, while out-of-range modes and values are brought back to the expected
         // numbers.
         EXPECT_EQ(d.priv.printerCaps, 0x69C20u);
         EXPECT_EQ(d.priv.trayCaps, 0x555u);
         EXPECT_EQ(d.priv.printProcessorFile[0], u'K');
         EXPECT_EQ(d.priv.bandingMode, 1);
         EXPECT_EQ(d.priv.posterMode, 0x81);
         EXPECT_EQ(d.priv.macroId, 0x0001u);
         EXPECT_EQ(d.priv.processorBlockOffset, 1552);
         EXPECT_EQ(d.priv.processor.watermarkDarkness, 100u);
       }},
      {"valid banding and poster modes of the record are taken",
       [](DriverDevmode& s) {
         // Values the merge accepts are taken over from the record unchanged.
         s.priv.bandingMode = 3;
         s.priv.posterMode = 0x02;
       },
       [](const DriverDevmode& d) {
         EXPECT_EQ(d.priv.bandingMode, 3);
         EXPECT_EQ(d.priv.posterMode, 0x02);
       }},
  };
  // Source and destination both start from the defaults, so each rule isolates just its edits. The
  // ASSERT stops the loop at the first merge that does not return 1.
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    DriverDevmode d = defaults();
    DriverDevmode s = defaults();
    rule.incoming(s);
    ASSERT_EQ(merge_devmode(&d, &s.dm, model_.get(), nullptr), 1);
    rule.check(d);
  }
}

TEST_F(MergeTest, CopiesLimitOf99) {
  // A two-line model whose copies limit is 99: 99 is kept and 100 falls back to 1.
  const std::string text = std::string("*NickName: \"Small\"\n*PrinterCaps: \"32770\"\n");
  ModelHandle small = compile_model(text);
  ASSERT_NE(small, nullptr);
  for (const auto& [asked, merged] : {std::pair{99, 99}, std::pair{100, 1}}) {
    DriverDevmode d = defaults(small.get());
    DriverDevmode s = d;
    s.dm.dmCopies = static_cast<short>(asked);
    ASSERT_EQ(merge_devmode(&d, &s.dm, small.get(), nullptr), 1);
    EXPECT_EQ(d.dm.dmCopies, merged) << asked;
  }
}

// With no incoming record the merge returns 1 and leaves the destination byte for byte unchanged.
// An unusable record returns 0 and changes nothing, not even copies.
TEST_F(MergeTest, NothingOrAnUnusableRecord) {
  const DriverDevmode before = defaults();
  DriverDevmode d = before;
  EXPECT_EQ(merge_devmode(&d, nullptr, model_.get(), nullptr), 1);
  EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
  DriverDevmode s = before;
  s.dm.dmSize = 100;
  s.dm.dmSpecVersion = 0;
  s.dm.dmCopies = 7;
  EXPECT_EQ(merge_devmode(&d, &s.dm, model_.get(), nullptr), 0);
  EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0);
}

TEST_F(MergeTest, ShortForeignPublicPart) {
  // A 188-byte public part with a private part of another driver.
  alignas(DEVMODEW) unsigned char bytes[188 + 16] = {};
  auto* s = reinterpret_cast<DEVMODEW*>(bytes);
  s->dmSpecVersion = 0x0320;
  s->dmSize = 188;
  s->dmDriverExtra = 16;
  s->dmFields = DM_COPIES | DM_ORIENTATION;
  s->dmCopies = 3;
  s->dmOrientation = DMORIENT_LANDSCAPE;
  DriverDevmode d = defaults();
  // Only the fields flagged in dmFields are taken. The destination keeps its own 220-byte public
  // size and 2364-byte private size.
  ASSERT_EQ(merge_devmode(&d, s, model_.get(), nullptr), 1);
  EXPECT_EQ(d.dm.dmCopies, 3);
  EXPECT_EQ(d.dm.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(d.dm.dmSize, 220);
  EXPECT_EQ(d.dm.dmDriverExtra, 2364);
}

}  // namespace
