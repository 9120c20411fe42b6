// Document sources: the kind a document is read as (content first, then
// the name), plain text laid out in lines and pages by hand-worked cases,
// where a metafile's frame and a PDF page land on the printable area, the
// EMF spool file's pages and settings records (merged over the job's
// settings and made through ResetDCW before the page they precede, pages
// left out by a selection included), and PDF and text documents printed
// through the stand-in driver.
#include <algorithm>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/settings/devmode_defaults.h"
#include "emf_bytes.h"
#include "fake_driver_fixture.h"
#include "gdi/emf_spool.h"
#include "host/document_source.h"
#include "host/metafile_page.h"
#include "host/pdf_page_source.h"
#include "host/spool_page_source.h"
#include "host/text_layout.h"
#include "host/text_page_source.h"
#include "kernel/errors.h"

namespace {

using emf_bytes::Bytes;

// Copies the string's bytes unchanged to build a document head from a literal; a literal passed
// here ends at its first NUL byte, so a head that contains NUL needs an explicit length.
std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// Content wins over the name: "a.txt" with an EMF head reads as EMF and "a.png" with a PDF head as
// PDF. The name is used only when the content matches nothing, and ".PDF" in upper case still
// counts. A PNG or PBM head is an image whatever the UTF-8 flag says. A ".txt" name does not make
// bytes that are not UTF-8 into text.
TEST(DocumentKind, ContentFirstThenNameThenText) {
  // The first 64 bytes of an empty metafile are enough to recognise it.
  Bytes emf_head = emf_bytes::metafile({});
  // A spool head is six words beginning with the spool version.
  Bytes spool_head = emf_bytes::words({emf::EMFSPOOL_VERSION, 24, 16, 0, 0, 0});
  struct Case {
    const char* name;
    std::vector<unsigned char> head;
    bool utf8;
    DocumentKind kind;
  };
  const Case cases[] = {
      {"a.txt", {emf_head.begin(), emf_head.begin() + 64}, false, DocumentKind::Emf},
      {"job", {spool_head.begin(), spool_head.end()}, false, DocumentKind::Spool},
      {"a.png", bytes_of("%PDF-1.4\n"), true, DocumentKind::Pdf},
      {"x", bytes_of("\x89PNG\r\n\x1a\n...."), false, DocumentKind::Image},
      {"x", bytes_of("P4\n8 8\n"), true, DocumentKind::Image},
      {"x.PDF", bytes_of("garbage"), false, DocumentKind::Pdf},
      {"notes.dat", bytes_of("hello\n"), true, DocumentKind::Text},
      {"x.txt", bytes_of("\xff\xfe"), false, DocumentKind::Unknown},
      {"x", bytes_of("\xff\xfe"), false, DocumentKind::Unknown},
  };
  // The index goes into the failure message so a failing row can be found in the table.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(document_kind(cases[i].name, cases[i].head, cases[i].utf8), cases[i].kind) << "case " << i;
}

TEST(DocumentKind, OtherBytesAreRefusedSayingWhatIsRead) {
  const std::string path = testing::TempDir() + "/binary.bin";
  // The length 6 is given because the bytes hold a NUL, which would end a plain literal
  // conversion.
  std::ofstream(path, std::ios::binary) << std::string("\x01\x02\xff\xfe\x00\x10", 6);
  std::string error;
  EXPECT_EQ(open_document(path, DocumentOptions{}, &error), nullptr);
  EXPECT_NE(error.find("EMF, EMF spool, PDF, PNG, PBM or UTF-8 text"), std::string::npos) << error;
}

// The refused cases follow UTF-8's rules: an overlong NUL (C0 80), an encoded surrogate (ED A0
// 80), a sequence cut short (E2 82), and a code point above U+10FFFF (F4 90 80 80).
TEST(TextLayout, Utf8TextIsRecognised) {
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"plain\ttext\n", true}, {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},
                        {"\xc0\x80", false},     {"\xed\xa0\x80", false},
                        {"\xe2\x82", false},     {"\xf4\x90\x80\x80", false}};
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(is_utf8_text(cases[i].text), cases[i].ok) << "case " << i;
  // An embedded NUL is valid UTF-8 but makes the text count as not text; the length 3 keeps the
  // NUL in the string.
  EXPECT_FALSE(is_utf8_text(std::string("a\0b", 3)));
}

// Pages as lists of lines, tabs expanded.
std::vector<std::vector<std::u16string>> pages_of(const std::string& text, int columns, int lines) {
  const TextLayout l = layout_text(text, columns, lines);
  std::vector<std::vector<std::u16string>> pages;
  for (int p = 0; p < l.page_count(); ++p) {
    std::size_t first = 0, last = 0;
    // Fills a half-open range [first, last) of indices into l.lines for page p, which the loop
    // below walks.
    l.page_lines(p, &first, &last);
    pages.emplace_back();
    for (std::size_t i = first; i < last; ++i) pages.back().push_back(line_text(text, l.lines[i]));
  }
  return pages;
}

TEST(TextLayout, LinesWrapTabsStopAndPagesBreak) {
  using Pages = std::vector<std::vector<std::u16string>>;
  struct Case {
    std::string text;
    int columns, lines;
    Pages pages;
  };
  // Empty text still gives one empty page. A final newline or a final form feed adds nothing, but
  // leading form feeds give empty pages. Tabs stop every 8 columns, so "a\tb" puts b at column 8.
  // In "123456789\tX" the tab would pass column 10, so X starts the next line. CRLF is one break.
  // Columns count code points, so the emoji takes one column although it is two UTF-16 units.
  const Case cases[] = {
      {"", 10, 3, {{}}},
      {"a\nb\nc\nd\n", 10, 3, {{u"a", u"b", u"c"}, {u"d"}}},
      {"a\nb\nc\n", 10, 3, {{u"a", u"b", u"c"}}},
      {"abc\fdef", 10, 3, {{u"abc"}, {u"def"}}},
      {"abc\n\f", 10, 3, {{u"abc"}}},
      {"\f\fx", 10, 3, {{}, {}, {u"x"}}},
      {"0123456789AB", 10, 3, {{u"0123456789", u"AB"}}},
      {"a\tb\n\tc", 20, 3, {{u"a       b", u"        c"}}},
      {"123456789\tX", 10, 3, {{u"123456789", u"X"}}},
      {"ab\r\ncd\r\n", 10, 3, {{u"ab", u"cd"}}},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 2, 3, {{u"\u00e9\u20ac", u"\U0001F600"}}},
      {"\n\n\n\n", 10, 2, {{u"", u""}, {u"", u""}}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(pages_of(cases[i].text, cases[i].columns, cases[i].lines), cases[i].pages) << "case " << i;
}

TEST(Placement, FramesAndPdfPagesFitTheAreaCentred) {
  PageInfo page;
  page.width = 1000;
  page.height = 2000;
  page.dpi_x = page.dpi_y = 100;
  // A 50.8 x 25.4 mm frame (200 x 100 pixels) fills the width: 1000 x 500.
  RECT r = fit_frame(5080, 2540, page);
  // The scale is the smaller of 1000/200 = 5 and 2000/100 = 20, so 5. That gives 1000 x 500,
  // centred with top (2000 - 500) / 2 = 750.
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 1000);
  EXPECT_EQ(r.top, 750);
  EXPECT_EQ(r.bottom, 1250);
  // A 72 x 144 point page (100 x 200 pixels) fills both: 1000 x 2000 at
  // 1000 dpi.
  LONG dx = 0, dy = 0;
  r = fit_pdf_page(72, 144, page, &dx, &dy);
  EXPECT_EQ(r.right - r.left, 1000);
  EXPECT_EQ(r.bottom - r.top, 2000);
  EXPECT_EQ(dx, 1000);
  // A square page fills the width, centred down the page.
  r = fit_pdf_page(72, 72, page, &dx, &dy);
  // The 100 x 100 pixel square takes the smaller scale, 10, so 1000 x 1000 with top (2000 - 1000)
  // / 2 = 500.
  EXPECT_EQ(r.top, 500);
  EXPECT_EQ(r.bottom, 1500);
}

// A metafile with a record this GDI leaves out says so in the source's
// notes, naming the record and its offset; a damaged one stops the page.
TEST(EmfSource, LeftOutRecordsAreNotedAndDamagedOnesStopThePage) {
  const std::string good = testing::TempDir() + "/flood.emf";
  // One flood-fill record follows the metafile header, so it sits at offset 108 (0x6c), the offset
  // the note must name.
  const Bytes flood = emf_bytes::metafile({emf_bytes::record(emf::EMR_EXTFLOODFILL, emf_bytes::words({1, 1, 0, 0}))});
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(flood.data()),
                                              static_cast<std::streamsize>(flood.size()));
  Bytes damaged = emf_bytes::metafile({emf_bytes::polyline16(3)});
  // Offset 24 of an EMR_POLYLINE16 record is its point count. Setting it to 1000 while only 3
  // points are stored makes the record claim more data than it holds.
  emf_bytes::set32(&damaged, 108 + 24, 1000);
  const std::string bad = testing::TempDir() + "/damaged.emf";
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                             static_cast<std::streamsize>(damaged.size()));
  // A memory device context with a 100 x 100 bitmap selected gives draw_page a target. The old
  // bitmap is put back before the bitmap and the context are deleted at the end.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 100);
  HGDIOBJ old = SelectObject(dc, bitmap);
  PageInfo page;
  page.width = page.height = 100;
  page.dpi_x = page.dpi_y = 96;
  std::string error;
  std::unique_ptr<PageSource> source = open_document(good, DocumentOptions{}, &error);
  ASSERT_NE(source, nullptr) << error;
  EXPECT_EQ(source->page_count(), 1);
  ASSERT_TRUE(source->draw_page(0, dc, page, &error)) << error;
  ASSERT_EQ(source->notes().size(), 1u);
  EXPECT_NE(source->notes()[0].find("EMR_EXTFLOODFILL at offset 0x6c"), std::string::npos) << source->notes()[0];
  // Reassigning source releases the first document before the damaged one is opened.
  source = open_document(bad, DocumentOptions{}, &error);
  ASSERT_NE(source, nullptr) << error;
  // Opening the damaged file succeeds; the bad record is found only when the page is drawn, and
  // the error names the file, the record, its type number and its offset.
  EXPECT_FALSE(source->draw_page(0, dc, page, &error));
  EXPECT_NE(error.find("damaged.emf: EMR_POLYLINE16 (87) at offset 0x6c"), std::string::npos) << error;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void append(Bytes* to, const Bytes& from) { to->insert(to->end(), from.begin(), from.end()); }

// A record is an id word and a data-size word, then the data, zero-padded to a multiple of four.
// The size field keeps the unpadded length: 5 data bytes give 8 + 5 = 13, padded to 16.
Bytes spool_record(DWORD id, const Bytes& data) {
  Bytes r = emf_bytes::words({id, static_cast<std::uint32_t>(data.size())});
  append(&r, data);
  r.resize((r.size() + 3) / 4 * 4, 0);
  return r;
}

// Takes the public part plus the driver's extra bytes; orientation 1 is portrait and 2 is
// landscape.
Bytes devmode_bytes(short orientation) {
  DriverDevmode d;
  build_default_devmode(&d, kPrinter, nullptr, TRUE, nullptr);
  d.dm.dmOrientation = orientation;
  const auto* p = reinterpret_cast<const BYTE*>(&d);
  return Bytes(p, p + d.dm.dmSize + d.dm.dmDriverExtra);
}

// Settings (landscape), two pages, settings (portrait), one page, and
// settings after the last page.
std::string write_spool(const std::string& name) {
  // The header is four words, 16 bytes, so the first record starts at offset 16.
  Bytes s = emf_bytes::words({emf::EMFSPOOL_VERSION, 16, 0, 0});
  append(&s, spool_record(emf::EMRI_DEVMODE, devmode_bytes(2)));
  for (int i = 0; i < 2; ++i) append(&s, spool_record(emf::EMRI_METAFILE_DATA, emf_bytes::metafile({})));
  append(&s, spool_record(emf::EMRI_DEVMODE, devmode_bytes(1)));
  append(&s, spool_record(emf::EMRI_METAFILE_DATA, emf_bytes::metafile({})));
  // This record follows the last page, so no page comes after it.
  append(&s, spool_record(emf::EMRI_DEVMODE, devmode_bytes(2)));
  const std::string path = testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.data()),
                                              static_cast<std::streamsize>(s.size()));
  return path;
}

TEST(SpoolSource, SettingsRecordsBecomeChangesBeforeTheirPages) {
  SpoolPageSource source;
  std::string error;
  ASSERT_TRUE(source.open(write_spool("three.spl"), &error)) << error;
  EXPECT_EQ(source.page_count(), 3);
  DriverDevmode job;
  build_default_devmode(&job, kPrinter, nullptr, TRUE, nullptr);
  job.dm.dmCopies = 3;
  std::vector<SettingsChange> changes;
  // Pages are numbered here starting from 5. The first record precedes spool page 1, numbered 5,
  // and the second precedes spool page 3, numbered 7. The record after the last page has no page
  // to precede, so only two changes come back. The job's copies of 3 form the base the records are
  // laid over, but only orientation is checked.
  source.settings_changes(job, 5, &changes);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].before_page, 5);
  EXPECT_EQ(changes[0].settings.dm.dmOrientation, 2);
  EXPECT_EQ(changes[1].before_page, 7);
  EXPECT_EQ(changes[1].settings.dm.dmOrientation, 1);
}

TEST(SpoolSource, DamagedSpoolFileNamesTheRecord) {
  const std::string path = testing::TempDir() + "/bad.spl";
  // The record claims 4000 data bytes while the file ends after 24 bytes, so the error must name
  // the record's start at offset 16.
  Bytes s = emf_bytes::words({emf::EMFSPOOL_VERSION, 16, 0, 0, emf::EMRI_METAFILE_DATA, 4000});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(s.data()),
                                              static_cast<std::streamsize>(s.size()));
  SpoolPageSource source;
  std::string error;
  EXPECT_FALSE(source.open(path, &error));
  EXPECT_NE(error.find("offset 0x10"), std::string::npos) << error;
}

class DocumentJob : public FakeDriverTest {
 protected:
  // A null include prints every page. Settings are rebuilt on each call, so a change made by one
  // run does not carry over to the next. They are held in a member so the pointer in the request
  // stays valid through print_document.
  PrintResult print_selected(PageSource* source, std::function<bool(int)> include, FLONG hooks = 0) {
    FakeDriverConfig config;
    config.banding = false;
    config.hooks = hooks;
    configure_(&config);
    PrintRequest req;
    req.printer = kPrinter;
    req.module = module_path_;
    req.source = source;
    req.include_page = std::move(include);
    build_default_devmode(&settings_, kPrinter, nullptr, TRUE, nullptr);
    req.settings = &settings_;
    return print_document(req);
  }
  DriverDevmode settings_;
  // Counts exact matches in the call log, so "ResetPDEV#1#2" and "ResetPDEV#2#3" are told apart.
  int count(const std::string& call) const { return static_cast<int>(std::count(calls().begin(), calls().end(), call)); }
};

TEST_F(DocumentJob, SpoolSettingsReachTheDriverThroughReset) {
  SpoolPageSource source;
  std::string error;
  ASSERT_TRUE(source.open(write_spool("job.spl"), &error)) << error;
  PrintResult r = print_selected(&source, nullptr);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 3);
  EXPECT_EQ(count("SendPage"), 3);
  // Each settings record makes a new device: the change before page 1 goes from device 1 to 2, and
  // the change before page 3 from 2 to 3.
  EXPECT_EQ(count("ResetPDEV#1#2"), 1) << ::testing::PrintToString(calls());
  EXPECT_EQ(count("ResetPDEV#2#3"), 1);
  // Only page 3: both changes are still made before it.
  r = print_selected(&source, [](int page) { return page == 3; });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 1);
  // pages counts only the pages sent, while document_pages counts all pages in the source.
  EXPECT_EQ(r.document_pages, 3);
  EXPECT_EQ(count("SendPage"), 1);
  EXPECT_EQ(count("ResetPDEV#2#3"), 1);
  // None: refused before the job starts.
  r = print_selected(&source, [](int page) { return page > 3; });
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("none of the pages"), std::string::npos) << r.error;
}

// Page 1 is black on white, page 2 holds a red square: the driver gets
// each as the picture its page needs, grey or colour, to halftone.
TEST_F(DocumentJob, PdfPagesPrintOneEachHalftonedAtTheirOwnDepth) {
  PdfPageSource source;
  std::string error;
  ASSERT_TRUE(source.open(std::string(KL_TREE) + "/tests/fixtures/pdf/two-pages.pdf", &error)) << error;
  PrintResult r = print_selected(&source, nullptr, HOOK_COPYBITS | HOOK_BITBLT | HOOK_STRETCHBLT);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 2);
  EXPECT_EQ(count("SendPage"), 2);
  std::vector<ULONG> formats;
  for (const FakeTransfer& t : state().transfers) formats.push_back(t.src_format);
  EXPECT_EQ(formats, (std::vector<ULONG>{BMF_8BPP, BMF_24BPP}));
}

// Needs the text calls of gdi_draw.h (GetTextMetricsW, ExtTextOutW);
// skipped, saying so, where they still refuse.
TEST_F(DocumentJob, TextPagesBreakAtFormFeeds) {
  TextPageSource source;
  std::string error;
  // 4 points at 300 dpi: about 17 pixels a line and 10 a character, so
  // the stand-in's 100 x 60 page holds 3 lines of 10 columns.
  source.set_font("Courier New", 4);
  ASSERT_TRUE(source.set_text("one\ftwo\nmore\fthree\n", &error));
  PrintResult r = print_selected(&source, nullptr);
  // Only a refusal of an unbuilt call skips the test; any other failure still fails the assertion
  // below.
  if (!r.ok && r.last_error == ERROR_CALL_NOT_IMPLEMENTED) GTEST_SKIP() << "text calls not built: " << r.error;
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.pages, 3);
  EXPECT_EQ(count("SendPage"), 3);
  ASSERT_EQ(source.layout().lines.size(), 4u);
  EXPECT_EQ(source.layout().page_starts, (std::vector<std::size_t>{0, 1, 3}));
}

}  // namespace
