// What leaves the settings code keeps to the model's choices, whatever a
// damaged or hostile saved-defaults file or incoming record held: each
// field that leaves is checked against the sample model (KL600D), and
// values that are within range come through untouched.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/settings/devmode_bounds.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "printer_fixture.h"

namespace {

// One field of the result and what it must hold.
struct Field {
  // Label printed with a failing value.
  const char* name;
  // Reads one field of the result, widened to long so every field type compares against `want`.
  std::function<long(const DriverDevmode&)> get;
  long want;
};

// EXPECT rather than ASSERT, so every mismatching field in a list is reported. Each report is
// tagged with `where` and the field name.
void check_fields(const DriverDevmode& r, const std::vector<Field>& fields, const char* where) {
  for (const Field& f : fields) EXPECT_EQ(f.get(r), f.want) << where << ": " << f.name;
}

template <class T>
Field pub(const char* name, T DEVMODEW::*field, long want) {
  return {name, [field](const DriverDevmode& r) { return static_cast<long>(r.dm.*field); }, want};
}
template <class T>
Field prv(const char* name, T PrivateSettings::*field, long want) {
  // Same as pub, but for members of the private part.
  return {name, [field](const DriverDevmode& r) { return static_cast<long>(r.priv.*field); }, want};
}
// pagesPerSheet lives in the nested processor block, which a single PrivateSettings member pointer
// cannot reach, so it gets its own getter.
Field processor_pages(long want) {
  return {"processor.pagesPerSheet",
          [](const DriverDevmode& r) { return static_cast<long>(r.priv.processor.pagesPerSheet); }, want};
}

// The sample model, worked out from its text: custom sizes 216..612 by
// 360..1008 points (762..2159 by 1270..3556 tenths of a millimetre); pages
// per sheet 1, 2, 4, 9, 16, 25; resolutions 600 and 300 (default 600);
// media codes 0..6 (default 0); toner save Off, On (0, 1; default 0); page
// protection Off..Legal (0..4, default Auto 1); resolution enhancement
// None..Off (0..4, default Medium 2); a duplex unit.
class RecordBoundsTest : public PrinterFixture {
 protected:
  DriverDevmode build() {
    // Always metric. It uses the fixture's model() and printer(), so install_sample must run
    // first.
    DriverDevmode r;
    build_default_devmode(&r, u"KL Test", model(), TRUE, printer());
    return r;
  }
};

TEST_F(RecordBoundsTest, UserSizeLimitsComeFromTheModel) {
  install_sample("KL600D.KMD");
  // The limits match the comment above, 762..2159 by 1270..3556.
  const UserSizeLimits l = user_size_limits(model());
  EXPECT_EQ(l.minWidth, 762);
  EXPECT_EQ(l.maxWidth, 2159);
  EXPECT_EQ(l.minLength, 1270);
  EXPECT_EQ(l.maxLength, 3556);
  const UserSizeLimits none = user_size_limits(nullptr);  // the driver's extents
  // With no model, each limit comes from fixed extents. The minimum width (699) and the maximum
  // length (4064) are wider than the sample model's.
  EXPECT_EQ(none.minWidth, 699);
  EXPECT_EQ(none.maxWidth, 2159);
  EXPECT_EQ(none.minLength, 1160);
  EXPECT_EQ(none.maxLength, 4064);
}

TEST_F(RecordBoundsTest, HostileSavedDefaults) {
  // Each key is out of range, malformed or contradictory. For example, the Huge paper line is
  // 65535 by 65535 with unit 7, copies is negative, and Macro asks for id 99999.
  install_sample("KL600D.KMD",
                 "[Default Setting]\npaper_NT=256\nUserName=Huge\norient=x0005\n"
                 "copies=-3\nMediaType=x0063\nMultiPage=-30000\n"
                 "prtres=1200\nResExt=999\nMDuplex=x0109\nScaling=x0009\nScalingSize=0\n"
                 "Mopy=x0107,1\nQPS=7\nVxDPrinterStatus=5\npgprotect=77\nRET=99\nErrorPrint=9\n"
                 "Bias=x0009,4\nMacro=x00,99999,1,m\n"
                 "[Default Paper]\nHuge=65535,65535,7\n");
  // Huge is clamped to the model's largest size, 2159 by 3556, with unit 0. Orientation 5, copies
  // -3 and MultiPage -30000 fall back to portrait, 1 and 1. prtres 1200 falls back to the model
  // default 600, pgprotect 77 to Auto 1, and RET 99 to Medium 2. ScalingSize 0 becomes 100, and
  // dmScale follows it. The macro id keeps its low 15 bits: 99999 is 0x1869F, and masking with
  // 0x7FFF gives 0x069F, or 1695.
  const std::vector<Field> fields = {
      pub("dmPaperSize", &DEVMODEW::dmPaperSize, DMPAPER_USER),
      pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 2159),
      pub("dmPaperLength", &DEVMODEW::dmPaperLength, 3556),
      prv("customPaperWidth", &PrivateSettings::customPaperWidth, 2159),
      prv("customPaperHeight", &PrivateSettings::customPaperHeight, 3556),
      prv("customPaperUnit", &PrivateSettings::customPaperUnit, 0),
      pub("dmOrientation", &DEVMODEW::dmOrientation, DMORIENT_PORTRAIT),
      pub("dmCopies", &DEVMODEW::dmCopies, 1),
      prv("MediaType", &PrivateSettings::MediaType, 0),
      prv("MultiPage", &PrivateSettings::MultiPage, 1),
      processor_pages(1),
      pub("dmPrintQuality", &DEVMODEW::dmPrintQuality, 600),
      pub("dmYResolution", &DEVMODEW::dmYResolution, 600),
      prv("ResExt", &PrivateSettings::ResExt, 0),
      prv("MDuplex", &PrivateSettings::MDuplex, 0x100),
      pub("dmDuplex", &DEVMODEW::dmDuplex, DMDUP_SIMPLEX),
      prv("Scaling", &PrivateSettings::Scaling, 0),
      prv("ScalingSize", &PrivateSettings::ScalingSize, 100),
      pub("dmScale", &DEVMODEW::dmScale, 100),
      prv("mopyFlags", &PrivateSettings::mopyFlags, 0x100),
      prv("QPS", &PrivateSettings::QPS, 0),
      prv("VxDPrinterStatus", &PrivateSettings::VxDPrinterStatus, 0),
      prv("pgprotect", &PrivateSettings::pgprotect, 1),
      prv("RET", &PrivateSettings::RET, 2),
      prv("ErrorPrint", &PrivateSettings::ErrorPrint, 2),
      prv("biasMode", &PrivateSettings::biasMode, 0),
      prv("macroId", &PrivateSettings::macroId, 99999 & 0x7FFF),
  };
  check_fields(build(), fields, "saved defaults");
}

TEST_F(RecordBoundsTest, SavedDefaultsWithinRangeAreKept) {
  // Every value sits on the edge of its range or inside it. Card is exactly the model's smallest
  // size, 762 by 1270.
  install_sample("KL600D.KMD",
                 "[Default Setting]\npaper_NT=256\nUserName=Card\norient=x0002\ncopies=999\n"
                 "MediaType=x0006\nMultiPage=-9\ntray=257\nAnotherTray=4\nprtres=300\n"
                 "pgprotect=255\nRET=0\nErrorPrint=0\n[Default Paper]\nCard=762,1270,1\n");
  // pgprotect 255 is read back as 256, matching the 256-to-255 conversion on save in
  // saved_defaults_test. Negative MultiPage -9 is kept and copied into the processor's pages per
  // sheet. AnotherTray 4 reads as DMBIN_MANUAL.
  const std::vector<Field> fields = {
      pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 762),
      pub("dmPaperLength", &DEVMODEW::dmPaperLength, 1270),
      prv("customPaperUnit", &PrivateSettings::customPaperUnit, 1),
      pub("dmOrientation", &DEVMODEW::dmOrientation, DMORIENT_LANDSCAPE),
      pub("dmCopies", &DEVMODEW::dmCopies, 999),
      prv("MediaType", &PrivateSettings::MediaType, 6),
      prv("MultiPage", &PrivateSettings::MultiPage, -9),
      processor_pages(-9),
      pub("dmDefaultSource", &DEVMODEW::dmDefaultSource, 257),
      prv("AnotherTray", &PrivateSettings::AnotherTray, DMBIN_MANUAL),
      pub("dmPrintQuality", &DEVMODEW::dmPrintQuality, 300),
      pub("dmYResolution", &DEVMODEW::dmYResolution, 300),
      prv("pgprotect", &PrivateSettings::pgprotect, 256),
      prv("RET", &PrivateSettings::RET, 0),
      prv("ErrorPrint", &PrivateSettings::ErrorPrint, 0),
  };
  check_fields(build(), fields, "saved defaults in range");
}

// Incoming records, the driver's own (private part trusted for nothing)
// and a foreign one, each merged over the printer's defaults.
struct Incoming {
  // Label for the case, also used as the failure tag.
  const char* what;
  // Applied to a copy of the defaults, so only the fields it touches differ from what
  // merge_devmode starts with.
  std::function<void(DriverDevmode&)> edit;
  std::vector<Field> fields;
};

// Only dmDriverVersion changes. Every other byte of the foreign record still equals the defaults.
void make_foreign(DriverDevmode& s) { s.dm.dmDriverVersion = 0x0300; }

TEST_F(RecordBoundsTest, HostileIncomingRecords) {
  install_sample("KL600D.KMD");
  const Incoming cases[] = {
      {"own record, every field out of range",
       [](DriverDevmode& s) {
         // The dmFields bits are set so that the merge takes these public fields from the record.
         s.dm.dmFields |= DM_ORIENTATION | DM_COPIES | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH |
                          DM_PRINTQUALITY | DM_YRESOLUTION;
         s.dm.dmOrientation = 5;
         s.dm.dmCopies = -2;
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmPaperWidth = 20000;
         s.dm.dmPaperLength = 30000;
         s.dm.dmPrintQuality = 1200;
         s.dm.dmYResolution = 1200;
         PrivateSettings& p = s.priv;
         p.customPaperUnit = 5;
         p.MultiPage = -30000;
         p.MediaType = 99;
         p.Economy = 5;
         p.RET = 99;
         p.pgprotect = 77;
         p.ErrorPrint = 9;
         p.ResExt = 600;
         p.MDuplex = 0x0209;
         p.Scaling = 7;
         p.QPS = 9;
         p.VxDPrinterStatus = 9;
         // Each private value here is outside the sample model's choices. The expected list shows
         // what each is forced back to, for example MDuplex 0x0209 to 0x0200 and ResExt 600 to 0.
         p.mopyFlags = 0x0106;
       },
       {pub("dmOrientation", &DEVMODEW::dmOrientation, DMORIENT_PORTRAIT),
        pub("dmCopies", &DEVMODEW::dmCopies, 1),
        pub("dmPaperSize", &DEVMODEW::dmPaperSize, DMPAPER_USER),
        pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 2159),
        pub("dmPaperLength", &DEVMODEW::dmPaperLength, 3556),
        prv("customPaperWidth", &PrivateSettings::customPaperWidth, 2159),
        prv("customPaperHeight", &PrivateSettings::customPaperHeight, 3556),
        prv("customPaperUnit", &PrivateSettings::customPaperUnit, 0),
          pub("dmPrintQuality", &DEVMODEW::dmPrintQuality, 600),
        pub("dmYResolution", &DEVMODEW::dmYResolution, 600),
        prv("ResExt", &PrivateSettings::ResExt, 0),
        prv("MultiPage", &PrivateSettings::MultiPage, 1),
        processor_pages(1),
        prv("MediaType", &PrivateSettings::MediaType, 0),
        prv("Economy", &PrivateSettings::Economy, 0),
        prv("RET", &PrivateSettings::RET, 2),
        prv("pgprotect", &PrivateSettings::pgprotect, 1),
        prv("ErrorPrint", &PrivateSettings::ErrorPrint, 2),
              prv("MDuplex", &PrivateSettings::MDuplex, 0x0200),
        prv("Scaling", &PrivateSettings::Scaling, 0),
        prv("QPS", &PrivateSettings::QPS, 0),
        prv("VxDPrinterStatus", &PrivateSettings::VxDPrinterStatus, 0),
        prv("mopyFlags", &PrivateSettings::mopyFlags, 0x100)}},
      {"own record, a user size below the model's smallest",
       [](DriverDevmode& s) {
         // Both dimensions are below the model's minimum and are raised to 762 by 1270. The
         // private custom size follows the public one.
         s.dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmPaperWidth = 100;
         s.dm.dmPaperLength = 200;
       },
       {pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 762),
        pub("dmPaperLength", &DEVMODEW::dmPaperLength, 1270),
        prv("customPaperWidth", &PrivateSettings::customPaperWidth, 762),
        prv("customPaperHeight", &PrivateSettings::customPaperHeight, 1270)}},
      {"own record, a user size without dimensions takes its custom size, bounded",
       [](DriverDevmode& s) {
         // dmFields is replaced, not OR-ed, so width and length are not taken from the public
         // part. The 65535 custom size is clamped to the model's maximum.
         s.dm.dmFields = DM_PAPERSIZE;
         s.dm.dmPaperSize = DMPAPER_USER;
         s.priv.customPaperWidth = 65535;
         s.priv.customPaperHeight = 65535;
       },
       {pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 2159),
        pub("dmPaperLength", &DEVMODEW::dmPaperLength, 3556),
        prv("customPaperWidth", &PrivateSettings::customPaperWidth, 2159),
        prv("customPaperHeight", &PrivateSettings::customPaperHeight, 3556)}},
      {"own record, values in range are kept",
       [](DriverDevmode& s) {
         // DM_YRESOLUTION is not set, yet dmYResolution comes out 300, following dmPrintQuality.
         s.dm.dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_DEFAULTSOURCE | DM_PRINTQUALITY;
         s.dm.dmPaperSize = DMPAPER_USER;
         s.dm.dmPaperWidth = 1500;
         s.dm.dmPaperLength = 2500;
         s.dm.dmDefaultSource = 258;
         s.dm.dmPrintQuality = 300;
         s.priv.MultiPage = 16;
         s.priv.MediaType = 5;
         s.priv.RET = 4;
         s.priv.pgprotect = 256;
         s.priv.tray = 256;
       },
       {pub("dmPaperWidth", &DEVMODEW::dmPaperWidth, 1500),
        pub("dmPaperLength", &DEVMODEW::dmPaperLength, 2500),
        pub("dmDefaultSource", &DEVMODEW::dmDefaultSource, 258),
        pub("dmPrintQuality", &DEVMODEW::dmPrintQuality, 300),
        pub("dmYResolution", &DEVMODEW::dmYResolution, 300),
        prv("MultiPage", &PrivateSettings::MultiPage, 16),
        prv("MediaType", &PrivateSettings::MediaType, 5),
        prv("RET", &PrivateSettings::RET, 4),
        prv("pgprotect", &PrivateSettings::pgprotect, 256),
        prv("tray", &PrivateSettings::tray, 256)}},
      {"foreign record: its public fields only, bounded",
       [](DriverDevmode& s) {
         // Out-of-range public values fall back to the defaults: orientation -1 to portrait,
         // copies 0 to 1, quality -3 to 600, and scale 5000 to 100. ScalingSize then mirrors the
         // 100.
         make_foreign(s);
         s.dm.dmFields = DM_ORIENTATION | DM_COPIES | DM_PRINTQUALITY | DM_SCALE;
         s.dm.dmOrientation = -1;
         s.dm.dmCopies = 0;
         s.dm.dmPrintQuality = -3;
         s.dm.dmScale = 5000;
       },
       {pub("dmOrientation", &DEVMODEW::dmOrientation, DMORIENT_PORTRAIT),
        pub("dmCopies", &DEVMODEW::dmCopies, 1),
          pub("dmPrintQuality", &DEVMODEW::dmPrintQuality, 600),
        pub("dmYResolution", &DEVMODEW::dmYResolution, 600),
        pub("dmScale", &DEVMODEW::dmScale, 100),
        prv("ScalingSize", &PrivateSettings::ScalingSize, 100)}},
  };
  for (const Incoming& c : cases) {
    // The defaults are rebuilt for every case, so no case sees another's result.
    const DriverDevmode defaults = build();
    DriverDevmode incoming = defaults;
    c.edit(incoming);
    DriverDevmode result = defaults;
    // Only the address of the public part is passed. ASSERT stops the loop at the first case whose
    // merge does not return 1.
    ASSERT_EQ(merge_devmode(&result, &incoming.dm, model(), printer()), 1) << c.what;
    check_fields(result, c.fields, c.what);
  }
}

}  // namespace
