// The second pass's own logic: the spool-file reader against damaged
// files, the jobs and page order of the passes, the picture of the second
// dialog, the command line and which files it takes.
#include <gtest/gtest.h>

#include <functional>

#include "command_line.h"
#include "dialog_library.h"
#include "kernel/paths.h"
#include "pass_plan.h"
#include "spool_builder.h"
#include "spool_reader.h"
#include "temp_file_check.h"
#include "temp_system_root.h"

using namespace second_pass;

namespace {

// Short names for the header and end chunk types. Pages are typed by their page number, so each
// expected job below reads as the header, its pages in print order, then the end, e.g. {H, 4, 2,
// E}.
constexpr DWORD H = kChunkHeader, E = kChunkEnd;

// Parses the builder's bytes and records a non-fatal failure unless the result is
// SpoolError::None. It still returns the file, so the caller's own checks show what went wrong.
SpoolFile parsed(const SpoolBuilder& b) {
  SpoolFile f;
  EXPECT_EQ(f.parse(b.bytes), SpoolError::None);
  return f;
}

TEST(SpoolReader, WholeFileIsIndexedToItsEnd) {
  SpoolFile f = parsed(SpoolBuilder::job(3, {}, u"C:\\t\\kv1.tmp"));
  EXPECT_EQ(f.page_count(), 3u);
  // Three pages give seven chunks: the header, pages 1 to 3, the end, the printer information and
  // the file name.
  ASSERT_EQ(f.chunks().size(), 7u);
  const ChunkRecord* p2 = f.find(2);
  ASSERT_NE(p2, nullptr);
  // Payloads carry no terminator, so the text is taken as exactly p2->length bytes from the
  // payload pointer.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.payload(*p2)), p2->length), "P2");
  PrinterInfo info;
  ASSERT_TRUE(read_printer_info(f, &info));
  // The lead value 1 is the DWORD that SpoolBuilder::wide writes before the strings when lead is
  // true. The "doc" string between printer and port is not checked here.
  EXPECT_EQ(info.lead, 1u);
  EXPECT_EQ(info.printer, u"Office");
  EXPECT_EQ(info.port, u"NulPort");
  EXPECT_EQ(info.library, u"KLSPOOL.DLL");
  std::u16string name;
  ASSERT_TRUE(read_file_name(f, &name));
  EXPECT_EQ(name, u"C:\\t\\kv1.tmp");
}

// Each damage is refused whole; none reads out of bounds (ASan).
TEST(SpoolReader, DamagedFilesAreRefused) {
  struct Case {
    const char* what;
    // Mutates the freshly built bytes in place, one field per case.
    std::function<void(std::vector<BYTE>&)> damage;
    SpoolError expected;
  };
  // Offsets into a two-page file: header at 0 (payload 4 bytes), page 1 at
  // 44, page 2 at 86.
  const Case cases[] = {
      {"magic", [](std::vector<BYTE>& b) { b[44 + 12] = 'X'; }, SpoolError::BadMagic},
      {"payload offset", [](std::vector<BYTE>& b) { SpoolBuilder::put<DWORD>(b.data() + 44, 4, 80); },
       SpoolError::BadOffset},
      {"length past the end", [](std::vector<BYTE>& b) { SpoolBuilder::put<DWORD>(b.data() + 44, 0, 1u << 30); },
       SpoolError::BadLength},
      {"length wraps 32 bits", [](std::vector<BYTE>& b) { SpoolBuilder::put<DWORD>(b.data() + 44, 0, 0xFFFFFFF0u); },
       SpoolError::BadLength},
      {"short tail", [](std::vector<BYTE>& b) { b.resize(b.size() + 12, 0); }, SpoolError::Truncated},
      {"cut inside a payload", [](std::vector<BYTE>& b) { b.resize(86 + 40 + 1); }, SpoolError::BadLength},
      {"page number skipped", [](std::vector<BYTE>& b) { SpoolBuilder::put<DWORD>(b.data() + 86, 8, 3); },
       SpoolError::MissingPage},
  };
  // Page 1's record sits at 44: magic at 56, payload offset at 48 (80 instead of 84), length at
  // 44. 0xFFFFFFF0 plus offset 84 wraps 32 bits. Twelve extra zero bytes are too few for a 40-byte
  // record. Cutting to 127 leaves page 2 one of its two payload bytes. Retyping page 2 as 3 skips
  // a page number.
  for (const Case& c : cases) {
    SpoolBuilder b;
    b.chunk(H, "HEAD").chunk(1, "P1").chunk(2, "P2");
    // The bytes are 44 + 42 + 42 = 128, so the offsets the cases write into are where they claim.
    ASSERT_EQ(b.bytes.size(), 86u + 42u);
    c.damage(b.bytes);
    SpoolFile f;
    EXPECT_EQ(f.parse(b.bytes), c.expected) << c.what;
  }
}

// Reduces each job to its chunk list so a whole plan compares with one EXPECT_EQ.
std::vector<std::vector<DWORD>> chunks_of(const std::vector<PassJob>& jobs) {
  std::vector<std::vector<DWORD>> out;
  for (const PassJob& j : jobs) out.push_back(j.chunks);
  return out;
}

TEST(PassPlan, PageOrderOfBothPasses) {
  struct Case {
    const char* what;
    DWORD pages;
    PageFields f;
    std::vector<std::vector<DWORD>> jobs;
  };
  PageFields ordered;
  ordered.orderFlag = 1;
  PageFields two;
  two.copies = 2;
  PageFields twoCollated = two;
  twoCollated.collate = 1;
  // By default the first pass is the even pages descending and the second the odd pages ascending;
  // orderFlag 1 makes the first pass ascending. Uncollated copies repeat each page in place (2, 2
  // and 1, 1, 3, 3). Collated copies repeat the whole pair of jobs. One page gives a single job
  // with no even pass.
  const Case cases[] = {
      {"5 pages, default order", 5, {}, {{H, 4, 2, E}, {H, 1, 3, 5, E}}},
      {"5 pages, ascending", 5, ordered, {{H, 2, 4, E}, {H, 1, 3, 5, E}}},
      {"4 pages", 4, {}, {{H, 4, 2, E}, {H, 1, 3, E}}},
      {"2 pages", 2, {}, {{H, 2, E}, {H, 1, E}}},
      {"1 page, no dialog", 1, two, {{H, 1, 1, E}}},
      {"3 pages, 2 copies", 3, two, {{H, 2, 2, E}, {H, 1, 1, 3, 3, E}}},
      {"3 pages, 2 collated copies", 3, twoCollated, {{H, 2, E}, {H, 1, 3, E}, {H, 2, E}, {H, 1, 3, E}}},
  };
  for (const Case& c : cases) {
    SpoolFile f = parsed(SpoolBuilder::job(c.pages, c.f, u"C:\\kv.tmp"));
    const std::vector<PassJob> jobs = plan_jobs(f);
    EXPECT_EQ(chunks_of(jobs), c.jobs) << c.what;
    // Even-indexed jobs are first passes (dialog 1, dialogPage 2) and odd-indexed ones second
    // passes (dialog 2, dialogPage 1). With collated copies the alternation carries on, so jobs 2
    // and 3 repeat dialogs 1 and 2.
    for (std::size_t i = 0; i < jobs.size() && c.pages > 1; ++i) {
      EXPECT_EQ(jobs[i].dialog, i % 2 ? 2 : 1) << c.what;
      EXPECT_EQ(jobs[i].dialogPage, i % 2 ? 1u : 2u) << c.what;
    }
    // Only the single-page job, which has no second pass, gets dialog 0.
    if (c.pages == 1) {
      EXPECT_EQ(jobs[0].dialog, 0) << c.what;
    }
  }
}

TEST(PassPlan, NewGroupMarksSplitTheJob) {
  SpoolBuilder b;
  PageFields mark;
  mark.newGroup = 1;
  // newGroup on pages 3 and 6 starts a new group there, giving pages 1 to 2, 3 to 5 and 6.
  b.chunk(H, "H").chunk(1, "a").chunk(2, "b").chunk(3, "c", mark).chunk(4, "d").chunk(5, "e").chunk(6, "f", mark);
  b.chunk(E, "E");
  SpoolFile f = parsed(b);
  const std::vector<Group> groups = page_groups(f);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, 1u);
  EXPECT_EQ(groups[0].count, 2u);
  EXPECT_EQ(groups[1].first, 3u);
  EXPECT_EQ(groups[1].count, 3u);
  EXPECT_EQ(groups[2].first, 6u);
  EXPECT_EQ(groups[2].count, 1u);
  // Each group is planned as its own pair of passes: {2} then {1}, {4} then {3, 5}. The one-page
  // last group gets a single job {6}.
  const std::vector<std::vector<DWORD>> expected = {{H, 2, E}, {H, 1, E}, {H, 4, E}, {H, 3, 5, E}, {H, 6, E}};
  EXPECT_EQ(chunks_of(plan_jobs(f)), expected);
}

TEST(PassPlan, SecondDialogPicture) {
  struct Case {
    WORD mduplex;
    BYTE perSheet;
    WORD orientation;
    WORD picture;
  };
  // With one page per sheet, only the low 10 bits of duplexFlags count. 256 to 261 give 1 to 6,
  // 768 to 773 give 1 to 6, and 262 or 767 give 0. With two per sheet, portrait maps 256 to 259 to
  // 1 to 4 and 261 to 4. Landscape maps 257 to 259 to 2 to 4 and 260 to 1.
  const Case cases[] = {
      {256, 0, 1, 1}, {257, 0, 1, 2}, {261, 0, 1, 6}, {768, 0, 1, 1}, {773, 0, 2, 6},
      {0x400 | 259, 0, 1, 4},  // bits above the low 10 are ignored
      {262, 0, 1, 0}, {767, 0, 1, 0}, {0x301, 0, 1, 2},  // 0x301 is 769: class 13
      // Two pages per sheet, portrait: k = e - 12.
      {256, 2, 1, 1}, {257, 2, 1, 2}, {258, 2, 1, 3}, {259, 2, 1, 4}, {261, 2, 1, 4},
      // Landscape: k = e - 6.
      {257, 2, 2, 2}, {258, 2, 2, 3}, {259, 2, 2, 4}, {260, 2, 2, 1},
  };
  // Only the three fields a case varies are set; the rest of the record keeps its defaults.
  for (const Case& c : cases) {
    ChunkRecord r;
    r.duplexFlags = c.mduplex;
    r.pagesPerSheet = c.perSheet;
    r.orientation = c.orientation;
    EXPECT_EQ(second_dialog_picture(r), c.picture) << c.mduplex << " " << int(c.perSheet) << " " << c.orientation;
  }
}

TEST(CommandLine, LanguageAndPath) {
  struct Case {
    std::u16string line;
    bool ok;
    DWORD language;
    std::u16string path;
  };
  // The leading digits before the first space are the language, and the rest, spaces included, is
  // the path. No digits gives language 0. Fifteen digits overflow 32 bits yet still parse with
  // language 0, while sixteen are refused. A non-digit in the number, or a missing or empty path,
  // is refused.
  const Case cases[] = {
      {u"1033 C:\\Users\\a b\\kv1.tmp", true, 1033, u"C:\\Users\\a b\\kv1.tmp"},
      {u" C:\\kv1.tmp", true, 0, u"C:\\kv1.tmp"},
      {u"123456789012345 C:\\x", true, 0, u"C:\\x"},  // 15 digits: beyond 32 bits, no language
      {u"1234567890123456 C:\\x", false, 0, u""},      // 16 digits
      {u"10a3 C:\\x", false, 0, u""},
      {u"1033", false, 0, u""},
      {u"1033 ", false, 0, u""},
      {u"", false, 0, u""},
  };
  for (const Case& c : cases) {
    CommandLine cmd;
    // The u16string is narrowed unit by unit for the message, which reads right only for ASCII
    // lines.
    EXPECT_EQ(parse_command_line(c.line, &cmd), c.ok) << std::string(c.line.begin(), c.line.end());
    if (c.ok) {
      EXPECT_EQ(cmd.language, c.language);
      EXPECT_EQ(cmd.path, c.path);
    }
  }
}

TEST(TempFileCheck, OnlyKvFilesOfTheUsersTempFolder) {
  TempSystemRoot root;
  WCHAR temp[MAX_PATH];
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  ASSERT_GT(n, 0u);
  // Taken only are names directly inside this folder that begin "kv" in either case and go on past
  // it. Subfolders, "..", other folders, relative paths and the empty string are refused.
  const std::u16string folder(temp, n);  // ends in a backslash
  struct Case {
    std::u16string path;
    bool taken;
  };
  const Case cases[] = {
      {folder + u"kv12AB.tmp", true},
      {folder + u"KV12AB.TMP", true},
      {folder + u"ab12.tmp", false},
      {folder + u"sub\\kv1.tmp", false},
      {folder + u"..\\kv1.tmp", false},
      {folder + u"kv", false},
      {u"C:\\Windows\\kv1.tmp", false},
      {u"kv1.tmp", false},
      {u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_own_spool_file(c.path), c.taken) << std::string(c.path.begin(), c.path.end());
}

TEST(DialogValues, FilledFromThePageRecord) {
  ChunkRecord r;
  r.orientation = 2;
  r.defaultSource = 258;
  r.duplexFlags = 0x102;
  r.pagesPerSheet = 2;
  r.layoutCode = 1;
  r.turned = 1;
  r.processorSource = 258;
  r.paperFlags = 0x2;
  BYTE dm[kDevmodeABytes];
  fill_devmode_block(dm, r);
  // The devmode block holds orientation at byte 44 and the default source at 56, little-endian.
  // ask in the dialog tests writes these same offsets.
  EXPECT_EQ(dm[44] | dm[45] << 8, 2);
  EXPECT_EQ(dm[56] | dm[57] << 8, 258);
  std::vector<BYTE> b(kProcessorBlockBytes);
  fill_processor_block(b.data(), r);
  EXPECT_EQ(b[68] | b[69] << 8, 0x102);
  EXPECT_EQ(b[72], 2);
  EXPECT_EQ(b[560], 1);
  EXPECT_EQ(b[576], 1);
  // turned = 1 is written as the flag at 576 and an angle of 180 at 580. Booklet code is at 560,
  // processor source at 984 and paperFlags at 1024, the offsets Block sets in the dialog tests.
  EXPECT_EQ(b[580] | b[581] << 8, 180);
  EXPECT_EQ(b[984] | b[985] << 8, 258);
  EXPECT_EQ(b[1024], 2);
}

}  // namespace
