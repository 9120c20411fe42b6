// File mappings, named shared memory and views.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/errors.h"
#include "kernel/fault.h"
#include "kernel/files.h"
#include "kernel/mapping.h"
#include "temp_system_root.h"

namespace {

// Sentinel put into the last error before a call, so a test can tell whether the call set it.
constexpr DWORD kJunkError = 0xDEADBEEF;

class KernelMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // The files are stored with mixed case, and the tests open them by other spellings.
    root_.write_file("Windows\\System32\\Spool\\Drivers\\Model.dat", "model data");
    root_.write_file("Windows\\Empty.dat", "");
  }
  // Disarms faults even when a test stops early, so an armed fault cannot fail allocations in
  // later tests.
  void TearDown() override { KlFaultDisarmAll(); }
  HANDLE open(LPCWSTR name, DWORD access) {
    return CreateFileW(name, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  TempSystemRoot root_;
};

// This differs in case from the file written in SetUp, so opening it depends on case-insensitive
// lookup.
constexpr LPCWSTR kModel = u"C:\\windows\\system32\\spool\\drivers\\MODEL.DAT";

TEST_F(KernelMapping, ReadOnlyFileViewOutlivesItsHandles) {
  HANDLE file = open(kModel, GENERIC_READ);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SetLastError(kJunkError);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  // A successful CreateFileMappingW resets the last error to ERROR_SUCCESS instead of leaving the
  // sentinel in place.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  SetLastError(kJunkError);
  // A PAGE_READONLY mapping refuses a write view.
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // Both handles are closed before the view is read, so the view on its own keeps the bytes
  // reachable.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(std::string(view, 10), "model data");
  EXPECT_TRUE(UnmapViewOfFile(view));
  SetLastError(kJunkError);
  // A second unmap of the same address fails because the view no longer exists.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
}

TEST_F(KernelMapping, MappingAndViewErrors) {
  HANDLE reader = open(kModel, GENERIC_READ);
  // SetUp wrote Empty.dat with zero bytes.
  HANDLE empty = open(u"C:\\Windows\\empty.dat", GENERIC_READ);
  struct Case {
    const char* what;
    HANDLE file;
    DWORD protect;
    DWORD size;
    DWORD error;
  } cases[] = {
      {"empty file", empty, PAGE_READONLY, 0, ERROR_FILE_INVALID},
      {"read-write on a reader", reader, PAGE_READWRITE, 0, ERROR_ACCESS_DENIED},
      {"read-only past the end", reader, PAGE_READONLY, 100, ERROR_NOT_ENOUGH_MEMORY},
      {"unknown protection", reader, 0x40, 0, ERROR_INVALID_PARAMETER},
      {"not a handle", reinterpret_cast<HANDLE>(0x7777), PAGE_READONLY, 0, ERROR_INVALID_HANDLE},
      {"shared memory of size 0", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
  };
  // A size of 0 maps the whole file, which fails for an empty file. A size of 100 on the 10-byte
  // file would make the file grow, which a read-only mapping cannot do, so it fails as out of
  // memory. Shared memory has no file to take a size from, so a size of 0 is refused.
  for (const Case& c : cases) {
    SetLastError(kJunkError);
    EXPECT_EQ(CreateFileMappingW(c.file, nullptr, c.protect, 0, c.size, nullptr), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // 0x20000 bytes of unnamed shared memory are used for the view-range cases below.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x20000, nullptr);
  ASSERT_NE(mapping, nullptr);
  struct ViewCase {
    const char* what;
    HANDLE mapping;
    DWORD offset;
    SIZE_T bytes;
    DWORD error;
  } views[] = {
      {"unaligned offset", mapping, 0x1000, 0, ERROR_MAPPED_ALIGNMENT},
      {"offset at the end", mapping, 0x20000, 0, ERROR_ACCESS_DENIED},
      {"longer than the mapping", mapping, 0x10000, 0x10001, ERROR_ACCESS_DENIED},
      {"a file handle", reader, 0, 0, ERROR_INVALID_HANDLE},
  };
  // Offset 0x1000 is rejected for alignment, while 0x10000 is accepted further down. Offset
  // 0x10000 plus 0x10001 bytes ends at 0x20001, one byte past the end of the mapping.
  for (const ViewCase& v : views) {
    SetLastError(kJunkError);
    EXPECT_EQ(MapViewOfFile(v.mapping, FILE_MAP_READ, 0, v.offset, v.bytes), nullptr) << v.what;
    EXPECT_EQ(GetLastError(), v.error) << v.what;
  }
  // A count of 0 makes the very next memory allocation fail, and here that allocation is the view
  // itself.
  KlFaultArm(KlFault::Memory, 0);
  SetLastError(kJunkError);
  EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  KlFaultDisarmAll();
  // After disarming, a view at offset 0x10000 that asks for 0 bytes takes the rest of the mapping.
  void* second = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0x10000, 0);
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(UnmapViewOfFile(second));
  CloseHandle(mapping);
  CloseHandle(reader);
  CloseHandle(empty);
}

TEST_F(KernelMapping, ReadWriteViewsWriteThroughAndGrowTheFile) {
  // CREATE_NEW with no sharing makes a new, empty file.
  HANDLE file = CreateFileW(u"C:\\Windows\\out.dat", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Asking for 8 bytes on an empty file grows it to 8, as GetFileSize confirms before any view
  // exists.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 8, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetFileSize(file, nullptr), 8u);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  std::memcpy(view, "ABCDEFGH", 8);
  // FILE_MAP_COPY gives a copy-on-write view of the same 8 bytes.
  auto* copy = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 8));
  ASSERT_NE(copy, nullptr);
  copy[0] = 'x';  // private to this view
  EXPECT_TRUE(FlushViewOfFile(view, 0));
  EXPECT_TRUE(UnmapViewOfFile(copy));
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);
  CloseHandle(file);
  // The file holds the bytes written through the shared view and not the 'x' written through the
  // copy view.
  EXPECT_EQ(root_.read_file("Windows/out.dat"), "ABCDEFGH");
}

TEST_F(KernelMapping, NamedMemoryIsSharedAndGoesWithItsLastHolder) {
  SetLastError(kJunkError);
  HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Local\\KlJobState");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* va = static_cast<char*>(MapViewOfFile(a, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(va, nullptr);
  std::strcpy(va, "page 3");

  SetLastError(kJunkError);
  // Creating a name that already exists returns a handle to the existing object and reports
  // ERROR_ALREADY_EXISTS instead of failing.
  HANDLE b = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"Global\\kljobstate");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  auto* vb = static_cast<char*>(MapViewOfFile(b, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(vb, nullptr);
  EXPECT_STREQ(vb, "page 3");
  EXPECT_TRUE(UnmapViewOfFile(vb));  // the existing object's size (4096) was kept

  // Another process on the same system root meets the same memory.
  pid_t child = fork();
  // The child must reach the same object by name, and it reports success only through its exit
  // code.
  if (child == 0) {
    HANDLE c = OpenFileMappingW(FILE_MAP_WRITE, FALSE, u"KLJOBSTATE");
    char* vc = c ? static_cast<char*>(MapViewOfFile(c, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
    if (vc) std::strcpy(vc, "page 4");
    // _exit skips atexit handlers and static destructors, so the child runs no test teardown and
    // reports no results.
    _exit(vc ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The parent's own view shows the child's write, so the memory is shared between the two
  // processes rather than copied.
  EXPECT_STREQ(va, "page 4");

  {
    TempSystemRoot other;  // another system root does not see it
    SetLastError(kJunkError);
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"KlJobState"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }

  CloseHandle(a);
  CloseHandle(b);
  // Both handles are closed, but the view va still keeps the named object alive.
  HANDLE again = OpenFileMappingW(FILE_MAP_READ, FALSE, u"KlJobState");  // a view still holds it
  EXPECT_NE(again, nullptr);
  CloseHandle(again);
  EXPECT_TRUE(UnmapViewOfFile(va));
  SetLastError(kJunkError);
  // Once the last view is gone, the name is gone too.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"KlJobState"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  SetLastError(kJunkError);
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
