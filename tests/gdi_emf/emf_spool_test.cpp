// The EMF spool reader on hand-built spool files: the names, the pages and
// settings records in file order, what is skipped, and damaged sizes and
// offsets reported with the record that holds them.
#include <gtest/gtest.h>

#include <string>

#include "emf_bytes.h"
#include "gdi/emf_spool.h"

namespace {

using emf_bytes::Bytes;
using emf_bytes::put16;
using emf_bytes::put32;
using emf_bytes::set32;

void append(Bytes* to, const Bytes& from) { to->insert(to->end(), from.begin(), from.end()); }

// Builds one spool record as an id word, a size word holding the unpadded data length, and then
// the data. Zero bytes then pad it to a multiple of 4, so 10 bytes of data make an 18-byte record
// that grows to 20 while its size word still says 10.
Bytes spool_record(DWORD id, const Bytes& data) {
  Bytes r;
  put32(&r, id);
  put32(&r, static_cast<std::uint32_t>(data.size()));
  append(&r, data);
  r.resize((r.size() + 3) / 4 * 4, 0);
  return r;
}

// Builds a 16-byte head (version, total size, offset of the document name, offset of the output
// name) followed by both names as NUL-terminated UTF-16. For u"Report" and u"Z:\\out.prn" the
// output name starts at 16 + 7 * 2 = 30 and the size is 30 + 11 * 2 = 52; the size word leaves out
// any padding.
Bytes header(const std::u16string& doc, const std::u16string& out) {
  const std::uint32_t doc_at = 16;
  const std::uint32_t out_at = doc_at + static_cast<std::uint32_t>(doc.size() + 1) * 2;
  const std::uint32_t size = out_at + static_cast<std::uint32_t>(out.size() + 1) * 2;
  Bytes h = emf_bytes::words({emf::EMFSPOOL_VERSION, size, doc_at, out_at});
  for (char16_t c : doc + u'\0') put16(&h, c);
  for (char16_t c : out + u'\0') put16(&h, c);
  h.resize((h.size() + 3) / 4 * 4, 0);
  return h;
}

// The settings block has a 220-byte public part and `extra` private bytes. Its last byte is marked
// so a test can tell the reader kept the whole private part; devmode(8) gives 228 bytes.
Bytes devmode(std::uint16_t extra) {
  Bytes dm(220 + extra, 0);
  dm[68] = 220;  // dmSize
  dm[70] = static_cast<std::uint8_t>(extra);
  dm[219 + extra] = 0x5A;  // the private part's last byte
  return dm;
}

// The layout every case starts from, with the offsets of its records.
struct Job {
  Bytes bytes;
  Bytes page1, page2;
  // Start of each record within bytes, which the damage cases both write to and expect back as an
  // error offset.
  std::size_t devmode_at, page1_at, ext_at, page2_at, last_at;
};

// Records in order: settings, an engine-font record, a colour page, a record pointing back at that
// page, a monochrome page and a start-page record. The tests expect only the settings and the two
// pages back as items.
Job make_job() {
  Job j;
  j.page1 = emf_bytes::metafile({emf_bytes::polyline16(2)});
  j.page2 = emf_bytes::metafile({emf_bytes::polyline16(3)});
  j.bytes = header(u"Report", u"Z:\\out.prn");
  j.devmode_at = j.bytes.size();
  append(&j.bytes, spool_record(emf::EMRI_DEVMODE, devmode(8)));
  append(&j.bytes, spool_record(emf::EMRI_ENGINE_FONT, Bytes(10, 1)));  // 10: padded to 12
  j.page1_at = j.bytes.size();
  append(&j.bytes, spool_record(emf::EMRI_METAFILE_DATA, j.page1));
  j.ext_at = j.bytes.size();
  Bytes back;
  // The back-pointer's first word is the distance from this record back to the first page record's
  // start.
  put32(&back, static_cast<std::uint32_t>(j.ext_at - j.page1_at));
  put32(&back, 0);
  append(&j.bytes, spool_record(emf::EMRI_METAFILE_EXT, back));
  j.page2_at = j.bytes.size();
  append(&j.bytes, spool_record(emf::EMRI_BW_METAFILE, j.page2));
  j.last_at = j.bytes.size();
  append(&j.bytes, spool_record(emf::EMRI_PRESTARTPAGE, emf_bytes::words({0xFFFFFFFF, 0})));
  return j;
}

// Collects items until next() returns false. An open failure returns no items, and in every case
// the reason is left in *error.
std::vector<emf::SpoolItem> read_all(const Bytes& bytes, emf::ReadError* error) {
  emf::SpoolReader reader;
  std::vector<emf::SpoolItem> items;
  if (!reader.open(bytes, error)) return items;
  emf::SpoolItem item;
  while (reader.next(&item, error)) items.push_back(item);
  return items;
}

TEST(EmfSpool, PagesAndSettingsComeInFileOrder) {
  const Job j = make_job();
  emf::SpoolReader reader;
  emf::ReadError error;
  ASSERT_TRUE(reader.open(j.bytes, &error)) << emf::describe_spool(error);
  EXPECT_EQ(reader.document_name(), u"Report");
  EXPECT_EQ(reader.output_device(), u"Z:\\out.prn");

  const std::vector<emf::SpoolItem> items = read_all(j.bytes, &error);
  // An empty message shows that reaching the end of the file was not reported as an error.
  EXPECT_EQ(error.message, "") << emf::describe_spool(error);
  ASSERT_EQ(items.size(), 3u);

  EXPECT_EQ(items[0].kind, emf::SpoolItemKind::Devmode);
  EXPECT_EQ(items[0].offset, j.devmode_at);
  ASSERT_EQ(items[0].bytes.size(), 228u);  // dmSize + dmDriverExtra
  EXPECT_EQ(items[0].bytes.back(), 0x5A);

  EXPECT_EQ(items[1].kind, emf::SpoolItemKind::Page);
  EXPECT_EQ(items[1].id, emf::EMRI_METAFILE_DATA);
  EXPECT_FALSE(items[1].monochrome);
  EXPECT_EQ(Bytes(items[1].bytes.begin(), items[1].bytes.end()), j.page1);

  EXPECT_EQ(items[2].id, emf::EMRI_BW_METAFILE);
  EXPECT_TRUE(items[2].monochrome);
  EXPECT_EQ(items[2].offset, j.page2_at);
  EXPECT_EQ(Bytes(items[2].bytes.begin(), items[2].bytes.end()), j.page2);

  // Each page is a metafile the EMF reader accepts as it is.
  for (std::size_t i = 1; i < items.size(); ++i)
    EXPECT_TRUE(emf::check_metafile(items[i].bytes, &error)) << emf::describe(error);
}

TEST(EmfSpool, DamagedRecordsNameTheirOffsetAndType) {
  struct Case {
    const char* name;
    void (*damage)(Job*);
    // Names which Job offset the error must report, read from the damaged job itself.
    std::size_t Job::*offset;  // null: offset 0
    DWORD type;
    const char* message;
  };
  // Each patch lands 8 bytes into a record, past its id and size words, or in the file head. For
  // example, a private size of 100 asks for 320 bytes against the record's 228, and a back-pointer
  // 4 bytes too long lands inside the first page rather than at its start.
  const Case cases[] = {
      {"settings larger than their record", [](Job* j) { j->bytes[j->devmode_at + 8 + 70] = 100; }, &Job::devmode_at,
       emf::EMRI_DEVMODE, "settings of 220 + 100 bytes do not fit the record's 228"},
      {"settings smaller than their header", [](Job* j) { j->bytes[j->devmode_at + 8 + 68] = 20; }, &Job::devmode_at,
       emf::EMRI_DEVMODE, "settings of 20 + 8 bytes"},
      {"page offset not at a page",
       [](Job* j) { set32(&j->bytes, j->ext_at + 8, static_cast<std::uint32_t>(j->ext_at - j->page1_at + 4)); },
       &Job::ext_at, emf::EMRI_METAFILE_EXT, "does not point at a page"},
      {"page offset before the file", [](Job* j) { set32(&j->bytes, j->ext_at + 8, 0x7FFFFFFF); }, &Job::ext_at,
       emf::EMRI_METAFILE_EXT, "points before the file's start"},
      {"data past the end", [](Job* j) { set32(&j->bytes, j->last_at + 4, 4000); }, &Job::last_at,
       emf::EMRI_PRESTARTPAGE, "record data of 4000 bytes runs past the end of the file (8 bytes left)"},
      {"page without a metafile", [](Job* j) { set32(&j->bytes, j->page2_at + 8, 7); }, &Job::page2_at,
       emf::EMRI_BW_METAFILE, "page record without a metafile header"},
      {"record head cut off", [](Job* j) { j->bytes.resize(j->last_at + 4); }, &Job::last_at, 0,
       "record header cut off"},
      {"version", [](Job* j) { set32(&j->bytes, 0, 0x20000); }, nullptr, 0, "not an EMF spool file"},
      {"name outside the header", [](Job* j) { set32(&j->bytes, 8, 400); }, nullptr, 0,
       "document name at offset 400"},
  };
  // A fresh job for each case keeps one case's damage out of the next.
  for (const Case& c : cases) {
    Job j = make_job();
    c.damage(&j);
    emf::ReadError error;
    // Only the error matters here; the items read before the failure are dropped.
    read_all(j.bytes, &error);
    EXPECT_EQ(error.offset, c.offset ? j.*(c.offset) : 0) << c.name << ": " << emf::describe_spool(error);
    EXPECT_EQ(error.type, c.type) << c.name << ": " << emf::describe_spool(error);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << emf::describe_spool(error);
  }
}

}  // namespace
