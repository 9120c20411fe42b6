// Jobs that keep their pages in the temp file: collated copies replayed
// after an end of job, HBP page copies, the manual-duplex file with its
// chunks and FILE_NAME record read back by the reader, and failures that
// fail the job and leave no file. Expected sequences are the job's own
// pieces (header, pages, end of job) in the order the copies must take.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "entry/ddi.h"
#include "job/port_handoff.h"
#include "job/spool_file.h"
#include "job_fixture.h"
#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/files.h"
#include "kernel/mapping.h"
#include "kernel/paths.h"
#include "pdev/settings_derivation.h"
#include "reader/duplex_spool.h"
#include "reader/job_reader.h"
#include "spooler/winspool.h"

namespace {

const std::string kUel = "\x1b%-12345X";
const std::string kEndOfJob = kUel + "@PJL EOJ NAME=\"spooled name\"\r\n" + kUel;
const std::string kHbpEndOfPage("@G\x00\x00\x01\xFF@F", 8);

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string read_windows_file(const WCHAR* path) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string all;
  char piece[4096];
  DWORD got = 0;
  while (ReadFile(f, piece, sizeof piece, &got, nullptr) && got) all.append(piece, got);
  CloseHandle(f);
  return all;
}

// The temp files this driver names ("kv....tmp") in the user's temp folder.
std::size_t temp_files_left() {
  WCHAR folder[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder)) return 0;
  std::u16string pattern = std::u16string(folder) + u"kv*.tmp";
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  std::size_t n = 1;
  while (FindNextFileW(find, &data)) ++n;
  FindClose(find);
  return n;
}

void delete_temp_files() {
  WCHAR folder[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, folder)) return;
  WIN32_FIND_DATAW data;
  for (;;) {
    HANDLE find = FindFirstFileW((std::u16string(folder) + u"kv*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    FindClose(find);
    if (!DeleteFileW((std::u16string(folder) + data.cFileName).c_str())) return;
  }
}

// A page with a black bar at a height of its own, so pages can be told
// apart after decoding.
BOOL print_marked_page(SURFOBJ* so, int mark) {
  if (!DrvStartPage(so)) return FALSE;
  auto* top = static_cast<BYTE*>(so->pvScan0);
  for (int row = 100 + 200 * mark; row < 140 + 200 * mark && row < so->sizlBitmap.cy; ++row)
    std::memset(top + static_cast<std::ptrdiff_t>(row) * so->lDelta + 40, 0x00, 60);
  return DrvSendPage(so);
}

// The document of `pages` marked pages; FALSE at the first call that fails.
BOOL print_document(JobFixture& f, int pages) {
  if (!DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job())) return FALSE;
  for (int i = 0; i < pages; ++i)
    if (!print_marked_page(f.so(), i)) return FALSE;
  return DrvEndDoc(f.so(), 0);
}

std::vector<std::uint32_t> chunk_types(const kl::reader::SpoolWalk& w) {
  std::vector<std::uint32_t> types;
  for (const auto& c : w.chunks) types.push_back(c.type);
  return types;
}

std::string payload(const std::string& file, const kl::reader::SpoolChunk& c) {
  return file.substr(c.record_offset + kSpoolRecordBytes, c.length);
}

kl::reader::SpoolWalk walk(const std::string& file) {
  kl::reader::Listing listing;
  kl::reader::SpoolWalk w = kl::reader::walk_spool_file(bytes_of(file), listing);
  EXPECT_TRUE(listing.errors().empty());
  EXPECT_TRUE(w.complete) << "the walk ends exactly at the file's end";
  return w;
}

bool same_page(const kl::reader::PageBitmap& a, const kl::reader::PageBitmap& b) {
  return a.width == b.width && a.height == b.height && a.bits == b.bits;
}

// Letter and A4 by the settings' own numbers: the other of the two.
short first_other_paper(short paper) { return paper == DMPAPER_A4 ? DMPAPER_LETTER : DMPAPER_A4; }

void collated(DriverDevmode& s) {
  s.priv.bandingMode = 0;
  s.dm.dmCopies = 3;
  s.dm.dmCollate = 1;
  s.priv.Collate = 1;
}

void manual_duplex(DriverDevmode& s) {
  s.priv.bandingMode = 0;
  s.dm.dmFields |= DM_DUPLEX;
  s.dm.dmDuplex = DMDUP_VERTICAL;
  s.priv.MDuplex = 0x100;  // two-sided, no duplex unit
  s.dm.dmCopies = 1;
}

// Three collated copies of two pages: the job, then for each further copy
// an end of job, the header (up to the language entry) and the pages in
// order, and the job's own end last. The file holds the header and the
// two pages as chunks until the end of the document, then goes.
TEST(SpoolJob, CollatedCopiesReplayTheHeaderAndPagesInOrder) {
  struct Case {
    const char* model;
    std::string entry, endOfCopy, endOfJob, pageEnd;
  } cases[] = {
      {"KL600D", "@PJL ENTER LANGUAGE=PCL\n", kEndOfJob, kEndOfJob, "\f"},
      {"KLHB20", "@PJL ENTER LANGUAGE = HBP\n", "@X", "@X", kHbpEndOfPage},  // sleepMode 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    JobFixture f(c.model);
    DriverPdev* pdev = f.enable(collated);
    ASSERT_NE(pdev, nullptr);
    collated(pdev->settings);
    ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
    EXPECT_EQ(pdev->spool.driverCollation, 1u);
    EXPECT_EQ(pdev->out.target, OUTPUT_TARGET_BOTH);
    ASSERT_TRUE(print_marked_page(f.so(), 0));
    ASSERT_TRUE(print_marked_page(f.so(), 1));
    const std::string file = read_windows_file(pdev->spool.tempFileName);
    ASSERT_TRUE(DrvEndDoc(f.so(), 0));
    EXPECT_EQ(temp_files_left(), 0u);
    const std::string out = f.finish_job();

    const std::size_t h = out.find(c.entry);
    ASSERT_NE(h, std::string::npos) << out;
    const std::string header = out.substr(0, h + c.entry.size());
    const std::size_t e = out.find(c.endOfCopy, header.size());
    ASSERT_NE(e, std::string::npos);
    const std::string body = out.substr(header.size(), e - header.size());
    EXPECT_EQ(out, header + body + c.endOfCopy + header + body + c.endOfCopy + header + body +
                       c.endOfJob);

    const kl::reader::SpoolWalk w = walk(file);
    ASSERT_EQ(chunk_types(w), (std::vector<std::uint32_t>{SPOOL_CHUNK_HEADER, 1, 2}));
    EXPECT_EQ(payload(file, w.chunks[0]), header);
    EXPECT_EQ(payload(file, w.chunks[1]) + payload(file, w.chunks[2]), body);
    const std::string page1 = payload(file, w.chunks[1]);
    EXPECT_EQ(page1.substr(page1.size() - c.pageEnd.size()), c.pageEnd);
    for (const auto& chunk : w.chunks) {
      EXPECT_EQ(chunk.copies, 3);
      EXPECT_EQ(static_cast<BYTE>(file[chunk.record_offset + 16]), 0u) << "no collation parked";
    }

    const std::vector<kl::reader::PageBitmap> pages = kl::reader::decode_pages(bytes_of(out));
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_FALSE(same_page(pages[0], pages[1]));
    for (std::size_t i = 2; i < pages.size(); ++i)
      EXPECT_TRUE(same_page(pages[i], pages[i % 2])) << "page " << i + 1;
    if (pdev_is_pcl(pdev)) {
      EXPECT_NE(body.find("\x1b&l1X"), std::string::npos) << "the printer makes one copy";
    }
  }
}

// HBP page copies: each page is replayed from the file right after it,
// and the file is emptied for the next page.
TEST(SpoolJob, HbpPageCopiesFollowEachPage) {
  JobFixture f("KLHB20");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmCopies = 2;
    s.dm.dmCollate = 0;
    s.priv.Collate = 0;
  });
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
  EXPECT_EQ(pdev->spool.copyReplay, 1u);
  ASSERT_TRUE(print_marked_page(f.so(), 0));
  const std::string afterOne = read_windows_file(pdev->spool.tempFileName);
  ASSERT_TRUE(print_marked_page(f.so(), 1));
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(temp_files_left(), 0u);
  const std::string out = f.finish_job();
  EXPECT_EQ(afterOne, "") << "emptied after the copies";

  const std::string entry = "@PJL ENTER LANGUAGE = HBP\n";
  const std::size_t h = out.find(entry);
  ASSERT_NE(h, std::string::npos);
  const std::size_t start = h + entry.size();
  const std::size_t end1 = out.find(kHbpEndOfPage, start);
  ASSERT_NE(end1, std::string::npos);
  const std::string page1 = out.substr(start, end1 + kHbpEndOfPage.size() - start);
  const std::size_t start2 = start + 2 * page1.size();
  const std::size_t end2 = out.find(kHbpEndOfPage, start2);
  ASSERT_NE(end2, std::string::npos);
  const std::string page2 = out.substr(start2, end2 + kHbpEndOfPage.size() - start2);
  EXPECT_EQ(out.substr(start), page1 + page1 + page2 + page2 + "@X") << "sleepMode 1 ends with @X";

  const std::vector<kl::reader::PageBitmap> pages = kl::reader::decode_pages(bytes_of(out));
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_TRUE(same_page(pages[0], pages[1]));
  EXPECT_TRUE(same_page(pages[2], pages[3]));
  EXPECT_FALSE(same_page(pages[0], pages[2]));
}

// Copies in pairs on a duplex-unit printer: a sheet's two sides are
// replayed together; a last page alone gets an empty back, and so does
// each of its copies.
TEST(SpoolJob, HbpPairsKeepBothSidesOfASheet) {
  JobFixture f("KLHB20");
  DriverPdev* pdev = f.enable([](DriverDevmode& s) {
    s.priv.bandingMode = 0;
    s.dm.dmCopies = 2;
    s.dm.dmCollate = 0;
    s.priv.Collate = 0;
    s.priv.traySeparateMode = 0;
  });
  ASSERT_NE(pdev, nullptr);
  // Two-sided on the printer's duplex unit (the sample model has none).
  pdev->settings.dm.dmFields |= DM_DUPLEX;
  pdev->settings.dm.dmDuplex = DMDUP_VERTICAL;
  pdev->settings.priv.MDuplex = 0x300;
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
  EXPECT_EQ(pdev->spool.copyReplayPairs, 1u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(print_marked_page(f.so(), i));
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(temp_files_left(), 0u);
  const std::string out = f.finish_job();

  const std::vector<kl::reader::PageBitmap> pages = kl::reader::decode_pages(bytes_of(out));
  // 1 2 1 2 3 (empty) 3 (empty)
  ASSERT_EQ(pages.size(), 8u);
  EXPECT_TRUE(same_page(pages[0], pages[2]));
  EXPECT_TRUE(same_page(pages[1], pages[3]));
  EXPECT_TRUE(same_page(pages[4], pages[6]));
  EXPECT_FALSE(same_page(pages[0], pages[1]));
  EXPECT_FALSE(same_page(pages[0], pages[4]));
  EXPECT_EQ(pages[5].black_count(), 0u);
  EXPECT_EQ(pages[7].black_count(), 0u);
  const std::size_t tail = out.size() - 2 - kHbpEndOfPage.size();
  EXPECT_EQ(out.substr(tail), kHbpEndOfPage + "@X");
}

// Manual duplex: nothing reaches the spooler; the file holds the header,
// one self-contained sheet per page, the end, the printer information and
// its own path, which the FILE_NAME record hands on. Decoded, the file's
// job is the same three pages a one-sided job prints.
TEST(SpoolJob, ManualDuplexFileIsHandedOnWhole) {
  JobFixture f("KL600D");
  DriverPdev* simplex = f.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
  ASSERT_NE(simplex, nullptr);
  ASSERT_TRUE(print_document(f, 3));
  const std::string oneSided = f.finish_job();

  DriverPdev* pdev = f.enable(manual_duplex);
  ASSERT_NE(pdev, nullptr);
  pdev->settings.priv.processor.pageFlags &= static_cast<BYTE>(~0x40);  // the order flag
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
  EXPECT_EQ(pdev->spool.manualDuplex, 1u);
  EXPECT_EQ(pdev->out.target, OUTPUT_TARGET_FILE);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(print_marked_page(f.so(), i));
    // The side marker the page setup reads alternates from the group's start.
    EXPECT_EQ(pdev->settings.priv.processor.reserved592 >> 31, i % 2 ? 0u : 1u) << i;
  }
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(f.finish_job(), "") << "no byte reaches the spooler";

  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(f.printer(), u"FILE_NAME", name, kHandoffNameChars);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
  ASSERT_NE(mapping, nullptr);
  const auto* view = static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::u16string path(reinterpret_cast<const char16_t*>(view + 8));
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  EXPECT_EQ(temp_files_left(), 1u) << "the second pass's file stays";

  const std::string file = read_windows_file(path.c_str());
  const kl::reader::SpoolWalk w = walk(file);
  ASSERT_EQ(chunk_types(w),
            (std::vector<std::uint32_t>{SPOOL_CHUNK_HEADER, 1, 2, 3, SPOOL_CHUNK_END,
                                        SPOOL_CHUNK_PRINTER_INFO, SPOOL_CHUNK_FILE_NAME}));
  EXPECT_EQ(w.file_name, std::string(path.begin(), path.end()));
  ASSERT_EQ(w.printer_info.size(), 4u);
  EXPECT_EQ(w.printer_info[1], "spooled name");
  EXPECT_EQ(w.printer_info[2], "C:\\ports\\office.prn");
  for (std::size_t i = 1; i <= 3; ++i) {
    const std::string sheet = payload(file, w.chunks[i]);
    EXPECT_EQ(sheet.rfind("\x1b&u600D\x1b*t600R", 0), 0u) << "sheet " << i << " stands alone";
    EXPECT_NE(sheet.find("\x1b&l1X"), std::string::npos) << "sheet " << i;
    EXPECT_EQ(static_cast<BYTE>(file[w.chunks[i].record_offset + 17]), i == 1 ? 1u : 0u)
        << "the first sheet starts the group";
  }
  for (const auto& c : w.chunks) {
    EXPECT_EQ(static_cast<BYTE>(file[c.record_offset + 18]), 0u) << "no write failed";
    EXPECT_EQ(static_cast<BYTE>(file[c.record_offset + 22]), 1u) << "order flag";
    EXPECT_EQ(c.duplex_flags, pdev->settings.priv.MDuplex);
  }
  EXPECT_EQ(payload(file, w.chunks[4]), kEndOfJob);

  const std::vector<kl::reader::PageBitmap> pages = kl::reader::decode_pages(w.job);
  const std::vector<kl::reader::PageBitmap> expected = kl::reader::decode_pages(bytes_of(oneSided));
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(expected.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(same_page(pages[i], expected[i])) << i;
  DeleteFileW(path.c_str());
}

// HBP sheets stand alone as well: each starts with the page parameters
// ("@L" resolution first), and the job's end is the end chunk.
TEST(SpoolJob, ManualDuplexHbpSheetsStandAlone) {
  JobFixture f("KLHB20");
  DriverPdev* pdev = f.enable(manual_duplex);
  ASSERT_NE(pdev, nullptr);
  manual_duplex(pdev->settings);  // the sample model offers no two-sided setting
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
  ASSERT_EQ(pdev->spool.manualDuplex, 1u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(print_marked_page(f.so(), i));
  const std::u16string path = pdev->spool.tempFileName;
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(f.finish_job(), "");

  const std::string file = read_windows_file(path.c_str());
  const kl::reader::SpoolWalk w = walk(file);
  ASSERT_EQ(chunk_types(w),
            (std::vector<std::uint32_t>{SPOOL_CHUNK_HEADER, 1, 2, 3, SPOOL_CHUNK_END,
                                        SPOOL_CHUNK_PRINTER_INFO, SPOOL_CHUNK_FILE_NAME}));
  const std::string header = payload(file, w.chunks[0]);
  EXPECT_EQ(header.rfind(kUel + "@PJL\n", 0), 0u);
  EXPECT_EQ(header.substr(header.size() - 26), "@PJL ENTER LANGUAGE = HBP\n");
  for (std::size_t i = 1; i <= 3; ++i) {
    const std::string sheet = payload(file, w.chunks[i]);
    EXPECT_EQ(sheet.rfind("@L", 0), 0u) << "sheet " << i;
    EXPECT_EQ(sheet.substr(sheet.size() - kHbpEndOfPage.size()), kHbpEndOfPage) << "sheet " << i;
  }
  EXPECT_EQ(payload(file, w.chunks[4]), "@X");
  EXPECT_EQ(kl::reader::decode_pages(w.job).size(), 3u);
  delete_temp_files();
}

// A reset that changes the paper starts a new group of sheets, and the
// file, carried over to the new device context, goes on in one chain.
TEST(SpoolJob, ManualDuplexGroupsFollowTheSheetShape) {
  JobFixture f("KL600D");
  DriverPdev* first = f.enable(manual_duplex);
  ASSERT_NE(first, nullptr);
  SURFOBJ* firstSo = f.so();
  ASSERT_TRUE(DrvStartDoc(firstSo, const_cast<LPWSTR>(u"passed"), f.start_job()));
  ASSERT_TRUE(print_marked_page(firstSo, 0));
  ASSERT_TRUE(print_marked_page(firstSo, 1));
  DriverPdev* second = f.enable([](DriverDevmode& s) {
    manual_duplex(s);
    s.dm.dmPaperSize = first_other_paper(s.dm.dmPaperSize);
  });
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(DrvResetPDEV(reinterpret_cast<DHPDEV>(first), reinterpret_cast<DHPDEV>(second)));
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), 0));
  ASSERT_TRUE(print_marked_page(f.so(), 2));
  ASSERT_TRUE(print_marked_page(f.so(), 3));
  const std::string file = read_windows_file(second->spool.tempFileName);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  EXPECT_EQ(f.finish_job(), "");

  const kl::reader::SpoolWalk w = walk(file);
  ASSERT_EQ(chunk_types(w), (std::vector<std::uint32_t>{SPOOL_CHUNK_HEADER, 1, 2, 3, 4}));
  const unsigned groups[] = {1, 0, 1, 0};
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<BYTE>(file[w.chunks[i + 1].record_offset + 17]), groups[i]) << i;
  delete_temp_files();
}

// A first sheet from its own tray: the second sheet moves to the other
// tray and starts a group; its records name that tray, and the order flag
// follows the tray (tray layout 0x400: sources 4, 7 and 258 keep bit 0x40).
TEST(SpoolJob, ManualDuplexMoveToTheOtherTrayStartsAGroup) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable(manual_duplex);
  ASSERT_NE(pdev, nullptr);
  DriverDevmode& s = pdev->settings;
  s.priv.traySeparateMode = 1;
  s.priv.trayCaps = 0x400;
  s.dm.dmDefaultSource = 1;
  s.priv.AnotherTray = 4;
  s.priv.processor.paperSource = 1;
  s.priv.processor.pageFlags &= static_cast<BYTE>(~0x40);
  ASSERT_TRUE(DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), f.start_job()));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(print_marked_page(f.so(), i));
  const std::string file = read_windows_file(pdev->spool.tempFileName);
  ASSERT_TRUE(DrvEndDoc(f.so(), 0));
  f.finish_job();

  const kl::reader::SpoolWalk w = walk(file);
  ASSERT_EQ(chunk_types(w), (std::vector<std::uint32_t>{SPOOL_CHUNK_HEADER, 1, 2, 3}));
  struct Expected {
    unsigned group, order, source;
  } expected[] = {{1, 1, 1}, {1, 0, 4}, {0, 0, 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t r = w.chunks[i + 1].record_offset;
    EXPECT_EQ(static_cast<BYTE>(file[r + 17]), expected[i].group) << "page " << i + 1;
    EXPECT_EQ(static_cast<BYTE>(file[r + 22]), expected[i].order) << "page " << i + 1;
    EXPECT_EQ(static_cast<BYTE>(file[r + 28]), expected[i].source) << "page " << i + 1;
    EXPECT_EQ(w.chunks[i + 1].source, expected[i].source) << "page " << i + 1;
  }
  delete_temp_files();
}

// Every failure of a temp-file step, counted down through the file
// faults: the job either fails (a handler returns FALSE), leaves no temp
// file and is aborted, so the port keeps the previous job; or it succeeds
// with exactly the bytes of an undisturbed job; or, for collated copies
// whose file could not be made at all, the printer makes the copies.
TEST(SpoolJob, FailuresFailTheJobAndLeaveNoFile) {
  struct Case {
    const char* name;
    void (*settings)(DriverDevmode&);
    KlFault fault;
  } cases[] = {
      {"collated, open", collated, KlFault::FileOpen},
      {"collated, write", collated, KlFault::FileWrite},
      {"collated, short write", collated, KlFault::FileWriteShort},
      {"collated, read", collated, KlFault::FileRead},
      {"manual duplex, write", manual_duplex, KlFault::FileWrite},
      {"manual duplex, open", manual_duplex, KlFault::FileOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobFixture f("KL600D");
    ASSERT_NE(f.enable(c.settings), nullptr);
    ASSERT_TRUE(print_document(f, 2));
    const std::string good = f.finish_job();
    delete_temp_files();  // the good manual-duplex job's file
    WCHAR name[kHandoffNameChars];
    handoff_mapping_name(f.printer(), u"FILE_NAME", name, kHandoffNameChars);
    int failures = 0;
    std::string port = good;  // what the last job that ended left in the port
    for (LONG n = 0; n < 400; ++n) {
      SCOPED_TRACE(n);
      // A fresh device context per try: a handed-on mapping is closed
      // with the one before.
      f.disable();
      ASSERT_NE(f.enable(c.settings), nullptr);
      DWORD job = f.start_job();
      KlFaultArm(c.fault, n);
      BOOL ok = DrvStartDoc(f.so(), const_cast<LPWSTR>(u"passed"), job);
      for (int i = 0; ok && i < 2; ++i) ok = print_marked_page(f.so(), i);
      if (ok) ok = DrvEndDoc(f.so(), 0);
      KlFaultDisarmAll();
      if (ok) {
        const std::string out = f.finish_job();
        if (out == good) break;
        // The file could not be made: the printer makes the copies.
        EXPECT_NE(out.find("\x1b&l3X"), std::string::npos) << "printer-made copies";
        EXPECT_EQ(temp_files_left(), 0u);
        port = out;
        continue;
      }
      ++failures;
      EXPECT_EQ(temp_files_left(), 0u);
      HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
      EXPECT_EQ(m, nullptr) << "no hand-off of a failed job";
      if (m) CloseHandle(m);
      DrvEndDoc(f.so(), 1);  // as GDI ends an abandoned document
      EXPECT_EQ(temp_files_left(), 0u);
      ASSERT_TRUE(AbortPrinter(f.printer()));
      EXPECT_EQ(f.port_contents(), port) << "the port keeps the previous job";
    }
    EXPECT_GT(failures, 0);
    delete_temp_files();
  }
}

}  // namespace
