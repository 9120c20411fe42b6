// Whole streams written by hand: PJL facts, the PCL tokenizer's odd escapes,
// row-method raster with cursor moves, pages, orientation, macros, fonts,
// HP-GL/2, and malformed and truncated streams under both error policies.
#include <gtest/gtest.h>

#include "reader/job_reader.h"
#include "reader/pcl_tokenizer.h"
#include "stream_checks.h"
#include "test_streams.h"

namespace kl::reader {
namespace {

using namespace test;

// Starts a 300-dpi PCL job with body_start appended. With no argument it is only the header, and
// the error tests use its size as the base for their offsets.
Bytes pcl_job(const std::string& body_start = "") {
  Bytes b;
  add(b, kUel + "@PJL \n@PJL SET RESOLUTION=300\n@PJL ENTER LANGUAGE=PCL\n");
  add(b, esc("&u300D") + esc("*t300R") + body_start);
  return b;
}

// Matches text anywhere in a listing line, so expectations can quote part of a line.
bool has_line(const DecodeResult& r, const std::string& text) {
  for (const ListingLine& l : r.listing.lines())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(ReaderPjl, JobFactsFromTheHeaderAndEnd) {
  Bytes b;
  // The job name has repeated inner spaces and ends in CR LF. The expectations show the spaces
  // kept and the CR not part of the name.
  add(b, kUel + "@PJL \n@PJL SET COLLATE=OFF\n@PJL SET COPIES=1\n@PJL SET REPRINT=OFF\n@PJL SET HOLD=STORE\n"
                "@PJL SET HOLDTYPE=PRIVATE\n@PJL SET HOLDKEY=-1234\n@PJL JOB NAME=\"Quarterly   report\"\r\n"
                "@PJL PRINTLOG ITEM = 1,PRINTER\n@PJL PRINTLOG ITEM = 2,Mon,14 Dec 2026 5:7:9\n"
                "@PJL SET ECONOMODE=OFF\n@PJL ENTER LANGUAGE=PCL\n");
  add(b, esc("E") + kUel + "@PJL EOJ NAME=\"Quarterly   report\"\r\n" + kUel);
  // The stream ends with a reset and no form feed, so no page is produced.
  const DecodeResult r = read_job(b);
  EXPECT_TRUE(r.ok()) << errors_of(r);
  EXPECT_EQ(r.job.name, "Quarterly   report");
  EXPECT_EQ(r.job.eoj_name, "Quarterly   report");
  EXPECT_EQ(r.job.hold, "STORE");
  EXPECT_EQ(r.job.hold_type, "PRIVATE");
  EXPECT_EQ(r.job.hold_key, "-1234");
  EXPECT_EQ(r.job.reprint, "OFF");
  EXPECT_EQ(r.job.copies, "1");
  EXPECT_EQ(r.job.log_items.at(1), "PRINTER");
  // Log item 2 keeps everything after "2," as text, including commas and spaces.
  EXPECT_EQ(r.job.log_items.at(2), "Mon,14 Dec 2026 5:7:9");
  EXPECT_EQ(r.job.language, "PCL");
  EXPECT_TRUE(has_line(r, "PJL JOB NAME=\"Quarterly   report\""));
  EXPECT_TRUE(r.pages.empty());
}

TEST(ReaderTokenizer, OddEscapesOfThisPrinterFamily) {
  // Five commands in one buffer, each checked in turn for how the tokenizer splits it.
  const Bytes b = test::bytes_of(esc("~l01X") + esc("\r!8P") + esc("(016385X") + esc("%0B") + esc("*p100x-20Y"));
  PclTokenizer tok(b);
  PclToken t = tok.next();
  // A leading zero in "01" still reads as the number 1.
  ASSERT_EQ(t.kind, PclTokenKind::Parameter);
  EXPECT_EQ(t.param, '~');
  EXPECT_EQ(t.group, 'l');
  EXPECT_EQ(t.number, 1);
  EXPECT_EQ(t.letter, 'X');
  t = tok.next();
  // ESC CR ! gives its own token kind, still with a number and a letter.
  ASSERT_EQ(t.kind, PclTokenKind::CardList);
  EXPECT_EQ(t.number, 8);
  EXPECT_EQ(t.letter, 'P');
  t = tok.next();
  // Here the character after the parameter is a digit, so the token has no group.
  EXPECT_EQ(t.param, '(');
  EXPECT_EQ(t.group, 0);
  EXPECT_EQ(t.number, 16385);
  t = tok.next();
  EXPECT_EQ(t.param, '%');
  EXPECT_EQ(t.letter, 'B');
  t = tok.next();
  EXPECT_EQ(t.number, 100);
  // The lowercase x joins the two *p parameters into one command, so the first token is not the
  // last.
  EXPECT_FALSE(t.last);
  t = tok.next();
  EXPECT_EQ(t.number, -20);
  // plus is expected set here even though the value is negative.
  EXPECT_TRUE(t.plus);
  EXPECT_EQ(t.letter, 'Y');
  EXPECT_EQ(tok.next().kind, PclTokenKind::End);
}

// Rows in methods 0, 2 and 9 at the cursor, the white-row move between two
// raster blocks, and rows drawn at the right place.
TEST(ReaderRaster, RowMethodsAndCursorMoves) {
  // The cursor starts at x 16, y 10, so each row's bytes begin at byte 2 (16 / 8).
  Bytes b = pcl_job(esc("*p16x10Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0xFF, 0x0F});              // row 10
  add_data(b, "*b9m", 'W', {});                         // row 11: the seed again
  add_data(b, "*b2m", 'W', {0xFD, 0xAA});               // row 12: AA AA AA AA
  // The seed is row 12 (AA in bytes 2 to 5), and the changed byte lands at byte 2 + 4 = 6.
  add_data(b, "*b9m", 'W', {0x20, 0x55});               // row 13: offset 4, 55
  // Ending raster leaves the cursor at row 14, so +5 puts the next row at 19.
  add(b, esc("*rB") + esc("*p+5Y") + esc("*r1A"));      // rows 14..18 white
  add_data(b, "*b0m", 'W', {0x80});                     // row 19
  // 720 decipoints make one inch, 300 dots at this resolution.
  add(b, esc("*rB") + esc("&a720H") + esc("*r1A"));     // x = 1 inch = 300
  // A bare *b keeps method 0 from the rows before. The row lands at y 20 because row 19 moved the
  // cursor down one.
  add_data(b, "*b", 'W', {0x80});                       // row 20 at x 300
  add(b, esc("*rB") + "\f" + esc("E") + kUel);
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  EXPECT_EQ(p.x_dpi, 300);
  // 2550 x 3300 is 8.5 x 11 inches at 300 dpi.
  EXPECT_EQ(p.width, 2550);
  EXPECT_EQ(p.height, 3300);
  auto row_byte = [&](int y, int x_byte) { return p.bits[static_cast<std::size_t>(y) * p.stride + static_cast<std::size_t>(x_byte)]; };
  EXPECT_EQ(row_byte(10, 2), 0xFF);
  EXPECT_EQ(row_byte(10, 3), 0x0F);
  EXPECT_EQ(row_byte(11, 2), 0xFF);
  EXPECT_EQ(row_byte(11, 3), 0x0F);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(row_byte(12, i), 0xAA) << i;
  EXPECT_EQ(row_byte(13, 6), 0x55);
  EXPECT_EQ(row_byte(13, 2), 0xAA);
  EXPECT_TRUE(p.black(16, 19));
  EXPECT_TRUE(p.black(300, 20));
  // Rows 10 and 11 have 12 dots each. Row 12 has 16, and row 13 has 16 from the seed plus 4 from
  // 0x55. Rows 19 and 20 add one each, 62 in all.
  EXPECT_EQ(p.black_count(), 12u + 12u + 16u + 16u + 4u + 1u + 1u);
}

TEST(ReaderRaster, LowResolutionRasterIsEnlarged) {
  // At 150 dpi on a 300-dpi page each raster dot becomes a 2 x 2 block: 4 dots, one of them at (1,
  // 1).
  Bytes b = pcl_job(esc("*t150R") + esc("*p0x0Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});
  add(b, esc("*rB") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].black_count(), 4u);
  EXPECT_TRUE(r.pages[0].black(1, 1));
}

// A 1200 x 600 job: rows carry 1200 dots per inch across, positions are in
// 600ths of an inch.
TEST(ReaderRaster, DoubleWidthRowsOfA1200By600Job) {
  Bytes b;
  add(b, kUel + "@PJL SET RESOLUTION=600\n@PJL SET RAS1200MODE=ON\n@PJL ENTER LANGUAGE=PCL\n");
  // Positions are in 600ths, so x 10 becomes dot 20 across.
  add(b, esc("&u600D") + esc("*t600R") + esc("*p10x3Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});
  add(b, esc("*rB") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].x_dpi, 1200);
  EXPECT_EQ(r.pages[0].y_dpi, 600);
  // 8.5 inches at 1200 dpi across and 11 inches at 600 down give 10200 x 6600.
  EXPECT_EQ(r.pages[0].width, 10200);
  EXPECT_EQ(r.pages[0].height, 6600);
  EXPECT_TRUE(r.pages[0].black(20, 3));
  // The dot is not widened, so exactly one dot is black.
  EXPECT_EQ(r.pages[0].black_count(), 1u);
}

// Two rows (a dot at the row's start, then one dot further along) at
// logical (10, 20) of a 2550 x 3300 sheet. Presentation 3 keeps rows across
// the physical width, turned by half a turn in the reverse orientations;
// presentation 0 follows the logical page.
TEST(ReaderRaster, RowsFollowTheRasterFrameOfEachOrientation) {
  struct Case {
    int orientation;
    int presentation;
    int x0, y0;  // physical dot of the first row
    int x1, y1;  // physical dot of the second row
  };
  // Reverse orientations mirror both axes: e.g. orientation 2 puts logical (10, 20) at (2550 - 1 -
  // 10, 3300 - 1 - 20) = (2539, 3279). Presentations 3 and 0 differ only in the second dot for
  // orientations 1 and 3.
  const Case cases[] = {
      {0, 3, 10, 20, 11, 21},          {1, 3, 20, 3289, 21, 3290},     {2, 3, 2539, 3279, 2538, 3278},
      {3, 3, 2529, 10, 2528, 9},       {0, 0, 10, 20, 11, 21},         {1, 0, 20, 3289, 21, 3288},
      {2, 0, 2539, 3279, 2538, 3278},  {3, 0, 2529, 10, 2528, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", presentation " +
                 std::to_string(c.presentation));
    Bytes b = pcl_job(esc("&l" + std::to_string(c.orientation) + "O") + esc("*r" + std::to_string(c.presentation) + "F") +
                      esc("*p10x20Y") + esc("*r1A"));
    add_data(b, "*b0m", 'W', {0x80});
    add_data(b, "*b0m", 'W', {0x40});
    add(b, esc("*rB") + "\f");
    const DecodeResult r = read_job(b);
    ASSERT_EQ(r.pages.size(), 1u);
    const PageBitmap& p = r.pages[0];
    ASSERT_EQ(p.width, 2550);
    EXPECT_EQ(p.black_count(), 2u);
    EXPECT_TRUE(p.black(c.x0, c.y0));
    EXPECT_TRUE(p.black(c.x1, c.y1));
  }
}

// Ending raster leaves the cursor below the last row, also when rows run
// along the logical x axis (landscape): a move after it counts from there.
TEST(ReaderRaster, EndOfRasterKeepsTheRowPositionInLandscape) {
  Bytes b = pcl_job(esc("&l1O") + esc("*p10x20Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});
  add_data(b, "*b0m", 'W', {0x80});
  // In orientation 1 the physical y is 3299 minus the logical x. The two rows sit at x 10 and 9,
  // end of raster leaves the cursor at 8, and -3 brings it to 5, physical y 3294.
  add(b, esc("*rB") + esc("*p-3X") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});
  add(b, esc("*rB") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_EQ(r.pages.size(), 1u);
  const PageBitmap& p = r.pages[0];
  EXPECT_EQ(p.black_count(), 3u);
  EXPECT_TRUE(p.black(20, 3289));
  EXPECT_TRUE(p.black(20, 3290));
  EXPECT_TRUE(p.black(20, 3294));  // two rows, then three skipped
}

TEST(ReaderPages, TwoPageJobAndBlankEndings) {
  Bytes b = pcl_job(esc("*r1A"));
  add_data(b, "*b0m", 'W', {0xF0});
  // Page 2 has no raster, only text printed at the moved cursor.
  add(b, esc("*rB") + "\f" + esc("*p0x100Y") + "AB" + "\f" + esc("E") + kUel);
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 2u);
  EXPECT_EQ(r.pages[0].black_count(), 4u);
  // Only "some dots" is required, since the text's exact look depends on the substitute font.
  EXPECT_GT(r.pages[1].black_count(), 0u);  // text is drawn (in the resident substitute)
  EXPECT_TRUE(has_line(r, "text \"AB\" at 0,100"));
  EXPECT_TRUE(has_line(r, "FF  end of page 2"));
}

// The options for callers that need not see whole pages: rows capped (dots
// below clipped) and white pages kept as empty entries, numbered in place.
TEST(ReaderPages, RowCapAndEmptyPagesLeftOut) {
  Bytes b = pcl_job(esc("*r1A"));
  add_data(b, "*b0m", 'W', {0xF0});                        // page 1, row 0
  add(b, esc("*rB") + "\f" + esc("*p0x100Y") + "  " + "\f");  // page 2: text only, spaces
  add(b, esc("*p0x40Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x00});                        // page 3: a white row
  add(b, esc("*rB") + "\f" + esc("*p0x60Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});                        // page 4: row 60, past the cap
  add_data(b, "*b0m", 'W', {0x80});
  add(b, esc("*rB") + esc("*p0x10Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0xC0});                        // and row 10, within it
  add(b, esc("*rB") + "\f" + esc("E") + kUel);
  DecodeOptions options;
  // The cap of 50 rows sets the height of page 1 and drops the two dots at rows 60 and 61 of page
  // 4.
  options.max_page_rows = 50;
  // Pages 2 and 3 draw nothing (spaces and a white row). They stay in the result as zero-width
  // entries, so page 4 keeps index 3.
  options.keep_empty_pages = false;
  const DecodeResult r = read_job(b, options);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 4u);
  EXPECT_EQ(r.pages[0].height, 50);
  EXPECT_EQ(r.pages[0].black_count(), 4u);
  EXPECT_EQ(r.pages[1].width, 0);
  EXPECT_EQ(r.pages[2].width, 0);
  EXPECT_EQ(r.pages[3].black_count(), 2u);
  EXPECT_TRUE(r.pages[3].black(0, 10));
  // Only the two dots past the cap count as clipped. The white row and the spaces add none.
  EXPECT_EQ(r.dots_clipped, 2u);
}

TEST(ReaderMacros, DefinitionIsStoredAndCallsDrawIt) {
  // The definition (macro 5, started with y0X) holds a single 8-dot row at the top-left corner.
  Bytes b = pcl_job(esc("&f5y0X") + esc("*p0x0Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0xFF});
  // The definition ends and is made permanent. Then the call comes after a cursor move to y 50.
  add(b, esc("*rB") + esc("&f1x10X") + esc("*p0x50Y") + esc("&f5y3X") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  // Eight dots in all, from the single defined row.
  EXPECT_EQ(r.pages[0].black_count(), 8u);
  EXPECT_TRUE(r.pages[0].black(0, 0));  // the macro positions its own rows
  EXPECT_TRUE(has_line(r, "end macro definition 5"));
  EXPECT_TRUE(has_line(r, "make macro permanent"));
  EXPECT_TRUE(has_line(r, "call macro 5"));
}

// A macro that puts one row of 8 dots at the top-left corner.
std::string corner_macro(int id, const std::string& end) {
  // Ends with the given command, so each case decides how the definition is closed and kept.
  return esc("&f" + std::to_string(id) + "y0X") + esc("*p0x0Y") + esc("*r1A") + esc("*b1W") + std::string(1, '\xFF') +
         esc("*rB") + esc(end);
}

TEST(ReaderMacros, OverlayRunsAtEveryPageEndUntilTheReset) {
  // The macro is defined and then enabled as an overlay (4X). After that, page 1's own row of four
  // dots sits at y 50, dots 4 to 7.
  Bytes b = pcl_job(corner_macro(3, "&f1X") + esc("&f3y4X") + esc("*p0x50Y") + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x0F});
  // Two form feeds make pages 1 and 2. The reset then drops the temporary macro, so the third form
  // feed gives a page without the overlay.
  add(b, esc("*rB") + "\f\f" + esc("E") + "\f");
  const DecodeResult r = read_job(b);
  ASSERT_TRUE(r.ok()) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 3u);
  // Page 1: its own 4 dots and the overlay's 8; page 2 the overlay alone;
  // after the reset the temporary macro and its overlay are gone.
  EXPECT_EQ(r.pages[0].black_count(), 12u);
  EXPECT_TRUE(r.pages[0].black(0, 0));
  EXPECT_TRUE(r.pages[0].black(7, 50));
  EXPECT_EQ(r.pages[1].black_count(), 8u);
  // No error is expected at page 3, so the reset has to clear the overlay along with the macro.
  EXPECT_EQ(r.pages[2].black_count(), 0u);
  EXPECT_TRUE(has_line(r, "enable overlay"));
}

TEST(ReaderMacros, PermanentAndCardMacrosOutliveTheReset) {
  struct Case {
    const char* name;
    std::string end;  // how the definition ends
    bool kept;        // still callable after a printer reset
  };
  const Case cases[] = {
      {"temporary", "&f1X", false},
      {"permanent", "&f1x10X", true},
      {"made temporary again", "&f1x10x9X", false},
      {"on the card, deleted from memory", "&f1x1038x8X", true},
      {"deleted", "&f1x10x8X", false},
  };
  for (const Case& c : cases) {
    // After the reset the resolution is set again before macro 5 is called, and the form feed
    // makes the only page.
    Bytes b = pcl_job(corner_macro(5, c.end) + esc("E") + esc("*t300R") + esc("&f5y3X") + "\f");
    const DecodeResult r = read_job(b);
    ASSERT_EQ(r.pages.size(), 1u) << c.name;
    EXPECT_EQ(r.pages[0].black_count(), c.kept ? 8u : 0u) << c.name;
    // Calling a macro the reset removed is reported as an error, so ok() tracks kept.
    EXPECT_EQ(r.ok(), c.kept) << c.name << ": " << errors_of(r);
  }
}

Bytes truetype_glyph(std::uint8_t corrupt) {
  Bytes g{15, 0, 2, 15, 0, 7, 0, 42, 1, 2, 3, 0};  // size 7 = 3 + 4, glyph 42
  unsigned sum = 0;
  for (std::size_t i = 4; i < g.size(); ++i) sum += g[i];
  // The last byte makes the bytes from index 4 on sum to 0 mod 256. Here they sum to 55, giving
  // 201, and corrupt 1 makes it 202. The outer % 256 turns a sum that is already a multiple of 256
  // into 0, not 256.
  g.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256 + corrupt));
  return g;
}

TEST(ReaderFonts, GlyphDownloadsAreListedAndChecked) {
  // Font 16385 is chosen as the target, then character 65 gets a good glyph and character 66 a
  // corrupted one.
  Bytes b = pcl_job(esc("*c16385D") + esc("*c65E"));
  add_data(b, "(s", 'W', truetype_glyph(0));
  add(b, esc("*c66E"));
  add_data(b, "(s", 'W', truetype_glyph(1));
  add(b, esc("(016385X") + "A");
  const DecodeResult r = read_job(b);
  EXPECT_TRUE(has_line(r, "character 65 of font 16385: TrueType glyph 42, 3 glyph bytes"));
  EXPECT_TRUE(has_line(r, "select primary font by ID 16385"));
  EXPECT_TRUE(has_line(r, "text \"A\" at 0,0, font 16385"));
  // Only the corrupted download is reported; the font selection and the printed text add no
  // errors.
  ASSERT_EQ(r.listing.errors().size(), 1u) << errors_of(r);
  EXPECT_NE(r.listing.errors()[0].message.find("checksum"), std::string::npos);
}

TEST(ReaderHpgl, CommandsAndPolylinesAreListed) {
  Bytes b = pcl_job(esc("%0B") + "INSC0,300,0,300;PE=<");
  add(b, {191, 193, ';'});
  // The text between PM2; and LB is not an HP-GL/2 command. It must show up as stray text without
  // failing ok(). The label ends at the ETX byte.
  add(b, "IW10,20,30,40PM2;0.574 sl\nLBhi\x03" + esc("%0A"));
  const DecodeResult r = read_job(b);
  EXPECT_TRUE(r.ok()) << errors_of(r);
  EXPECT_TRUE(has_line(r, "HP-GL/2 SC 0,300,0,300"));
  EXPECT_TRUE(has_line(r, "HP-GL/2 PE up to (0,1)"));
  EXPECT_TRUE(has_line(r, "HP-GL/2 IW 10,20,30,40"));
  EXPECT_TRUE(has_line(r, "HP-GL/2 LB \"hi\""));
  EXPECT_TRUE(has_line(r, "stray text \"0.574 \""));
  EXPECT_TRUE(has_line(r, "enter PCL"));
}

TEST(ReaderErrors, TruncatedAndMalformedCommandsGiveOffsetsAndExpectations) {
  struct Case {
    const char* name;
    Bytes tail;
    std::size_t offset;  // from the start of the tail
    const char* expected;
  };
  // Offsets count from the tail's first byte. For ESC*b10W the error points at 3, the value "10".
  // For ESC*b2m2W the data starts at 7, where 0x05 announces 6 literal bytes but only one follows.
  const Case cases[] = {
      {"data cut off", test::bytes_of(esc("*b10W") + "abc"), 3, "announces 10 data bytes, only 3 left"},
      {"escape at the end", test::bytes_of("xy\x1b"), 2, "cut off by the end of input"},
      {"bad parameter letter", test::bytes_of(esc("*p12") + "\x01"), 5, "parameter letter expected, got 0x01"},
      {"no value or group", test::bytes_of(esc("&") + "\x02"), 0, "group character or value expected"},
      {"bad escape", test::bytes_of("\x1b\x01"), 0, "starts no command"},
      {"PackBits short", test::bytes_of(esc("*b2m2W") + "\x05\x01"), 7, "literal run of 6 bytes"},
  };
  for (const Case& c : cases) {
    Bytes b = pcl_job();
    // The header's size is added back, because the reader reports offsets from the start of the
    // whole stream.
    const std::size_t base = b.size();
    add(b, c.tail);
    const DecodeResult r = read_job(b);
    ASSERT_FALSE(r.listing.errors().empty()) << c.name;
    EXPECT_EQ(r.listing.errors()[0].offset, base + c.offset) << c.name;
    EXPECT_NE(r.listing.errors()[0].message.find(c.expected), std::string::npos)
        << c.name << ": " << r.listing.errors()[0].message;
  }
}

TEST(ReaderErrors, ResyncGoesOnAtTheNextEscapeAndStopStops) {
  // After the bad parameter letter the reader skips "junk" up to the next escape, so the raster
  // after it still draws.
  Bytes b = pcl_job(esc("*p12") + "\x01junk" + esc("*r1A"));
  add_data(b, "*b0m", 'W', {0x80});
  add(b, esc("*rB") + "\f");
  DecodeOptions o;
  DecodeResult r = read_job(b, o);
  EXPECT_EQ(r.listing.errors().size(), 1u) << errors_of(r);
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(r.pages[0].black_count(), 1u);
  // Under the Stop policy the same error ends decoding before the form feed, so no page comes out.
  o.on_error = ErrorPolicy::Stop;
  r = read_job(b, o);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.listing.errors().size(), 1u);
  EXPECT_TRUE(r.pages.empty());
}

TEST(ReaderErrors, TruncatedPjlAndHbp) {
  DecodeResult r = read_job(test::bytes_of(kUel + "@PJL SET HOLD=OFF"));
  ASSERT_EQ(r.listing.errors().size(), 1u);
  // The universal exit is 9 bytes, so 9 is where the unfinished @PJL line starts.
  EXPECT_EQ(r.listing.errors()[0].offset, 9u);
  EXPECT_NE(r.listing.errors()[0].message.find("without its line feed"), std::string::npos);
  Bytes b = test::bytes_of(kUel + "@PJL ENTER LANGUAGE = HBP\n@L");
  r = read_job(b);
  ASSERT_EQ(r.listing.errors().size(), 1u) << errors_of(r);
  EXPECT_NE(r.listing.errors()[0].message.find("needs 1 more bytes"), std::string::npos);
  // The appended bytes go after the unfinished "@L". The error text shows a command there whose
  // announced size, 9, runs past the end.
  add(b, {0, '@', 'G', 0, 0, 9, 0xFF});
  r = read_job(b);
  EXPECT_NE(errors_of(r).find("announces 9 bytes, only 1 left"), std::string::npos) << errors_of(r);
}

}  // namespace
}  // namespace kl::reader
