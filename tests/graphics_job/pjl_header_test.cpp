// The PJL job header row by row, the end of job of both languages, and the
// names that reach PJL lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "job/pjl_header.h"
#include "job/pjl_names.h"

namespace {

// A PCL job with nothing optional asked for: no sleep lines, no page
// protection line, no density line.
DriverDevmode plain_record() {
  // Value-initialising zeroes every field that is not set below, so a name later copied into the
  // record without its terminator still ends at the next zero.
  DriverDevmode s{};
  s.dm.dmCopies = 1;
  s.dm.dmPrintQuality = 600;
  s.dm.dmPaperSize = 9;
  s.priv.printerCaps = 0x8000;
  // Under sleepMode 1, pgprotect 256 and biasMode 1 the plain header has no sleep, PAGEPROTECT or
  // DENSITY rows; the cases below change these values to bring each row in.
  s.priv.sleepMode = 1;
  s.priv.pgprotect = 256;
  s.priv.biasMode = 1;
  return s;
}

// Only the name and the resolution vary between tests; the time is fixed so that PRINTLOG item 2
// can be matched exactly.
PjlJobFacts facts(const WCHAR* name = u"Report", LONG resolution = 600) {
  PjlJobFacts f{};
  f.documentName = name;
  // The expected item 2 in PlainJobRowByRow comes from these values; hour, minute and second are
  // printed without zero padding, so minute 7 appears as "7".
  f.time = {2026, 3, 5, 14, 7, 9, 0, 4};
  f.resolution = resolution;
  return f;
}

std::string header(const DriverDevmode& s, const PjlJobFacts& f) {
  PjlText t;
  // The text is cleared before every build, and in the end-of-job test a text cleared again holds
  // only the later build.
  pjl_clear(&t);
  build_pcl_job_header(s, f, &t);
  // The check runs inside the helper, so every header built through it, whichever case it comes
  // from, must fit in PjlText.
  EXPECT_FALSE(t.overflow);
  // The string is taken from length, not from a terminator, because the header starts with an
  // escape byte and may contain other control bytes.
  return std::string(t.data, t.length);
}

TEST(PjlHeader, PlainJobRowByRow) {
  // With mopyFlags and storageFlags both zero there are no COLLATE or COPIES rows. Only the JOB
  // NAME row ends in "\r\n", and PRINTLOG items 3 and 4 are empty because the record names no
  // user.
  EXPECT_EQ(header(plain_record(), facts()),
            "\x1b%-12345X"
            "@PJL \n"
            "@PJL SET REPRINT=OFF\n"
            "@PJL SET HOLD=OFF\n"
            "@PJL JOB NAME=\"Report\"\r\n"
            "@PJL PRINTLOG ITEM = 1,PRINTER\n"
            "@PJL PRINTLOG ITEM = 2,Thu,5 Mar 2026 14:7:9\n"
            "@PJL PRINTLOG ITEM = 3,\n"
            "@PJL PRINTLOG ITEM = 4,\n"
            "@PJL SET ECONOMODE=OFF\n"
            "@PJL SET MEDIATYPE=REGULAR\n"
            "@PJL SET RESOLUTION=600\n"
            "@PJL ENTER LANGUAGE=PCL\n");
}

// Each case alters a fresh plain record and picks the resolution passed through facts. It then
// looks for an exact run of rows, and optionally for a text that must be missing.
struct RowCase {
  const char* what;
  void (*change)(DriverDevmode&);
  LONG resolution;
  const char* expected;  // a run of rows that must appear as written
  const char* absent;    // a text that must not appear (or null)
};

// For example, mopyFlags 0x101 with PIN 1234 gives HOLD=STORE, HOLDTYPE=PRIVATE and HOLDKEY=1234,
// with COLLATE and COPIES ahead of REPRINT. Adding MDuplex 0x100 turns proof and stored jobs back
// to HOLD=OFF and REPRINT=OFF.
const RowCase kRowCases[] = {
    {"secure print",
     [](DriverDevmode& s) { s.priv.mopyFlags = 0x101; s.priv.mopyPin = 1234; }, 600,
     "@PJL \n@PJL SET COLLATE=OFF\n@PJL SET COPIES=1\n@PJL SET REPRINT=OFF\n"
     "@PJL SET HOLD=STORE\n@PJL SET HOLDTYPE=PRIVATE\n@PJL SET HOLDKEY=1234\n@PJL JOB NAME",
     nullptr},
    {"secure PIN is signed",
     [](DriverDevmode& s) { s.priv.mopyFlags = 0x101; s.priv.mopyPin = -5; }, 600,
     "@PJL SET HOLDKEY=-5\n", nullptr},
    {"public print", [](DriverDevmode& s) { s.priv.mopyFlags = 0x102; }, 600,
     "@PJL SET COPIES=1\n@PJL SET REPRINT=OFF\n@PJL SET HOLD=STORE\n"
     "@PJL SET HOLDTYPE=PUBLIC\n@PJL JOB",
     "HOLDKEY"},
    {"proof print", [](DriverDevmode& s) { s.priv.mopyFlags = 0x103; }, 600,
     "@PJL \n@PJL SET HOLD=PROOF\n@PJL SET REPRINT=OFF\n@PJL JOB", "COLLATE"},
    {"proof under manual duplex",
     [](DriverDevmode& s) { s.priv.mopyFlags = 0x103; s.priv.MDuplex = 0x100; }, 600,
     "@PJL SET HOLD=OFF\n@PJL SET REPRINT=OFF\n", "PROOF"},
    {"stored job", [](DriverDevmode& s) { s.priv.mopyFlags = 0x100; }, 600,
     "@PJL SET REPRINT=JOB\n@PJL SET HOLD=OFF\n", nullptr},
    {"stored job under manual duplex",
     [](DriverDevmode& s) { s.priv.mopyFlags = 0x100; s.priv.MDuplex = 0x100; }, 600,
     "@PJL SET REPRINT=OFF\n@PJL SET HOLD=OFF\n", nullptr},
    {"modes 4 to 7", [](DriverDevmode& s) { s.priv.mopyFlags = 0x106; }, 600,
     "@PJL SET REPRINT=OFF\n@PJL SET HOLD=OFF\n", nullptr},
    {"printer collates",
     [](DriverDevmode& s) { s.priv.storageFlags = 0x80; s.dm.dmCopies = 3; }, 600,
     "@PJL \n@PJL SET COLLATE=ON\n@PJL SET COPIES=3\n@PJL SET REPRINT", nullptr},
    {"printer collates the processor's copies",
     [](DriverDevmode& s) {
       // When the printer collates, processorCopies 7 takes the place of dmCopies 3 in the COPIES
       // row.
       s.priv.storageFlags = 0x80;
       s.dm.dmCopies = 3;
       s.priv.processorCopies = 7;
     },
     600, "@PJL SET COPIES=7\n", nullptr},
    {"automatic sleep",
     [](DriverDevmode& s) { s.priv.sleepMode = 0; s.priv.autoSleepTime = 15; }, 600,
     "@PJL PRINTLOG ITEM = 4,\n@PJL DEFAULT AUTOSLEEP=ON\n@PJL DEFAULT TIMEOUTSLEEP=15\n"
     "@PJL SET AUTOSLEEP=ON\n@PJL SET TIMEOUTSLEEP=15\n@PJL SET ECONOMODE",
     nullptr},
    {"automatic sleep unknown",
     [](DriverDevmode& s) { s.priv.sleepMode = 0; s.priv.autoSleepTime = 0xFFFF; }, 600,
     "ITEM = 4,\n@PJL SET ECONOMODE", "SLEEP"},
    {"sleep off", [](DriverDevmode& s) { s.priv.sleepMode = 2; s.priv.sleepTime = 30; }, 600,
     "@PJL DEFAULT AUTOSLEEP=OFF\n@PJL SET AUTOSLEEP=OFF\n", "TIMEOUT"},
    {"sleep time", [](DriverDevmode& s) { s.priv.sleepMode = 3; s.priv.sleepTime = 30; }, 600,
     "@PJL SET TIMEOUTSLEEP=30\n", nullptr},
    {"sleep lines not for this printer",
     [](DriverDevmode& s) {
       // Setting printerCaps bit 0x80 removes every sleep row, even though sleepMode 3 with time
       // 30 would otherwise give TIMEOUTSLEEP=30.
       s.priv.sleepMode = 3;
       s.priv.sleepTime = 30;
       s.priv.printerCaps |= 0x80;
     },
     600, "@PJL SET ECONOMODE", "SLEEP"},
    {"economy", [](DriverDevmode& s) { s.priv.Economy = 2; }, 600, "@PJL SET ECONOMODE=ON\n",
     nullptr},
    {"fixed A4 paper", [](DriverDevmode& s) { s.priv.printerCaps |= 0x2000; }, 600,
     "@PJL SET PAPER=A4\n@PJL SET RIGHTMARGIN=80\n@PJL SET MEDIATYPE", nullptr},
    {"media 10 is regular", [](DriverDevmode& s) { s.priv.MediaType = 10; }, 600,
     "@PJL SET MEDIATYPE=REGULAR\n", nullptr},
    {"transparency", [](DriverDevmode& s) { s.priv.MediaType = 3; }, 600,
     "@PJL SET MEDIATYPE=TRANSPARENCY\n", nullptr},
    {"postcard media",
     [](DriverDevmode& s) {
       // With paper 43 and postcardMedia set, media 3 gives THICK where the transparency case
       // gives TRANSPARENCY.
       s.dm.dmPaperSize = 43;
       s.priv.MediaType = 3;
       s.priv.postcardMedia = 1;
     },
     600, "@PJL SET MEDIATYPE=THICK\n", nullptr},
    {"printer language",
     [](DriverDevmode& s) {
       // The LANG row appears only with printerCaps bit 0x20000; eight bytes copy the seven
       // letters and their terminator.
       s.priv.printerCaps |= 0x20000;
       std::memcpy(s.priv.languageName, "DEUTSCH", 8);
     },
     600, "@PJL SET LANG=DEUTSCH\n", nullptr},
    {"paper line for the model",
     [](DriverDevmode& s) { s.priv.internalInfo = 0x708; s.dm.dmPaperSize = 13; }, 600,
     "@PJL SET PAPER=JISB5\n", nullptr},
    {"no paper line for other papers",
     [](DriverDevmode& s) { s.priv.internalInfo = 0x701; s.dm.dmPaperSize = 8; }, 600,
     "@PJL SET MEDIATYPE", "SET PAPER"},
    {"page protection", [](DriverDevmode& s) { s.priv.pgprotect = 1; }, 600,
     "@PJL SET PAGEPROTECT=AUTO\n", nullptr},
    {"page protection off", [](DriverDevmode& s) { s.priv.pgprotect = 0; }, 600,
     "@PJL SET PAGEPROTECT=OFF\n", nullptr},
    {"RET medium", [](DriverDevmode& s) { s.priv.RET = 2; }, 600, "@PJL SET RET=MEDIUM\n",
     nullptr},
    {"transfer voltage", [](DriverDevmode& s) { s.priv.biasVolt = 9; }, 600,
     "@PJL SET TRANSFERVOLT=MODE1\n", nullptr},
    {"density", [](DriverDevmode& s) { s.priv.biasMode = 0; s.priv.biasValue = 4; }, 600,
     "@PJL SET DENSITY=4\n", nullptr},
    {"error print",
     [](DriverDevmode& s) { s.priv.printerCaps |= 0x20; s.priv.ErrorPrint = 1; }, 600,
     "@PJL SET ERRORPRINT=ON\n", nullptr},
    {"1200 announced as 600 with raster mode on",
     [](DriverDevmode& s) { s.priv.deviceCaps = 0x20000; }, 1200,
     "@PJL SET RESOLUTION=600\n@PJL SET RAS1200MODE=ON\n@PJL ENTER LANGUAGE=PCL\n", nullptr},
    {"true 1200", [](DriverDevmode& s) { s.priv.deviceCaps = 0x8040000 | 0x20000; }, 1200,
     "@PJL SET RESOLUTION=1200\n@PJL ENTER", "RAS1200"},
    {"1200 by raster mode", [](DriverDevmode&) {}, 1200,
     "@PJL SET RESOLUTION=600\n@PJL SET RAS1200MODE=TRUE\n", nullptr},
    {"300", [](DriverDevmode&) {}, 300, "@PJL SET RESOLUTION=300\n", nullptr},
    {"a 300-dpi printer at 600", [](DriverDevmode& s) { s.priv.printerCaps |= 0x2; }, 600,
     "@PJL SET RESOLUTION=300\n", "PAGEPROTECT"},
};

TEST(PjlHeader, RowsByCase) {
  // Every case starts from its own plain record, so no change carries over into the next case.
  for (const RowCase& c : kRowCases) {
    DriverDevmode s = plain_record();
    c.change(s);
    std::string h = header(s, facts(u"Report", c.resolution));
    // The whole header is streamed into the failure message so that a missing run can be seen in
    // context.
    EXPECT_NE(h.find(c.expected), std::string::npos) << c.what << "\n" << h;
    if (c.absent) {
      EXPECT_EQ(h.find(c.absent), std::string::npos) << c.what << "\n" << h;
    }
    // Every line is one line: no row runs into the next.
    EXPECT_EQ(h.rfind("@PJL ENTER LANGUAGE=PCL\n"), h.size() - 24) << c.what;
  }
}

// pcl_resolution_pair writes an "&u…D" number and then a "*t…R" number. At 1200, deviceCaps
// 0x20000 gives 600/600, 0x40000 gives 1200/1200 and neither gives 1200/600. Below 300 the first
// number stays at 300 while the second follows, and printerCaps 0x8002 at 600 gives 300/300.
TEST(PjlHeader, ResolutionPairs) {
  struct {
    DWORD printerCaps, deviceCaps;
    LONG r;
    const char* pair;
  } cases[] = {
      {0x8000, 0x20000, 1200, "\x1b&u600D\x1b*t600R"},
      {0x8000, 0x40000, 1200, "\x1b&u1200D\x1b*t1200R"},
      {0x8000, 0, 1200, "\x1b&u1200D\x1b*t600R"},
      {0x8000, 0, 600, "\x1b&u600D\x1b*t600R"},
      {0x8000, 0, 300, "\x1b&u300D\x1b*t300R"},
      {0x8000, 0, 150, "\x1b&u300D\x1b*t150R"},
      {0x8000, 0, 75, "\x1b&u300D\x1b*t75R"},
      {0x8002, 0, 600, "\x1b&u300D\x1b*t300R"},
  };
  for (const auto& c : cases) {
    DriverDevmode s = plain_record();
    // printerCaps is replaced rather than combined, so each case names the full value, plain bit
    // 0x8000 included.
    s.priv.printerCaps = c.printerCaps;
    s.priv.deviceCaps = c.deviceCaps;
    PjlText t;
    pjl_clear(&t);
    pcl_resolution_pair(s, c.r, &t);
    EXPECT_EQ(std::string(t.data, t.length), c.pair) << c.r << " " << c.deviceCaps;
  }
}

// The duplex row "&l…S" appears only when DM_DUPLEX is in dmFields. dmDuplex 2 on the unit
// (MDuplex 0x300) gives 1S; manual duplex 0x100 gives 0S; and 0x200 with traySeparateMode also
// gives 0S.
TEST(PjlHeader, DuplexAndCopiesRows) {
  struct {
    const char* what;
    void (*change)(DriverDevmode&);
    // spooled and copiesEscape go straight to pcl_copies_rows. Either collation by the application
    // or spooling cuts the "&l…X" count to 1, and copiesEscape adds a second row, which for 123
    // carries 23.
    bool spooled, copiesEscape;
    const char* expected;
  } cases[] = {
      {"no duplex field", [](DriverDevmode& s) { s.dm.dmCopies = 4; }, false, false,
       "\x1b&l4X"},
      {"duplex unit long edge",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = 2;
         s.priv.MDuplex = 0x300;
       },
       false, false, "\x1b&l1S\x1b&l1X"},
      {"manual duplex sends simplex to the printer",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = 3;
         s.priv.MDuplex = 0x100;
       },
       false, false, "\x1b&l0S\x1b&l1X"},
      {"separate first tray waits for the unit flag",
       [](DriverDevmode& s) {
         s.dm.dmFields |= DM_DUPLEX;
         s.dm.dmDuplex = 3;
         s.priv.MDuplex = 0x200;
         s.priv.traySeparateMode = 1;
       },
       false, false, "\x1b&l0S\x1b&l1X"},
      {"collated by the application", [](DriverDevmode& s) {
         s.dm.dmCopies = 4;
         s.dm.dmCollate = 1;
       }, false, false, "\x1b&l1X"},
      {"copies made by the driver", [](DriverDevmode& s) { s.dm.dmCopies = 4; }, true, false,
       "\x1b&l1X"},
      {"tower copies command", [](DriverDevmode& s) { s.dm.dmCopies = 123; }, false, true,
       "\x1b&l123X\x1b~l23X"},
  };
  for (const auto& c : cases) {
    DriverDevmode s = plain_record();
    c.change(s);
    PjlText t;
    pjl_clear(&t);
    // The duplex row is built first into the same text, so each expected string has the duplex
    // row, if any, ahead of the copies row.
    pcl_duplex_row(s, &t);
    pcl_copies_rows(s, c.spooled, c.copiesEscape, &t);
    EXPECT_EQ(std::string(t.data, t.length), c.expected) << c.what;
  }
}

// Quotes, ';', the other separators and control characters each become one space, and a null
// document gives an empty name. mopyFlags 0x301 takes MopyJob. mopyFlags 0x100 takes the
// processor's stored name unless extraFlags has 0x4. A character outside the ANSI set becomes a
// space, while é keeps its byte.
TEST(PjlNames, JobNameChoiceAndSanitising) {
  struct {
    const char* what;
    void (*change)(DriverDevmode&);
    const WCHAR* document;
    const char* expected;
  } cases[] = {
      {"document name", [](DriverDevmode&) {}, u"Q1 \"plan\";v2", "Q1  plan  v2"},
      {"every separator and control character", [](DriverDevmode&) {},
       u"a\"b*c+d,e/f;g=h?i\\j|k\tl\rm\nn", "a b c d e f g h i j k l m n"},
      {"no document", [](DriverDevmode&) {}, nullptr, ""},
      {"stored job's own name",
       [](DriverDevmode& s) {
         s.priv.mopyFlags = 0x301;
         std::u16string n = u"Payroll";
         // No terminator is copied; the zeroed record supplies one after the name.
         std::copy(n.begin(), n.end(), s.priv.MopyJob);
       },
       u"doc", "Payroll"},
      {"processor's job name",
       [](DriverDevmode& s) {
         s.priv.mopyFlags = 0x100;
         std::u16string n = u"Stored";
         std::copy(n.begin(), n.end(), s.priv.processor.storedJobName);
       },
       u"doc", "Stored"},
      {"processor's job name not wanted",
       [](DriverDevmode& s) {
         s.priv.mopyFlags = 0x100;
         s.priv.extraFlags = 0x4;
         std::u16string n = u"Stored";
         std::copy(n.begin(), n.end(), s.priv.processor.storedJobName);
       },
       u"doc", "doc"},
      {"ANSI conversion", [](DriverDevmode&) {}, u"caf\u00e9 \u4e2d", "caf\xe9  "},
  };
  for (const auto& c : cases) {
    DriverDevmode s = plain_record();
    c.change(s);
    std::string h = header(s, facts(c.document));
    // The name is looked for inside its quotes and up to the "\r\n", so a name with extra text on
    // either side fails.
    EXPECT_NE(h.find(std::string("@PJL JOB NAME=\"") + c.expected + "\"\r\n"), std::string::npos)
        << c.what << "\n"
        << h;
  }
}

TEST(PjlNames, CutToEightyCharacters) {
  std::u16string longName(200, u'x');
  // pjl_name_room(80) sizes the buffer for an 80-character name, so 200 characters are cut to 80.
  char out[pjl_name_room(80)];
  DriverDevmode s = plain_record();
  pjl_job_name(s, longName.c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(80, 'x'));

  // A record whose name field has no terminator is read only to its end.
  for (auto& c : s.priv.MopyJob) c = u'y';
  // mopyFlags 0x300 makes MopyJob the source, so the null document is not used; the name is read
  // only within the field and then cut to 80.
  s.priv.mopyFlags = 0x300;
  pjl_job_name(s, nullptr, out, sizeof out);
  EXPECT_EQ(std::string(out), std::string(80, 'y'));
}

TEST(PjlNames, LanguageNameCannotInjectPjl) {
  DriverDevmode s = plain_record();
  s.priv.printerCaps |= 0x20000;
  // The string contains a newline and "=", which would start a new row and split a setting if
  // passed through as they are.
  std::memcpy(s.priv.languageName, "EN\n@PJL SET X=1", 16);  // fills the field, no NUL
  std::string h = header(s, facts());
  // Both the newline and "=" become spaces, so the injected text stays inside the single LANG row.
  EXPECT_NE(h.find("@PJL SET LANG=EN @PJL SET X 1\n"), std::string::npos) << h;
  EXPECT_EQ(h.find("\n@PJL SET X"), std::string::npos);
}

TEST(PjlNames, PrintLogUser) {
  DriverDevmode s = plain_record();
  std::u16string processorUser = u"jane,doe";
  std::copy(processorUser.begin(), processorUser.end(), s.priv.processor.printLogUser);
  // With mopyFlags zero, item 3 comes from the processor's printLogUser, with its comma turned
  // into a space.
  EXPECT_NE(header(s, facts()).find("ITEM = 3,jane doe\n"), std::string::npos);
  std::u16string mopyUser = u"J. Roe";
  std::copy(mopyUser.begin(), mopyUser.end(), s.priv.MopyUser);
  // mopyFlags 0x300 switches item 3 to MopyUser, which replaces the processor's user; its "." and
  // space are kept as written.
  s.priv.mopyFlags = 0x300;
  EXPECT_NE(header(s, facts()).find("ITEM = 3,J. Roe\n"), std::string::npos);
}

TEST(EndOfJob, PclNamesTheJobBetweenTwoUels) {
  DriverDevmode s = plain_record();
  PjlText t;
  pjl_clear(&t);
  // The end of job is a UEL, one EOJ NAME row and a second UEL; the ";" in the name becomes a
  // space, as in JOB NAME.
  build_pcl_end_of_job(s, u"Re;port", false, &t);
  EXPECT_EQ(std::string(t.data, t.length),
            "\x1b%-12345X@PJL EOJ NAME=\"Re port\"\r\n\x1b%-12345X");

  // printCardList and macroMode put "~l01X" and "\r!8P" ahead of the first UEL.
  s.priv.printCardList = 1;
  s.priv.macroMode = 0x3;
  s.priv.mopyFlags = 0x101;  // stored jobs end under their own name
  std::u16string n = u"Kept";
  std::copy(n.begin(), n.end(), s.priv.MopyJob);
  pjl_clear(&t);
  build_pcl_end_of_job(s, u"doc", true, &t);
  EXPECT_EQ(std::string(t.data, t.length),
            "\x1b~l01X\x1b\r!8P\x1b%-12345X@PJL EOJ NAME=\"Kept\"\r\n\x1b%-12345X");
}

TEST(EndOfJob, HbpBytes) {
  DriverDevmode s = plain_record();
  // With sleepMode 0, sleepTime 5 is sent as a raw byte inside a three-byte group. The last two
  // bytes are the same "@X" that sleepMode 1 produces on its own.
  s.priv.sleepMode = 0;
  s.priv.sleepTime = 5;
  PjlText t;
  pjl_clear(&t);
  build_hbp_end_of_job(s, &t);
  EXPECT_EQ(std::vector<unsigned char>(t.data, t.data + t.length),
            (std::vector<unsigned char>{0x40, 0x54, 0x05, 0x40, 0x58}));
  s.priv.sleepMode = 1;
  pjl_clear(&t);
  build_hbp_end_of_job(s, &t);
  EXPECT_EQ(std::string(t.data, t.length), "@X");
}

// For sleepMode 0 and 2 the header gets DEFAULT AUTOSLEEP rows with TIMEOUTSLEEP=5; sleepMode 1
// gets none. printerCaps 0x1 removes them even under mode 0, and here printerCaps replaces the
// plain 0x8000.
TEST(HbpHeader, SleepLinesByMode) {
  struct {
    WORD sleepMode;
    DWORD printerCaps;
    const char* sleep;
  } cases[] = {
      {0, 0, "@PJL DEFAULT AUTOSLEEP=ON\n@PJL DEFAULT TIMEOUTSLEEP=5\n"},
      {2, 0, "@PJL DEFAULT AUTOSLEEP=OFF\n@PJL DEFAULT TIMEOUTSLEEP=5\n"},
      {1, 0, ""},
      {0, 0x1, ""},
  };
  for (const auto& c : cases) {
    DriverDevmode s = plain_record();
    s.priv.printerCaps = c.printerCaps;
    s.priv.sleepMode = c.sleepMode;
    s.priv.sleepTime = 5;
    PjlText t;
    pjl_clear(&t);
    build_hbp_job_header(s, &t);
    // Between the UEL with "@PJL" and the ENTER row there is nothing but the sleep rows, so an
    // empty case means the two rows sit side by side.
    EXPECT_EQ(std::string(t.data, t.length),
              std::string("\x1b%-12345X@PJL\n") + c.sleep + "@PJL ENTER LANGUAGE = HBP\n")
        << c.sleepMode;
  }
}

}  // namespace
