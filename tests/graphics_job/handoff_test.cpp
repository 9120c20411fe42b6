// The PORT and FILE_NAME shared-memory records: names from the printer
// handle, reads bounded by the record, and each side closing only its own
// handles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "job/port_handoff.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"
#include "temp_system_root.h"

namespace {

HANDLE fake_printer() { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x1234ABCDEFull)); }

// A PORT record as the interface module writes it: its own handle, then
// the bytes given.
HANDLE make_port_record(const void* bytes, DWORD length) {
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(fake_printer(), u"PORT", name, kHandoffNameChars);
  HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8 + length, name);
  EXPECT_NE(m, nullptr);
  auto* view = static_cast<BYTE*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ULONGLONG own = reinterpret_cast<ULONG_PTR>(m);
  std::memcpy(view, &own, 8);
  std::memcpy(view + 8, bytes, length);
  UnmapViewOfFile(view);
  return m;
}

TEST(Handoff, MappingNamesFromThePrinterHandle) {
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(fake_printer(), u"PORT", name, kHandoffNameChars);
  EXPECT_EQ(std::u16string(name), u"34abcdefPORT");  // low 32 bits, lower case
  handoff_mapping_name(reinterpret_cast<HANDLE>(0x10), u"FILE_NAME", name, kHandoffNameChars);
  EXPECT_EQ(std::u16string(name), u"10FILE_NAME");
}

TEST(Handoff, PortRecordIsReadAndOnlyOurHandleClosed) {
  TempSystemRoot root;
  WCHAR port[kPortNameChars];
  EXPECT_FALSE(read_port_mapping(fake_printer(), port, kPortNameChars));
  EXPECT_EQ(port[0], 0);

  const char16_t text[] = u"C:\\out\\job.prn";
  HANDLE creator = make_port_record(text, sizeof text);
  ASSERT_TRUE(read_port_mapping(fake_printer(), port, kPortNameChars));
  EXPECT_EQ(std::u16string(port), u"C:\\out\\job.prn");
  // The creator's handle, stored in the record, is still the creator's.
  void* view = MapViewOfFile(creator, FILE_MAP_READ, 0, 0, 0);
  EXPECT_NE(view, nullptr);
  if (view) UnmapViewOfFile(view);
  EXPECT_TRUE(CloseHandle(creator));
}

TEST(Handoff, UnterminatedPortNameStopsAtTheRecordsEnd) {
  TempSystemRoot root;
  const char16_t text[] = {u'L', u'P', u'T', u'1'};  // no terminator
  HANDLE creator = make_port_record(text, sizeof text);
  WCHAR port[kPortNameChars];
  ASSERT_TRUE(read_port_mapping(fake_printer(), port, kPortNameChars));
  EXPECT_EQ(std::u16string(port), u"LPT1");
  // A short buffer is filled and terminated.
  WCHAR small[3];
  ASSERT_TRUE(read_port_mapping(fake_printer(), small, 3));
  EXPECT_EQ(std::u16string(small), u"LP");
  CloseHandle(creator);
}

TEST(Handoff, FileNameRecordOpensByName) {
  TempSystemRoot root;
  const WCHAR* path = u"C:\\Users\\me\\Temp\\kv1A.tmp";
  HANDLE mine = create_file_name_mapping(fake_printer(), path);
  ASSERT_NE(mine, nullptr);
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(fake_printer(), u"FILE_NAME", name, kHandoffNameChars);
  HANDLE theirs = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
  ASSERT_NE(theirs, nullptr);
  auto* view = static_cast<const BYTE*>(MapViewOfFile(theirs, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  ULONGLONG stored = 0;
  std::memcpy(&stored, view, 8);
  EXPECT_EQ(stored, reinterpret_cast<ULONG_PTR>(mine));
  std::u16string read(reinterpret_cast<const char16_t*>(view + 8));
  EXPECT_EQ(read, path);
  UnmapViewOfFile(view);
  CloseHandle(theirs);
  CloseHandle(mine);
}

// A FILE_NAME record that exists already is someone else's: no path is
// written into it.
TEST(Handoff, FileNameRecordOfThatNameIsNotReused) {
  TempSystemRoot root;
  WCHAR name[kHandoffNameChars];
  handoff_mapping_name(fake_printer(), u"FILE_NAME", name, kHandoffNameChars);
  HANDLE squatter = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name);
  ASSERT_NE(squatter, nullptr);
  EXPECT_EQ(create_file_name_mapping(fake_printer(), u"C:\\Temp\\kv1A.tmp"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* view = static_cast<const BYTE*>(MapViewOfFile(squatter, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(view[i], 0) << i;
  UnmapViewOfFile(view);
  CloseHandle(squatter);
}

}  // namespace
