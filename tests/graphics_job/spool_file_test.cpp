// The temp file's chunks on their own: records written in the gap left
// for them, an empty chunk never recorded, the record's fields at their
// offsets, and replays of present and missing chunks.
#include <gtest/gtest.h>

#include <string>

#include "job/spool_file.h"
#include "job_fixture.h"
#include "kernel/files.h"
#include "kernel/paths.h"

namespace {

std::string read_all(const WCHAR* path) {
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return "<missing>";
  std::string all(1 << 16, 0);
  DWORD got = 0;
  ReadFile(f, all.data(), static_cast<DWORD>(all.size()), &got, nullptr);
  CloseHandle(f);
  all.resize(got);
  return all;
}

std::string le32(DWORD v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

unsigned byte_at(const std::string& s, std::size_t at) { return static_cast<BYTE>(s[at]); }
unsigned word_at(const std::string& s, std::size_t at) { return byte_at(s, at) | byte_at(s, at + 1) << 8; }

TEST(SpoolFile, ChunksAreRecordedInTheirGaps) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable();
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(spool_file_create(pdev));
  const std::u16string path = pdev->spool.tempFileName;
  WCHAR folder[MAX_PATH + 1];
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
  EXPECT_EQ(path.rfind(std::u16string(folder) + u"kv", 0), 0u) << "a kv name in the temp folder";
  EXPECT_EQ(read_all(path.c_str()), "");

  DriverDevmode& s = pdev->settings;
  s.dm.dmCopies = 4;
  s.dm.dmOrientation = 2;
  s.dm.dmDefaultSource = 1;
  s.priv.AnotherTray = 2;
  s.priv.MDuplex = 0x102;
  s.priv.processor.pageFlags = 0x40;
  s.priv.processor.rotateFlag = 1;
  s.priv.processor.paperSource = 7;
  s.priv.processor.layoutCode = 3;
  s.priv.processor.paperFlags = 0x3;
  pdev->pagesPerSheet = 4;
  pdev->spool.savedCollation = 1;
  pdev->spool.newGroup = 1;

  ASSERT_TRUE(spool_file_append(pdev, "ab", 2));
  ASSERT_TRUE(spool_file_append(pdev, "c", 1));
  ASSERT_TRUE(spool_file_close_chunk(pdev, 1));
  ASSERT_TRUE(spool_file_close_chunk(pdev, 2));  // nothing since the last record
  pdev->spool.otherTray = 1;
  pdev->spool.newGroup = 0;
  ASSERT_TRUE(spool_file_add_chunk(pdev, SPOOL_CHUNK_END, "de", 2));

  const std::string file = read_all(path.c_str());
  ASSERT_EQ(file.size(), 40u + 3 + 40 + 2);
  EXPECT_EQ(file.substr(0, 16), le32(3) + le32(40) + le32(1) + "KVMD");
  EXPECT_EQ(file.substr(40, 3), "abc");
  EXPECT_EQ(file.substr(43, 16), le32(2) + le32(83) + le32(0x80000002) + "KVMD");
  EXPECT_EQ(file.substr(83), "de");
  // The first record's fields; the second's after the move to the other tray.
  struct Field {
    std::size_t at;
    unsigned first, second;
    bool word;
  } fields[] = {
      {16, 1, 1, false},      // collation parked
      {17, 1, 0, false},      // new group
      {18, 0, 0, false},      // no write failed
      {19, 0, 0, false},      //
      {20, 4, 4, true},       // dmCopies
      {22, 0, 0, true},       // byte 257 has 0x40: no order flag
      {24, 1, 1, true},       // turned
      {28, 7, 2, true},       // processor source, then AnotherTray
      {30, 0x102, 0x102, true},
      {32, 4, 4, false},      // pages per sheet
      {33, 3, 3, false},      // layout code
      {34, 2, 2, true},       // orientation
      {36, 1, 2, true},       // default source, then AnotherTray
      {38, 0, 0, false},
      {39, 3, 3, false},      // ProcessorBlock byte 1024
  };
  for (const Field& x : fields) {
    auto get = [&](std::size_t base) {
      return x.word ? word_at(file, base + x.at) : byte_at(file, base + x.at);
    };
    EXPECT_EQ(get(0), x.first) << "offset " << x.at;
    EXPECT_EQ(get(43), x.second) << "offset " << x.at;
  }

  // Replays: a present chunk as often as asked, a missing one not at all.
  f.start_job();
  EXPECT_TRUE(spool_file_replay(pdev, 1, 2));
  EXPECT_TRUE(spool_file_replay(pdev, 7, 1));
  EXPECT_TRUE(spool_file_replay(pdev, SPOOL_CHUNK_END, 1));
  EXPECT_EQ(f.finish_job(), "abcabcde");

  ASSERT_TRUE(spool_file_truncate(pdev));
  EXPECT_EQ(read_all(path.c_str()), "");
  spool_file_delete(pdev);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(pdev->spool.tempFileExists, 0u);
}

// A damaged chain is not replayed into the job.
TEST(SpoolFile, DamagedRecordFailsTheReplay) {
  JobFixture f("KL600D");
  DriverPdev* pdev = f.enable();
  ASSERT_NE(pdev, nullptr);
  ASSERT_TRUE(spool_file_create(pdev));
  ASSERT_TRUE(spool_file_add_chunk(pdev, 1, "page", 4));
  HANDLE h = CreateFileW(pdev->spool.tempFileName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const DWORD tooLong = 400;
  DWORD wrote = 0;
  ASSERT_TRUE(WriteFile(h, &tooLong, sizeof tooLong, &wrote, nullptr));
  CloseHandle(h);
  f.start_job();
  EXPECT_FALSE(spool_file_replay(pdev, 1, 1));
  EXPECT_EQ(f.finish_job(), "");
  spool_file_delete(pdev);
}

}  // namespace
