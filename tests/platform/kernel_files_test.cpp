// File handles: creation dispositions, share modes, reading and writing,
// the file pointer's 32/64-bit rules, fault points, and the handle table.
#include <gtest/gtest.h>

#include <string>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/files.h"
#include "temp_system_root.h"

namespace {

// Sentinel for telling "error set" from "error left alone".
constexpr DWORD kJunkError = 0xDEADBEEF;
constexpr LPCWSTR kFile = u"C:\\DATA\\file.bin";  // on disk: Data/file.bin

class KernelFiles : public ::testing::Test {
 protected:
  // Every test starts from the ten bytes "0123456789".
  void SetUp() override { root_.write_file("Data\\file.bin", "0123456789"); }
  // Disarming here keeps a fault armed in a failing test from reaching the next one.
  void TearDown() override { KlFaultDisarmAll(); }
  // Defaults open the existing kFile with no flags.
  HANDLE open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING, DWORD flags = 0,
              LPCWSTR name = kFile) {
    return CreateFileW(name, access, share, nullptr, disposition, flags, nullptr);
  }
  // An absent file reads as "<missing>", so existence and contents compare as one string.
  std::string contents(const char* relative = "Data/file.bin") {
    return root_.read_file(relative).value_or("<missing>");
  }
  TempSystemRoot root_;
};

// Error column: CREATE_ALWAYS and OPEN_ALWAYS report ERROR_ALREADY_EXISTS when the file was there
// and ERROR_SUCCESS when they made it; the other dispositions leave the error alone when they
// succeed.
TEST_F(KernelFiles, CreationDispositionsOnExistingAndMissingFiles) {
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;  // kJunkError: left alone
    const char* after;
  } cases[] = {
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "0123456789"},
      {CREATE_NEW, false, true, kJunkError, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_EXISTING, true, true, kJunkError, "0123456789"},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "0123456789"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {TRUNCATE_EXISTING, true, true, kJunkError, ""},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<missing>"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Rewriting restores the ten bytes that an earlier truncating case emptied.
    if (c.exists) root_.write_file("Data\\file.bin", "0123456789");
    else DeleteFileW(kFile);
    SetLastError(kJunkError);
    HANDLE h = open(GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << "case " << i;
    EXPECT_EQ(GetLastError(), c.error) << "case " << i;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h)) << "case " << i;
    }
    EXPECT_EQ(contents(), c.after) << "case " << i;
  }
}

TEST_F(KernelFiles, OpenErrors) {
  root_.write_file("Data\\Sub\\x", "");
  struct Case {
    LPCWSTR name;
    DWORD access;
    DWORD disposition;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {u"C:\\nowhere\\x.bin", GENERIC_READ, OPEN_ALWAYS, 0, ERROR_PATH_NOT_FOUND},
      {u"Q:\\x.bin", GENERIC_READ, OPEN_EXISTING, 0, ERROR_PATH_NOT_FOUND},
      {u"C:\\data\\a?b", GENERIC_READ, OPEN_EXISTING, 0, ERROR_INVALID_NAME},
      {u"C:\\data\\sub", GENERIC_READ, OPEN_EXISTING, 0, ERROR_ACCESS_DENIED},
      {u"C:\\data\\sub", GENERIC_READ, CREATE_NEW, 0, ERROR_FILE_EXISTS},
      {kFile, GENERIC_READ, 0, 0, ERROR_INVALID_PARAMETER},
      {kFile, GENERIC_READ, 6, 0, ERROR_INVALID_PARAMETER},
      {kFile, GENERIC_READ, TRUNCATE_EXISTING, 0, ERROR_INVALID_PARAMETER},
  };
  // An unknown drive gives ERROR_PATH_NOT_FOUND; a folder without backup semantics gives
  // ERROR_ACCESS_DENIED; dispositions 0 and 6 lie outside CREATE_NEW to TRUNCATE_EXISTING;
  // TRUNCATE_EXISTING with read access only is refused as a parameter error.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(open(cases[i].access, 0, cases[i].disposition, cases[i].flags, cases[i].name),
              INVALID_HANDLE_VALUE) << "case " << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << "case " << i;
  }
  // A folder opens only with backup semantics, and never for writing.
  HANDLE dir = open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, u"C:\\data\\sub");
  ASSERT_NE(dir, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(dir));
}

TEST_F(KernelFiles, ReadOnlyFilesRefuseWritersButNotReaders) {
  // Setting read-only keeps the archive bit, so both read back.
  ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributesW(kFile), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // Write access is refused whatever the disposition, and so is deleting; reading still works, and
  // clearing the attribute allows the delete.
  for (DWORD disposition : {OPEN_EXISTING, CREATE_ALWAYS, OPEN_ALWAYS}) {
    SetLastError(kJunkError);
    EXPECT_EQ(open(GENERIC_WRITE, 0, disposition), INVALID_HANDLE_VALUE) << disposition;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << disposition;
  }
  SetLastError(kJunkError);
  EXPECT_FALSE(DeleteFileW(kFile));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  HANDLE h = open(GENERIC_READ, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  ASSERT_TRUE(SetFileAttributesW(kFile, FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(kFile));
}

TEST_F(KernelFiles, ShareModesBetweenHandles) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, RW = R | W;
  constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool second;
  } cases[] = {
      {R, SR, R, SR, true},       {R, 0, R, SR, false},       {R, SR, W, SR, false},
      {R, SR | SW, W, SW, false},  // the second must share read with the first reader
      {R, SR | SW, W, SR | SW, true}, {W, SR, R, SR, false},  {W, SR, R, SR | SW, true},
      {RW, 0, 0, 0, true},  // an open without data access passes every share mode
      {R, SD, R | DELETE, SR, false}, {R, SR | SD, R | DELETE, SR, true},
  };
  // Each case opens a first handle and tries a second; the second needs access the first shares,
  // and it must share the first's access. For example {R, SR|SW, W, SW}: writing is shared, but
  // the second shares no read while the first reads, so it is refused.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    HANDLE first = open(c.access1, c.share1);
    ASSERT_NE(first, INVALID_HANDLE_VALUE) << "case " << i;
    SetLastError(kJunkError);
    HANDLE second = open(c.access2, c.share2);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.second) << "case " << i;
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    else EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << "case " << i;
    CloseHandle(first);
  }
  // Closing the handle lets the next opener in.
  HANDLE h = open(R, 0);
  EXPECT_EQ(open(R, SR), INVALID_HANDLE_VALUE);
  CloseHandle(h);
  h = open(R, SR);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

// An open handle without FILE_SHARE_DELETE blocks delete and move by name; with it, both succeed
// while the handle is still open, and the file is gone after the close.
TEST_F(KernelFiles, DeleteAndMoveNeedShareDelete) {
  HANDLE h = open(GENERIC_READ, FILE_SHARE_READ);
  SetLastError(kJunkError);
  EXPECT_FALSE(DeleteFileW(kFile));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(MoveFileExW(kFile, u"C:\\data\\moved.bin", 0));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(h);
  h = open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
  EXPECT_TRUE(MoveFileExW(kFile, u"C:\\data\\moved.bin", 0));
  EXPECT_TRUE(DeleteFileW(u"C:\\DATA\\MOVED.BIN"));
  CloseHandle(h);
  EXPECT_EQ(contents("Data/moved.bin"), "<missing>");
}

TEST_F(KernelFiles, DeleteOnCloseRemovesTheFileWithItsLastHandle) {
  // Later openers must share delete with a delete-on-close handle; the file exists while the
  // handle lives and is gone after its close.
  HANDLE h = open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW,
                  FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY, u"C:\\data\\scratch.tmp");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(open(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, u"C:\\data\\scratch.tmp"),
            INVALID_HANDLE_VALUE);  // later openers must share delete
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_NE(GetFileAttributesW(u"C:\\data\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
  CloseHandle(h);
  SetLastError(kJunkError);
  EXPECT_EQ(GetFileAttributesW(u"C:\\data\\scratch.tmp"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelFiles, ReadWriteAndAccessChecks) {
  HANDLE h = open(GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[16] = {};
  DWORD n = 99;
  // Read and write share one pointer: 4 bytes read "0123", the write lands at 4 and 5, and the
  // next read gets "6789".
  ASSERT_TRUE(ReadFile(h, buf, 4, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "0123");
  ASSERT_TRUE(WriteFile(h, "ab", 2, &n, nullptr));
  EXPECT_EQ(n, 2u);
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "6789");
  // At end of file a read succeeds and reports 0 bytes.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: TRUE and 0 bytes
  EXPECT_EQ(n, 0u);
  OVERLAPPED at{};
  at.Offset = 1;
  // The OVERLAPPED offset reads at byte 1 regardless of the file pointer.
  ASSERT_TRUE(ReadFile(h, buf, 3, &n, &at));
  EXPECT_EQ(std::string(buf, n), "123");
  CloseHandle(h);
  EXPECT_EQ(contents(), "0123ab6789");

  HANDLE reader = open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  HANDLE writer = open(GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  // The calls run as the array is built, in order; only their results are kept, and the access
  // error is checked separately below.
  struct Case {
    const char* what;
    BOOL result;
  } cases[] = {
      {"write on a reader", WriteFile(reader, "x", 1, &n, nullptr)},
      {"read on a writer", ReadFile(writer, buf, 1, &n, nullptr)},
      {"end of file on a reader", SetEndOfFile(reader)},
      {"flush on a reader", FlushFileBuffers(reader)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.result) << c.what;
  SetLastError(kJunkError);
  EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FlushFileBuffers(writer));
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(CloseHandle(writer));
  SetLastError(kJunkError);
  // A closed handle stays invalid; it is not reused in between.
  EXPECT_FALSE(CloseHandle(writer));  // already closed
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(kJunkError);
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Cases run in sequence on one handle. Begin+4 gives 4, end-2 gives 8, current+1 gives 9,
// current-20 gives -11 and fails. With a high part, distance and high form one 64-bit value: high
// 0 and -1 is 0xFFFFFFFF, whose low part looks like failure, so the error becomes ERROR_SUCCESS;
// high -1 and -1 from there gives 0xFFFFFFFE. Method 3 is not a valid move method.
TEST_F(KernelFiles, FilePointerHighPartRules) {
  HANDLE h = open(GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  struct Case {
    LONG distance;
    bool withHigh;
    LONG high;
    DWORD method;
    DWORD result;
    LONG highAfter;
    DWORD error;  // kJunkError: left alone
  } cases[] = {
      {4, false, 0, FILE_BEGIN, 4, 0, kJunkError},
      {-2, false, 0, FILE_END, 8, 0, kJunkError},
      {1, false, 0, FILE_CURRENT, 9, 0, kJunkError},
      {-20, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK},
      {0x10, true, 1, FILE_BEGIN, 0x10, 1, kJunkError},
      {-1, true, 0, FILE_BEGIN, 0xFFFFFFFF, 0, ERROR_SUCCESS},  // success that looks like failure
      {-1, true, -1, FILE_CURRENT, 0xFFFFFFFE, 0, kJunkError},
      {0, false, 0, 3, INVALID_SET_FILE_POINTER, 0, ERROR_INVALID_PARAMETER},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    LONG high = c.high;
    SetLastError(kJunkError);
    DWORD r = SetFilePointer(h, c.distance, c.withHigh ? &high : nullptr, c.method);
    EXPECT_EQ(r, c.result) << "case " << i;
    EXPECT_EQ(GetLastError(), c.error) << "case " << i;
    if (c.withHigh) {
      EXPECT_EQ(high, c.highAfter) << "case " << i;
    }
  }
  // Growing the file past 4 GiB (sparse) shows the size's high part.
  LARGE_INTEGER far{};
  // 0x100000010 is 4 GiB plus 16, so the size splits into low 0x10 and high 1.
  far.QuadPart = 0x100000010LL;
  LARGE_INTEGER now{};
  ASSERT_TRUE(SetFilePointerEx(h, far, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, far.QuadPart);
  ASSERT_TRUE(SetEndOfFile(h));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(h, &sizeHigh), 0x10u);
  EXPECT_EQ(sizeHigh, 1u);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, far.QuadPart);
  // Without a high part the position must fit in 32 bits.
  SetLastError(kJunkError);
  // The end now lies beyond 32 bits, and without a high pointer that position cannot be returned.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Shrinking back to 3 bytes puts the size inside 32 bits again.
  far.QuadPart = 3;
  ASSERT_TRUE(SetFilePointerEx(h, far, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 3u);
  CloseHandle(h);
}

TEST_F(KernelFiles, FaultPointsFailCleanly) {
  HANDLE h = open(GENERIC_READ | GENERIC_WRITE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buf[8];
  DWORD n = 99;
  // The second argument counts the calls let through before the fault fires, as 0 and 1 show; the
  // armed short write stores 3 of the 6 bytes, and after arming with -1 the write of "g" stores
  // its byte.
  KlFaultArm(KlFault::FileWriteShort, 0);
  ASSERT_TRUE(WriteFile(h, "abcdef", 6, &n, nullptr));
  EXPECT_EQ(n, 3u);
  KlFaultArm(KlFault::FileWriteShort, -1);
  KlFaultArm(KlFault::FileWrite, 1);
  EXPECT_TRUE(WriteFile(h, "g", 1, &n, nullptr));
  SetLastError(kJunkError);
  // The failed write stores nothing and reports ERROR_DISK_FULL.
  EXPECT_FALSE(WriteFile(h, "h", 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  KlFaultArm(KlFault::FileRead, 0);
  EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
  // The fault applies to a new open while h stays open.
  KlFaultArm(KlFault::FileOpen, 0);
  EXPECT_EQ(open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  KlFaultDisarmAll();
  CloseHandle(h);
  // "abc" went to 0-2 and "g" to 3; the failed write and read changed nothing else.
  EXPECT_EQ(contents(), "abcg456789");
  KlFaultArm(KlFault::Memory, 0);  // no room in the handle table
  SetLastError(kJunkError);
  EXPECT_EQ(open(GENERIC_READ, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  KlFaultDisarmAll();
  h = open(GENERIC_READ, 0);  // the failed open left no share entry behind
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

}  // namespace
