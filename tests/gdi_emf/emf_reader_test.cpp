// The EMF reader on metafiles a drawing program wrote (every record read
// through its view, the record counts and types as written, the text and
// picture as drawn) and on hand-damaged ones (each error names the record's
// offset and type).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <variant>

#include "emf_bytes.h"
#include "gdi/emf_reader.h"

namespace {

using emf_bytes::Bytes;

// Fixtures resolve against KL_TREE. A read failure fails the test with its message and returns
// whatever bytes were read.
Bytes load(const std::string& relative) {
  Bytes bytes;
  std::string error;
  EXPECT_TRUE(emf::read_file(std::string(KL_TREE) + "/" + relative, &bytes, &error)) << error;
  return bytes;
}

// open checks the header and next yields records until it returns false. The records read before
// any error are kept, and a clean end leaves error->message empty.
std::vector<emf::Record> read_all(const Bytes& bytes, emf::ReadError* error) {
  emf::Reader reader;
  std::vector<emf::Record> records;
  if (!reader.open(bytes, error)) return records;
  emf::Record r;
  while (reader.next(&r, error)) records.push_back(r);
  return records;
}

std::u16string chars_of(const emf::Text& t) {
  std::u16string s;
  // Builds the string through char_at, one unit for each of the nChars characters.
  for (DWORD i = 0; i < t.text.nChars; ++i) s.push_back(t.char_at(i));
  return s;
}

// Record counts and types as the fixtures' writer produced them, counted by
// walking the record sizes independently of this reader.
TEST(EmfReader, FixturesParseToTheirLastRecord) {
  struct Case {
    const char* file;
    std::size_t records;
    std::map<DWORD, int> some_types;
  } cases[] = {
      {"tests/fixtures/emf/shapes.emf", 64,
       {{emf::EMR_EXTCREATEPEN, 3}, {emf::EMR_CREATEBRUSHINDIRECT, 2}, {emf::EMR_POLYBEZIERTO, 5},
        {emf::EMR_LINETO, 5}, {emf::EMR_BEGINPATH, 4}, {emf::EMR_FILLPATH, 1}, {emf::EMR_STROKEANDFILLPATH, 1},
        {emf::EMR_STROKEPATH, 2}, {emf::EMR_SELECTOBJECT, 10}, {emf::EMR_DELETEOBJECT, 5}}},
      {"tests/fixtures/emf/text.emf", 22,
       {{emf::EMR_EXTCREATEFONTINDIRECTW, 2}, {emf::EMR_EXTTEXTOUTW, 2}, {emf::EMR_SETTEXTCOLOR, 2}}},
      {"tests/fixtures/emf/picture.emf", 29,
       {{emf::EMR_STRETCHDIBITS, 1}, {emf::EMR_SAVEDC, 1}, {emf::EMR_RESTOREDC, 1}, {emf::EMR_EXTCREATEPEN, 1}}},
      // Hand-made: every record kind the reader knows, and one it does not.
      {"fuzz/emf/corpus/all_records.emf", 119,
       {{emf::EMR_MASKBLT, 1}, {emf::EMR_PLGBLT, 1}, {emf::EMR_SETDIBITSTODEVICE, 1}, {emf::EMR_ALPHABLEND, 1},
        {emf::EMR_POLYTEXTOUTW, 1}, {emf::EMR_EXTTEXTOUTA, 1}, {emf::EMR_FRAMERGN, 1}, {emf::EMR_GRADIENTFILL, 2},
        {emf::EMR_POLYDRAW16, 1}, {emf::EMR_EXTSELECTCLIPRGN, 2}, {200, 1}}},
  };
  for (const Case& c : cases) {
    const Bytes bytes = load(c.file);
    emf::ReadError error;
    const std::vector<emf::Record> records = read_all(bytes, &error);
    EXPECT_EQ(error.message, "") << c.file << ": " << emf::describe(error);
    ASSERT_EQ(records.size(), c.records) << c.file;
    EXPECT_EQ(records.front().type, emf::EMR_HEADER) << c.file;
    EXPECT_EQ(records.back().type, emf::EMR_EOF) << c.file;
    // The last record ending at the file's size shows nothing was left unread after EMR_EOF.
    EXPECT_EQ(records.back().offset + records.back().bytes.size(), bytes.size()) << c.file;
    std::map<DWORD, int> seen;
    for (const emf::Record& r : records) ++seen[r.type];
    for (const auto& [type, count] : c.some_types) EXPECT_EQ(seen[type], count) << c.file << " type " << type;
    // Known records get a view of their own; only unknown or no-op types
    // are left as bytes.
    for (const emf::Record& r : records) {
      // Type 200 is the unknown record in all_records.emf; EMR_SETICMPROFILEW is the only known
      // type that keeps raw bytes.
      if (std::holds_alternative<emf::OtherView>(r.view)) {
        EXPECT_TRUE(r.type == 200 || r.type == emf::EMR_SETICMPROFILEW) << c.file << " type " << r.type;
      }
    }
  }
}

TEST(EmfReader, TextRecordsCarryTheDrawnStringsAndTheirFont) {
  emf::ReadError error;
  const Bytes bytes = load("tests/fixtures/emf/text.emf");
  const std::vector<emf::Record> records = read_all(bytes, &error);
  std::vector<std::u16string> strings;
  std::u16string face;
  for (const emf::Record& r : records) {
    if (const auto* t = std::get_if<emf::TextView>(&r.view)) {
      strings.push_back(chars_of(t->text));
      // Spacing is either absent or holds exactly one value per character.
      EXPECT_TRUE(t->text.dx.empty() || t->text.dx_count() == t->text.text.nChars);
    }
    // The face kept is that of the last font record in the file.
    if (const auto* f = std::get_if<emf::FontView>(&r.view)) face = f->font.elfw.lfFaceName;
  }
  EXPECT_EQ(strings, (std::vector<std::u16string>{u"Hello, EMF", u"\u00C6r\u00F8 12345"}));
  EXPECT_EQ(face, u"DejaVu Sans");
}

TEST(EmfReader, PictureRecordCarriesTheDrawnBitmap) {
  emf::ReadError error;
  const Bytes bytes = load("tests/fixtures/emf/picture.emf");
  const std::vector<emf::Record> records = read_all(bytes, &error);
  const emf::Bitmap* source = nullptr;
  for (const emf::Record& r : records)
    if (const auto* b = std::get_if<emf::BltView<emf::EMRSTRETCHDIBITS>>(&r.view)) source = &b->source;
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->present());
  // The drawing's picture is 8 x 6 pixels.
  EXPECT_EQ(source->header.biWidth, 8);
  // biHeight is taken with abs because a negative height marks a top-down bitmap, and the rows
  // must hold at least stride times 6 bytes.
  EXPECT_EQ(std::abs(source->header.biHeight), 6);
  EXPECT_GE(source->bits.size(), std::size_t{source->stride} * 6);
}

// Each case damages one field of a small hand-made metafile. Offsets: the
// header is 108 bytes (0x6c), so the first record starts there.
TEST(EmfReader, DamagedRecordsNameTheirOffsetAndType) {
  using emf_bytes::metafile;
  using emf_bytes::set32;
  struct Case {
    const char* name;
    Bytes bytes;
    std::size_t offset;
    DWORD type;
    const char* message;
  };
  // polyline16(3) is a 40-byte record at 108: size at 112, point count at 132 and points from
  // record offset 28. EMR_EOF is 20 bytes at 148, so the file is 168 bytes. The header's nBytes is
  // at 48 and nRecords at 52.
  auto poly = [](auto damage) {
    Bytes m = metafile({emf_bytes::polyline16(3)});
    damage(&m);
    return m;
  };
  auto with = [](const Bytes& record, auto damage, std::uint16_t handles = 4) {
    Bytes m = metafile({record}, handles);
    damage(&m);
    return m;
  };
  auto none = [](Bytes*) {};
  // Bounds, a cbRgnData of 64 (32-byte RGNDATA header plus two 16-byte rectangles) and a brush,
  // then the region at record offset 32, whose count is at 40.
  Bytes fill_rgn = emf_bytes::words({0, 0, 10, 10, 64, 0x80000000});
  const Bytes rgn = emf_bytes::region(2);
  fill_rgn.insert(fill_rgn.end(), rgn.begin(), rgn.end());
  // Two polygons of 3 points each sum to 6, while the record claims 5 points.
  Bytes polypoly = emf_bytes::words({0, 0, 10, 10, 2, 5, 3, 3, 0, 0, 0, 0, 0});
  // In stretch_dibits the fixed part is 80 bytes and offBmiSrc sits at record offset 48. A 4 x 4
  // image at 24 bits needs 4 rows of 12 bytes, 48 in all. At 8 bits with no colour count the table
  // defaults to 256 entries. In ext_text_out nChars is at 44, the string at 76 and offDx at 72.
  // Pen slot 9 exceeds the default 4 handles.
  const Case cases[] = {
      {"record past the end", poly([](Bytes* m) { set32(m, 108 + 4, 400); }), 108, emf::EMR_POLYLINE16,
       "runs past the end of the metafile"},
      {"size not a multiple of 4", poly([](Bytes* m) { set32(m, 108 + 4, 42); }), 108, emf::EMR_POLYLINE16,
       "not a multiple of 4"},
      {"size below 8", poly([](Bytes* m) { set32(m, 108 + 4, 4); }), 108, emf::EMR_POLYLINE16,
       "not a multiple of 4 of at least 8"},
      {"point count past the record", poly([](Bytes* m) { set32(m, 108 + 24, 1000); }), 108, emf::EMR_POLYLINE16,
       "1000 points at offset 28 run past the record of 40 bytes"},
      {"bitmap above the limit", with(emf_bytes::stretch_dibits(emf_bytes::bitmap_info(100000, 100000, 1, 2), 0), none),
       108, emf::EMR_STRETCHDIBITS, "larger than the limit"},
      {"bitmap info offset past the record",
       with(emf_bytes::stretch_dibits(emf_bytes::bitmap_info(4, 4, 24), 48),
            [](Bytes* m) { set32(m, 108 + 48, 5000); }),
       108, emf::EMR_STRETCHDIBITS, "bitmap info at offset 5000"},
      {"bits shorter than the rows", with(emf_bytes::stretch_dibits(emf_bytes::bitmap_info(4, 4, 24), 40), none), 108,
       emf::EMR_STRETCHDIBITS, "bits of 40 bytes, the rows need 48"},
      {"colour table past the info", with(emf_bytes::stretch_dibits(emf_bytes::bitmap_info(4, 4, 8), 16), none), 108,
       emf::EMR_STRETCHDIBITS, "colour table of 256 entries"},
      {"string past the record", with(emf_bytes::ext_text_out("abc"), [](Bytes* m) { set32(m, 108 + 44, 100); }),
       108, emf::EMR_EXTTEXTOUTW, "string of 100 characters at offset 76"},
      {"spacing past the record", with(emf_bytes::ext_text_out("abc"), [](Bytes* m) { set32(m, 108 + 72, 4000); }),
       108, emf::EMR_EXTTEXTOUTW, "character spacing of 3 values at offset 4000"},
      {"region count past its data",
       with(emf_bytes::record(emf::EMR_FILLRGN, fill_rgn), [](Bytes* m) { set32(m, 108 + 32 + 8, 50); }), 108,
       emf::EMR_FILLRGN, "region of 50 rectangles"},
      {"object slot outside the table",
       with(emf_bytes::record(emf::EMR_CREATEPEN, emf_bytes::words({9, 0, 1, 0, 0})), none), 108,
       emf::EMR_CREATEPEN, "object slot 9 outside the table of 4 slots"},
      {"polygon counts not the point count", with(emf_bytes::record(emf::EMR_POLYPOLYGON16, polypoly), none), 108,
       emf::EMR_POLYPOLYGON16, "add up to 6 points, the record has 5"},
      {"comment past the record",
       with(emf_bytes::record(emf::EMR_GDICOMMENT, emf_bytes::words({64, 0})), none), 108, emf::EMR_GDICOMMENT,
       "comment of 64 bytes"},
      {"record count not the header's", poly([](Bytes* m) { set32(m, 52, 5); }), 148, emf::EMR_EOF,
       "EMR_EOF is record 3, the header counts 5"},
      {"no EMR_EOF", poly([](Bytes* m) { m->resize(148); set32(m, 48, 148); }), 148, 0, "ends without EMR_EOF"},
      {"signature", poly([](Bytes* m) { set32(m, 40, 0x12345678); }), 0, emf::EMR_HEADER, "signature"},
      {"nBytes past the file", poly([](Bytes* m) { set32(m, 48, 4000); }), 0, emf::EMR_HEADER,
       "the header gives 4000 bytes, the file has 168"},
  };
  // Each case must report the damaged record's offset and type, and contain the expected text in
  // its message.
  for (const Case& c : cases) {
    emf::ReadError error;
    read_all(c.bytes, &error);
    EXPECT_EQ(error.offset, c.offset) << c.name << ": " << emf::describe(error);
    EXPECT_EQ(error.type, c.type) << c.name << ": " << emf::describe(error);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << emf::describe(error);
  }
}

TEST(EmfReader, AMessageNamesTheRecordTypeAndOffset) {
  Bytes m = emf_bytes::metafile({emf_bytes::polyline16(3)});
  emf_bytes::set32(&m, 108 + 24, 1000);
  emf::ReadError error;
  read_all(m, &error);
  // The format is the type name, its number, the offset in hex, then the message; 0x6c is 108,
  // where the first record follows the header.
  EXPECT_EQ(emf::describe(error),
            "EMR_POLYLINE16 (87) at offset 0x6c: 1000 points at offset 28 run past the record of 40 bytes");
}

TEST(EmfReader, TheReaderStopsAtTheFirstError) {
  Bytes m = emf_bytes::metafile({emf_bytes::polyline16(3), emf_bytes::polyline16(2)});
  emf_bytes::set32(&m, 108 + 24, 1000);
  emf::Reader reader;
  emf::ReadError error;
  ASSERT_TRUE(reader.open(m, &error));
  emf::Record r;
  // The header is record one and reads fine; the damaged polyline comes next.
  EXPECT_TRUE(reader.next(&r, &error));   // the header
  EXPECT_FALSE(reader.next(&r, &error));  // the damaged record
  EXPECT_FALSE(error.message.empty());
  EXPECT_FALSE(reader.next(&r, &error));  // and nothing after it
  // After the failure next keeps returning false with an empty message, so a walk such as read_all
  // reports the error once and reads nothing past it.
  EXPECT_TRUE(error.message.empty());
}

TEST(EmfReader, SixteenBitPointsAndSpacingReadAsWritten) {
  // polyline16 writes point i as i * 0x00010001, so x and y both equal i and point 2 is (2, 2).
  // ext_text_out gives every character spacing 7 and the reference point (5, 6).
  const Bytes m = emf_bytes::metafile({emf_bytes::polyline16(3), emf_bytes::ext_text_out("Hi")});
  emf::ReadError error;
  const std::vector<emf::Record> records = read_all(m, &error);
  ASSERT_EQ(records.size(), 4u) << emf::describe(error);
  const auto& poly = std::get<emf::PolyView>(records[1].view);
  ASSERT_EQ(poly.points.size(), 3u);
  EXPECT_EQ(poly.points[2].x, 2);
  EXPECT_EQ(poly.points[2].y, 2);
  const auto& text = std::get<emf::TextView>(records[2].view);
  EXPECT_EQ(chars_of(text.text), u"Hi");
  ASSERT_EQ(text.text.dx_count(), 2u);
  EXPECT_EQ(text.text.dx_at(1), 7);
  EXPECT_EQ(text.text.text.ptlReference.x, 5);
}

// With ETO_NO_RECT the text has no rectangle and the record is 16 bytes
// shorter; as the last bytes of the buffer it must still be read within.
TEST(EmfReader, ShortFormTextIsReadInsideItsRecord) {
  // Fourteen words make a 56-byte body and a 64-byte record. nChars 1 and offString 60 put 'Z' in
  // the last word, with ETO_NO_RECT set and offDx 0 for no spacing.
  const Bytes text = emf_bytes::record(
      emf::EMR_EXTTEXTOUTW, emf_bytes::words({0, 0, 50, 10, 1, 0x3F800000, 0x3F800000, 5, 6, 1, 60, emf::ETO_NO_RECT,
                                              0, 'Z'}));
  ASSERT_EQ(text.size(), 64u);
  Bytes m = emf_bytes::metafile({text});
  m.resize(108 + text.size());  // cut before EMR_EOF, nBytes to match
  // nBytes must match the cut, or the header check would fail before the text record is reached.
  emf_bytes::set32(&m, 48, static_cast<std::uint32_t>(m.size()));
  emf::ReadError error;
  const std::vector<emf::Record> records = read_all(m, &error);
  ASSERT_EQ(records.size(), 2u) << emf::describe(error);
  const auto& view = std::get<emf::TextView>(records[1].view);
  EXPECT_EQ(chars_of(view.text), u"Z");
  EXPECT_TRUE(view.text.dx.empty());
  // The rectangle is absent, so its fields read as zero rather than from bytes past the record.
  EXPECT_EQ(view.record.emrtext.rcl.right, 0);
  // The text record is still returned, and the missing EMR_EOF is reported only after it.
  EXPECT_NE(error.message.find("ends without EMR_EOF"), std::string::npos) << error.message;
}

}  // namespace
