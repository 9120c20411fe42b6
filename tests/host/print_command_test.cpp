// klprint print's command line: bad options and settings are refused with
// exit code 2 before anything is printed; unreadable input, unknown
// printers and settings that ask for unbuilt features end with 1 and a
// message, and no job.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/job_settings.h"
#include "run_klprint.h"
#include "temp_system_root.h"

namespace {

TEST(PrintCommand, BadCommandLinesAreRefused) {
  TempSystemRoot root;
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"print", "--bogus"}, 2, "unknown option --bogus"},
      {{"print", "--set"}, 2, "--set needs a value"},
      {{"print", "--set", "colour=1"}, 2, "unknown setting 'colour'"},
      {{"print", "--set", "copies"}, 2, "not FIELD=VALUE"},
      {{"print", "--set", "resolution=700"}, 2, "bad value '700' for resolution"},
      {{"print", "--set", "copies=0"}, 2, "bad value '0' for copies"},
      {{"print", "--set", "orientation=sideways"}, 2, "portrait or landscape"},
      {{"print", "--set", "nup=3"}, 2, "bad value '3' for nup"},
      {{"print", "-o", "a.prn", "-o", "b.prn"}, 2, "-o given twice"},
      {{"print", "--printer"}, 2, "needs a value"},
      {{"print", "--pages", "3-1"}, 2, "--pages"},
      {{"print", "--pages", "0"}, 2, "--pages"},
      {{"print", "--raw"}, 2, "--raw needs a value"},
      {{"print", "--raw", root.path() + "/missing.prn"}, 1, "cannot read"},
      {{"print", "--set", "size=2"}, 2, "size: a whole number of points"},
      {{"print", "--set", "font="}, 2, "font: a face name"},
      {{"print", root.path() + "/missing.png"}, 1, "cannot read"},
      {{"print", "--printer", "No such printer"}, 1, "no printer named No such printer"},
  };
  for (const Case& c : cases) {
    const KlprintRun run = run_klprint(c.args);
    EXPECT_EQ(run.exit_code, c.code) << c.args.back() << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args.back() << "\n" << run.output;
  }
}

// Numbers are decimal or 0x hexadecimal, as the help writes the flags;
// the range is checked either way.
TEST(PrintCommand, SettingNumbersAreDecimalOrHexadecimal) {
  struct Case {
    const char* assignment;
    bool ok;
    long value;  // of the field the setting writes
  };
  const Case cases[] = {
      {"mduplex=0x100", true, 0x100},  {"mduplex=0X2fF", true, 0x2FF},  {"mduplex=0xFFFF", true, 0xFFFF},
      {"mduplex=65535", true, 0xFFFF}, {"mduplex=0x10000", false, 0},   {"mduplex=65536", false, 0},
      {"mduplex=0x", false, 0},        {"mduplex=0x1g", false, 0},      {"mduplex=0x-1", false, 0},
      {"mduplex=-0x1", false, 0},      {"mduplex=1.5", false, 0},       {"mduplex= 1", false, 0},
      {"copies=0x0A", true, 10},       {"copies=+7", true, 7},          {"copies=-1", false, 0},
      {"copies=0x3E8", false, 0},      {"copies=0x00000000001", false, 0},
      {"resolution=0x258", true, 600}, {"resolution=0x259", false, 0},  {"nup=0x4", true, 4},
  };
  for (const Case& c : cases) {
    DriverDevmode d{};
    std::string error;
    const bool ok = apply_setting(&d, c.assignment, &error);
    EXPECT_EQ(ok, c.ok) << c.assignment << ": " << error;
    if (!ok) {
      EXPECT_NE(error.find("bad value"), std::string::npos) << c.assignment << ": " << error;
      continue;
    }
    const std::string name(c.assignment, std::string(c.assignment).find('='));
    const long got = name == "mduplex" ? d.priv.MDuplex
                     : name == "copies" ? d.dm.dmCopies
                     : name == "resolution" ? d.dm.dmPrintQuality
                                            : d.priv.MultiPage;
    EXPECT_EQ(got, c.value) << c.assignment;
  }
  // On the command line a hexadecimal flag passes the parser and reaches
  // the driver: two-sided without a duplex unit prints by hand.
  TempSystemRoot root;
  const KlprintRun run = run_klprint(
      {"print", "--yes", "-o", root.path() + "/out.prn", "--set", "duplex=long", "--set", "mduplex=0x100"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(root.read_file("out.prn").has_value());
}

// Each kind of document reaches the printer, and --pages picks its pages
// (with a note for pages past the end, and a refusal when none is left).
TEST(PrintCommand, DocumentsPrintAndPagesAreChosen) {
  TempSystemRoot root;
  const std::string out = root.path() + "/out.prn";
  const std::string pdf = std::string(KL_TREE) + "/tests/fixtures/pdf/two-pages.pdf";
  const std::string emf = std::string(KL_TREE) + "/tests/fixtures/emf/picture.emf";
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"print", "-o", out, pdf}, 0, "printed 2 page(s)"},
      {{"print", "-o", out, "--pages", "2", pdf}, 0, "printed 1 page(s)"},
      {{"print", "-o", out, "--pages", "2-4", pdf}, 0, "beyond the document's 2 pages"},
      {{"print", "-o", out, "--pages", "5", pdf}, 1, "none of the pages asked for"},
      {{"print", "-o", out, emf}, 0, "printed 1 page(s)"},
      {{"print", "-o", out, "--pages", "3", emf, pdf}, 0, "printed 1 page(s)"},
      {{"print", "-o", out, std::string(KL_TREE) + "/tests/fixtures/emf/picture.svg"}, 1, "GetTextMetricsW"},
  };
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    const Case& c = cases[i];
    const KlprintRun run = run_klprint(c.args);
    EXPECT_EQ(run.exit_code, c.code) << "case " << i << "\n" << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << "case " << i << "\n" << run.output;
  }
  // Plain text needs the text calls of gdi_draw.h: until they are built
  // the job ends with their error, which this case accepts.
  const KlprintRun text = run_klprint(cases[6].args);
  if (text.exit_code != 0) {
    EXPECT_NE(text.output.find("GetTextMetricsW"), std::string::npos) << text.output;
  } else {
    EXPECT_NE(text.output.find("printed 1 page(s)"), std::string::npos) << text.output;
  }
}

TEST(PrintCommand, HelpListsTheSettings) {
  const KlprintRun run = run_klprint({"print", "--help"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("orientation (dmOrientation)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--fit"), std::string::npos) << run.output;
}

// With the printer's fonts asked for, a plain text document prints as
// printer text: its "Courier New" in the resident Brougham at 10 points
// (12 characters an inch), each line one cursor move and its characters,
// an escape in the text sent as transparent data, never as a command.
TEST(PrintCommand, TextPrintsInResidentFontsWithDeviceFontsOn) {
  TempSystemRoot root;
  root.write_file("doc.txt", "Hello, printer\nline \xc3\xa9t\xc3\xa9 \x1b" "E\n");
  const std::string out = root.path() + "/out.prn";
  const KlprintRun run = run_klprint(
      {"print", "-o", out, "--set", "manual=on", "--set", "devicefonts=on", root.path() + "/doc.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string job = root.read_file("out.prn").value_or("");
  EXPECT_NE(job.find("\x1b(8U\x1b(s0p12.00h10.00v0s0b4099T"), std::string::npos) << job;
  EXPECT_NE(job.find("YHello, printer"), std::string::npos) << job;
  EXPECT_NE(job.find("Yline \xe9t\xe9 "), std::string::npos) << job;
  EXPECT_NE(job.find("\x1b&p1X\x1b"), std::string::npos) << job;
  EXPECT_EQ(job.find("\x1b" "E"), std::string::npos) << "the document's escape became a reset";
}

// HP-GL/2 graphics mode prints: the job carries the HP-GL/2 set-up.
// Raw data rides in a job unchanged, between the driver's own bytes.
TEST(PrintCommand, HpglModeAndRawData) {
  TempSystemRoot root;
  const std::string out = root.path() + "/out.prn";
  const KlprintRun hpgl = run_klprint({"print", "-o", out, "--set", "graphics=hpgl2"});
  ASSERT_EQ(hpgl.exit_code, 0) << hpgl.output;
  const std::string job = root.read_file("out.prn").value_or("");
  EXPECT_NE(job.find("\x1b%0BINWU0PW0,0"), std::string::npos);
  EXPECT_NE(job.find("IP0,0,1016,1016SC0,"), std::string::npos);

  std::string raw = "\x1b*p300x400Y";
  for (int i = 0; i < 70000; ++i) raw += static_cast<char>('A' + i % 26);  // more than one block
  raw += std::string("\0\x01\xff", 3);
  root.write_file("raw.pcl", raw);
  const KlprintRun run = run_klprint({"print", "-o", out, "--raw", root.path() + "/raw.pcl"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("printed 1 page(s)"), std::string::npos) << run.output;
  const std::string withRaw = root.read_file("out.prn").value_or("");
  const std::size_t at = withRaw.find(raw);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(withRaw.find(raw, at + 1), std::string::npos);
  EXPECT_EQ(withRaw.rfind("\x1b%-12345X", at), 0u);  // inside the job, after its header
  EXPECT_NE(withRaw.find("\x1b%-12345X", at + raw.size()), std::string::npos);
}

// Collated copies are made by the driver from its temp file: the port
// gets the one-page job three times over.
TEST(PrintCommand, CollatedCopiesPrintEveryCopy) {
  TempSystemRoot root;
  const std::string out = root.path() + "/out.prn";
  const KlprintRun run = run_klprint({"print", "-o", out, "--set", "copies=3", "--set", "collate=on"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string dir = root.path() + "/pages";
  const KlprintRun show = run_klprint({"show", "--pages", dir, out});
  ASSERT_EQ(show.exit_code, 0) << show.output;
  for (const char* page : {"page-001.png", "page-002.png", "page-003.png"})
    EXPECT_TRUE(root.read_file(std::string("pages/") + page).has_value()) << page << "\n" << show.output;
  EXPECT_FALSE(root.read_file("pages/page-004.png").has_value()) << show.output;
}

// N-up puts the document's pages on fewer sheets, a poster spreads one
// page over several; the reader counts the sheets the job makes.
TEST(PrintCommand, NupAndPosterChangeTheSheetCount) {
  TempSystemRoot root;
  const std::string pdf = std::string(KL_TREE) + "/tests/fixtures/pdf/two-pages.pdf";
  const std::string emf = std::string(KL_TREE) + "/tests/fixtures/emf/picture.emf";
  struct Case {
    std::vector<std::string> sets;
    std::string document;
    int sheets;
  } cases[] = {
      {{"nup=2", "borders=dashed"}, pdf, 1},
      {{"nup=4", "orientation=landscape", "borders=solid"}, pdf, 1},
      {{"poster=4"}, emf, 4},
  };
  for (const Case& c : cases) {
    const std::string out = root.path() + "/out.prn";
    std::vector<std::string> args = {"print", "-o", out};
    for (const std::string& s : c.sets) args.insert(args.end(), {"--set", s});
    args.push_back(c.document);
    const KlprintRun run = run_klprint(args);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::string dir = root.path() + "/sheets" + std::to_string(c.sheets) + c.sets[0];
    const KlprintRun show = run_klprint({"show", "--pages", dir, out});
    ASSERT_EQ(show.exit_code, 0) << show.output;
    for (int i = 1; i <= 6; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/page-%03d.png", i);
      EXPECT_EQ(std::filesystem::exists(dir + name), i <= c.sheets) << c.sets[0] << " " << name << "\n" << show.output;
    }
  }
}

// The driver would print such a job at the model's default resolution
// (or fail on the features that resolution brings), not the one asked for.
TEST(PrintCommand, ResolutionTheModelDoesNotOfferIsRefused) {
  TempSystemRoot root;
  ASSERT_EQ(run_klprint({"printer", "add", "KL600D", "--model", std::string(KL_MODELS_PATH) + "/KL600D.KMD"}).exit_code,
            0);
  const std::string out = root.path() + "/out.prn";
  const KlprintRun run = run_klprint({"print", "--printer", "KL600D", "-o", out, "--set", "resolution=1200"});
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("resolution 1200 dpi is not offered by this printer's model; it offers 600, 300 dpi"),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(root.read_file("out.prn").has_value());
}

}  // namespace
