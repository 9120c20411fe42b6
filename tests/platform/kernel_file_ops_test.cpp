// Operations by name: delete, copy, move, folders, attributes and listings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/errors.h"
#include "kernel/files.h"
#include "kernel/strings.h"
#include "temp_system_root.h"

namespace {

// Sentinel for telling "error set" from "error left alone".
constexpr DWORD kJunkError = 0xDEADBEEF;

class KernelFileOps : public ::testing::Test {
 protected:
  // Names in mixed case and a subfolder, so listings and lookups can be checked without case.
  void SetUp() override {
    root_.write_file("Spool\\Job1.SPL", "job one");
    root_.write_file("Spool\\job2.spl", "job two");
    root_.write_file("Spool\\notes.txt", "n");
    root_.write_file("Spool\\Sub\\deep.spl", "d");
  }
  // Names come back in the order the find calls give them; the cases compare whole vectors, so
  // they also fix that order: dot entries first, then names in case-insensitive order.
  std::vector<std::string> listing(LPCWSTR pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(pattern, &data);
    // A failed first call gives an empty list; the errors for that are checked separately below.
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(kl_utf16_to_utf8(data.cFileName));
    while (FindNextFileW(h, &data));
    // The loop ends when FindNextFileW returns FALSE, and the only accepted reason is running out
    // of entries.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  }
  TempSystemRoot root_;
};

using Names = std::vector<std::string>;

TEST_F(KernelFileOps, ListingsMatchWildcardsWithoutCase) {
  struct Case {
    LPCWSTR pattern;
    Names names;
  } cases[] = {
      {u"C:\\spool\\*", {".", "..", "Job1.SPL", "job2.spl", "notes.txt", "Sub"}},
      {u"C:\\spool\\*.*", {".", "..", "Job1.SPL", "job2.spl", "notes.txt", "Sub"}},
      {u"C:\\spool\\*.SPL", {"Job1.SPL", "job2.spl"}},
      {u"C:\\spool\\JOB?.spl", {"Job1.SPL", "job2.spl"}},
      {u"C:\\spool\\j*1*", {"Job1.SPL"}},
      {u"c:/SPOOL/NOTES.TXT", {"notes.txt"}},
      {u"C:\\spool\\sub\\*.spl", {"deep.spl"}},
  };
  // Patterns match without case; "*" and "*.*" give the same list, '?' matches one character, and
  // '/' works as a separator.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(listing(cases[i].pattern), cases[i].names) << "case " << i;

  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(u"C:\\spool\\job1.spl", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // "job one" is 7 bytes, and a plain file carries only the archive attribute.
  EXPECT_EQ(data.nFileSizeLow, 7u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  SetLastError(kJunkError);
  // A find handle is not a kernel handle: CloseHandle refuses it, FindClose closes it once and
  // refuses a second time.
  EXPECT_FALSE(CloseHandle(h));  // a listing is closed by FindClose only
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));

  // A drive root lists no ".." entry.
  std::vector<std::string> atRoot = listing(u"C:\\*");
  EXPECT_EQ(std::count(atRoot.begin(), atRoot.end(), ".."), 0);  // no dots at a drive root

  struct Failure {
    LPCWSTR pattern;
    DWORD error;
  } failures[] = {
      {u"C:\\spool\\*.doc", ERROR_FILE_NOT_FOUND},
      {u"C:\\spool\\", ERROR_FILE_NOT_FOUND},
      {u"C:\\nowhere\\*", ERROR_PATH_NOT_FOUND},
      {u"C:\\spool\\notes.txt\\*", ERROR_PATH_NOT_FOUND},
      {u"C:\\spool\\a|b", ERROR_INVALID_NAME},
  };
  // No match and a trailing backslash give ERROR_FILE_NOT_FOUND; a missing folder or a file used
  // as a folder give ERROR_PATH_NOT_FOUND; '|' gives ERROR_INVALID_NAME.
  for (size_t i = 0; i < std::size(failures); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(FindFirstFileW(failures[i].pattern, &data), INVALID_HANDLE_VALUE) << "case " << i;
    EXPECT_EQ(GetLastError(), failures[i].error) << "case " << i;
  }
}

TEST_F(KernelFileOps, CopyKeepsContentAndRespectsFailIfExists) {
  // Source names match without case: JOB1.spl finds Job1.SPL.
  ASSERT_TRUE(CopyFileW(u"C:\\spool\\JOB1.spl", u"C:\\spool\\copy.spl", TRUE));
  EXPECT_EQ(root_.read_file("Spool/copy.spl"), "job one");
  SetLastError(kJunkError);
  // COPY.SPL names the existing copy.spl, so fail-if-exists refuses with ERROR_FILE_EXISTS;
  // passing FALSE overwrites it.
  EXPECT_FALSE(CopyFileW(u"C:\\spool\\job2.spl", u"C:\\spool\\COPY.SPL", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  ASSERT_TRUE(CopyFileW(u"C:\\spool\\job2.spl", u"C:\\spool\\COPY.SPL", FALSE));
  EXPECT_EQ(root_.read_file("Spool/copy.spl"), "job two");
  struct Case {
    LPCWSTR from;
    LPCWSTR to;
    DWORD error;
  } cases[] = {
      {u"C:\\spool\\missing", u"C:\\spool\\x", ERROR_FILE_NOT_FOUND},
      {u"C:\\spool\\job2.spl", u"C:\\nowhere\\x", ERROR_PATH_NOT_FOUND},
      {u"C:\\spool\\sub", u"C:\\spool\\x", ERROR_ACCESS_DENIED},
      {u"C:\\spool\\job2.spl", u"C:\\spool\\JOB2.SPL", ERROR_SHARING_VIOLATION},
  };
  // Copying a folder gives ERROR_ACCESS_DENIED; copying a file onto itself under another case
  // gives ERROR_SHARING_VIOLATION and leaves its contents as they were.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_FALSE(CopyFileW(cases[i].from, cases[i].to, FALSE)) << "case " << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
  }
  EXPECT_EQ(root_.read_file("Spool/job2.spl"), "job two");
}

TEST_F(KernelFileOps, MoveReplacesOnlyWhenAsked) {
  SetLastError(kJunkError);
  // Without MOVEFILE_REPLACE_EXISTING an existing target gives ERROR_ALREADY_EXISTS, not the
  // ERROR_FILE_EXISTS that CopyFileW gives.
  EXPECT_FALSE(MoveFileExW(u"C:\\spool\\job1.spl", u"C:\\spool\\job2.spl", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(MoveFileExW(u"C:\\spool\\job1.spl", u"C:\\spool\\job2.spl", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(root_.read_file("Spool/job2.spl"), "job one");
  EXPECT_EQ(root_.read_file("Spool/Job1.SPL"), std::nullopt);
  ASSERT_TRUE(MoveFileW(u"C:\\spool\\job2.spl", u"C:\\spool\\Sub\\moved.spl"));
  EXPECT_EQ(root_.read_file("Spool/Sub/moved.spl"), "job one");
  // Renaming to another case of the same name changes the case on disk.
  ASSERT_TRUE(MoveFileExW(u"C:\\spool\\notes.txt", u"C:\\spool\\NOTES.TXT", 0));
  EXPECT_EQ(root_.read_file("Spool/NOTES.TXT"), "n");
  SetLastError(kJunkError);
  EXPECT_FALSE(MoveFileExW(u"C:\\spool\\gone", u"C:\\spool\\x", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A folder cannot be replaced by a file even when replacing is asked for; the last error comes
  // from this call, since it fails.
  EXPECT_FALSE(MoveFileExW(u"C:\\spool\\NOTES.TXT", u"C:\\spool\\sub", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(KernelFileOps, FoldersAndAttributes) {
  struct Step {
    const char* what;
    BOOL result;
    DWORD error;  // kJunkError: left alone
  };
  // Captures the result and the last error straight after the call; kJunkError means the call left
  // the error alone.
  auto step = [](const char* what, auto call) {
    SetLastError(kJunkError);
    BOOL r = call();
    return Step{what, r, GetLastError()};
  };
  // The steps run in this order and depend on it: "create again" and "remove" act on the folder
  // that "create" made, under other cases.
  Step steps[] = {
      step("create", [] { return CreateDirectoryW(u"C:\\spool\\New", nullptr); }),
      step("create again", [] { return CreateDirectoryW(u"C:\\SPOOL\\new", nullptr); }),
      step("create under missing", [] { return CreateDirectoryW(u"C:\\a\\b", nullptr); }),
      step("remove non-empty", [] { return RemoveDirectoryW(u"C:\\spool\\sub"); }),
      step("remove a file", [] { return RemoveDirectoryW(u"C:\\spool\\notes.txt"); }),
      step("remove missing", [] { return RemoveDirectoryW(u"C:\\spool\\gone"); }),
      step("remove drive root", [] { return RemoveDirectoryW(u"C:\\"); }),
      step("remove", [] { return RemoveDirectoryW(u"C:\\spool\\NEW"); }),
      step("delete a folder", [] { return DeleteFileW(u"C:\\spool\\sub"); }),
      step("delete missing", [] { return DeleteFileW(u"C:\\spool\\gone"); }),
      step("delete under missing", [] { return DeleteFileW(u"C:\\gone\\x"); }),
  };
  const Step expected[] = {
      {"create", TRUE, kJunkError},
      {"create again", FALSE, ERROR_ALREADY_EXISTS},
      {"create under missing", FALSE, ERROR_PATH_NOT_FOUND},
      {"remove non-empty", FALSE, ERROR_DIR_NOT_EMPTY},
      {"remove a file", FALSE, ERROR_DIRECTORY},
      {"remove missing", FALSE, ERROR_FILE_NOT_FOUND},
      {"remove drive root", FALSE, ERROR_ACCESS_DENIED},
      {"remove", TRUE, kJunkError},
      {"delete a folder", FALSE, ERROR_ACCESS_DENIED},
      {"delete missing", FALSE, ERROR_FILE_NOT_FOUND},
      {"delete under missing", FALSE, ERROR_PATH_NOT_FOUND},
  };
  // Compared by index, so steps and expected must stay the same length and order.
  for (size_t i = 0; i < std::size(steps); ++i) {
    EXPECT_EQ(steps[i].result, expected[i].result) << expected[i].what;
    EXPECT_EQ(steps[i].error, expected[i].error) << expected[i].what;
  }
  // A folder carries only the directory attribute, a file only the archive attribute.
  EXPECT_EQ(GetFileAttributesW(u"C:\\SPOOL\\SUB"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesW(u"C:\\spool\\notes.txt"), FILE_ATTRIBUTE_ARCHIVE);
  SetLastError(kJunkError);
  EXPECT_EQ(GetFileAttributesW(u"C:\\gone\\x"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
