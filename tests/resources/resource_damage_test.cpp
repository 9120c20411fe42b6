// A module file whose resource table or section headers are damaged still
// loads as a data file, and every lookup answers "not found" without
// reading outside what the file holds (the sanitizers watch the reads).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/resources.h"
#include "temp_system_root.h"

namespace {

// A missing module yields an empty vector; table_offset then returns its size, which the ASSERT_LT
// in the test rejects.
std::vector<char> module_bytes() {
  std::ifstream in(LOOKUP_MODULE_PATH, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first match of the 8-byte magic and header start is taken; if there is none, the result is
// file.size().
std::size_t table_offset(const std::vector<char>& file) {
  const char magic[] = {'K', 'L', 'R', 'S', 1, 0, 16, 0};
  auto it = std::search(file.begin(), file.end(), std::begin(magic), std::end(magic));
  return static_cast<std::size_t>(it - file.begin());
}

// Writes in host byte order, matching the memcpy reads of the table further down.
void put32(std::vector<char>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
void put64(std::vector<char>& b, std::size_t at, std::uint64_t v) { std::memcpy(&b[at], &v, 8); }

struct Damage {
  const char* what;
  void (*apply)(std::vector<char>& file, std::size_t table);
};

// Most entries damage fields of the table header or of its first entry, which starts at table +
// 16. The ELF entries hit the 64-bit header's section-header offset at 40, entry size at 58 and
// name-table index at 62, and resize(64) keeps only that header.
const Damage kDamages[] = {
    {"magic", [](std::vector<char>& f, std::size_t t) { f[t] = 'X'; }},
    {"version", [](std::vector<char>& f, std::size_t t) { f[t + 4] = 2; }},
    {"entry count", [](std::vector<char>& f, std::size_t t) { put32(f, t + 8, 0xFFFFFFFF); }},
    {"table size", [](std::vector<char>& f, std::size_t t) { put32(f, t + 12, 0xFFFFFF00); }},
    {"table size too small", [](std::vector<char>& f, std::size_t t) { put32(f, t + 12, 8); }},
    {"data offset", [](std::vector<char>& f, std::size_t t) { put32(f, t + 28, 0x7FFFFFF8); }},
    {"data size", [](std::vector<char>& f, std::size_t t) { put32(f, t + 32, 0xFFFFFFF0); }},
    {"misaligned data", [](std::vector<char>& f, std::size_t t) { put32(f, t + 28, 0x41); }},
    {"name offset", [](std::vector<char>& f, std::size_t t) { put32(f, t + 16, 0xFFFFFFFF); }},
    {"number out of range", [](std::vector<char>& f, std::size_t t) { put32(f, t + 20, 0x10000); }},
    {"section headers", [](std::vector<char>& f, std::size_t) { put64(f, 40, 0xFFFFFFFFFFFF0000); }},
    {"section name table index", [](std::vector<char>& f, std::size_t) { f[62] = 0x7F; }},
    {"section header size", [](std::vector<char>& f, std::size_t) { f[58] = 8; f[59] = 0; }},
    {"truncated in the table", [](std::vector<char>& f, std::size_t t) { f.resize(t + 20); }},
    {"truncated headers", [](std::vector<char>& f, std::size_t) { f.resize(64); }},
};

TEST(ResourceDamage, DamagedFilesHaveNoResources) {
  TempSystemRoot root;
  const std::vector<char> original = module_bytes();
  const std::size_t table = table_offset(original);
  ASSERT_LT(table, original.size());

  // Each copy is written under Damaged and opened only as a data file, so none of its code runs.
  auto load = [&](const std::vector<char>& bytes, const std::string& name) {
    root.write_file("Damaged/" + name, std::string(bytes.begin(), bytes.end()));
    std::u16string path = u"C:\\Damaged\\";
    for (char c : name) path.push_back(static_cast<char16_t>(c));
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  };

  // The intact copy must yield resource 13500, so any later miss comes from the damage alone.
  HMODULE intact = load(original, "INTACT.DLL");
  ASSERT_NE(intact, nullptr);
  EXPECT_NE(FindResourceW(intact, MAKEINTRESOURCEW(13500), RT_RCDATA), nullptr);
  FreeLibrary(intact);

  int index = 0;
  for (const Damage& d : kDamages) {
    std::vector<char> bytes = original;
    d.apply(bytes, table);
    // A fresh name for each damage means every load opens its own file.
    HMODULE m = load(bytes, "D" + std::to_string(index++) + ".DLL");
    ASSERT_NE(m, nullptr) << d.what << ": still an ELF file";
    // Clearing the last error first shows that FindResourceW itself set
    // ERROR_RESOURCE_DATA_NOT_FOUND.
    SetLastError(0);
    EXPECT_EQ(FindResourceW(m, MAKEINTRESOURCEW(13500), RT_RCDATA), nullptr) << d.what;
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND) << d.what;
    WCHAR text[8];
    EXPECT_EQ(LoadStringW(m, 1, text, 8), 0) << d.what;
    EXPECT_TRUE(FreeLibrary(m)) << d.what;
  }
}

// A string block whose counts run past its end gives the strings before the
// damage and nothing after it.
TEST(ResourceDamage, StringBlockCountsAreChecked) {
  TempSystemRoot root;
  std::vector<char> bytes = module_bytes();
  std::size_t table = table_offset(bytes);
  // Find the entry of string block 1 (type 6, name 1) and break the count of
  // its second string.
  std::uint32_t count = 0;
  std::memcpy(&count, &bytes[table + 8], 4);
  // Every entry is checked, so each entry of type 6 and name 1 receives the same damage.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t e = table + 16 + i * 20;
    std::uint32_t type = 0, name = 0, offset = 0;
    std::memcpy(&type, &bytes[e], 4);
    std::memcpy(&name, &bytes[e + 4], 4);
    std::memcpy(&offset, &bytes[e + 12], 4);
    if (type != 6 || name != 1) continue;
    // Block 1: string 0 is empty (count 0), string 1 is "one".
    std::size_t second = table + offset + 2;
    // Bytes FF 7F read little-endian give a count of 32767 characters, which is 65534 bytes, far
    // past the end of the block.
    bytes[second] = static_cast<char>(0xFF);
    bytes[second + 1] = 0x7F;
  }
  root.write_file("Damaged/STRINGS.DLL", std::string(bytes.begin(), bytes.end()));
  HMODULE m = LoadLibraryExW(u"C:\\Damaged\\STRINGS.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(m, nullptr);
  WCHAR text[32];
  // Strings 1 and 15 of the damaged block both give 0, while 16 lies in block 2 and still loads
  // its 7 characters.
  EXPECT_EQ(LoadStringW(m, 1, text, 32), 0);
  EXPECT_EQ(LoadStringW(m, 15, text, 32), 0);
  EXPECT_EQ(LoadStringW(m, 16, text, 32), 7) << "another block is intact";
  FreeLibrary(m);
}

}  // namespace
