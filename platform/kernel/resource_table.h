// A module's resource table as the platform reads it: found in the module
// file's ".klrsrc" ELF section (layout in kernel/resource_format.h), checked
// whole before use, then searched by type, name and language. Private to
// the platform (the modules and resources areas, and the fuzz target).
//
// The file is outside input: every length and offset is checked against
// what is there, and a damaged file or table reads as "no resources".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/windef.h"

// A type or resource name to look for: a number or an upper-cased text.
struct KlResourceKey {
  std::uint16_t number = 0;
  std::u16string text;
};

// The key for a LPCWSTR name: IS_INTRESOURCE numbers, "#123" texts as the
// number 123, other texts upper-cased. False for a null, empty, malformed
// or out-of-range name.
bool kl_resource_key(LPCWSTR name, KlResourceKey& out);

struct KlResourceEntryView {
  std::uint32_t type;  // number, or kKlResourceNameFlag | name offset
  std::uint32_t name;
  std::uint16_t language;
  std::uint32_t dataOffset;
  std::uint32_t dataSize;
};

enum class KlResourceLookup {
  Found,
  NoTable,      // the module has no (valid) resource table
  TypeMissing,
  NameMissing,
  LanguageMissing,
};

class KlResourceTable {
 public:
  // Takes the section bytes; false (and an empty table) when they are not
  // a well-formed table.
  bool parse(std::vector<std::uint8_t> bytes);
  bool valid() const { return valid_; }

  // language -1: the default order (neutral, the user's language, the
  // system's, US English, then any); otherwise that language exactly.
  KlResourceLookup find(const KlResourceKey& type, const KlResourceKey& name, int language,
                        const KlResourceEntryView** out) const;
  const std::uint8_t* data(const KlResourceEntryView& e) const { return bytes_.data() + e.dataOffset; }
  // True when `p` is one of this table's entries (an HRSRC of this module).
  bool owns(const void* p) const;
  const std::vector<KlResourceEntryView>& entries() const { return entries_; }

 private:
  bool matches(std::uint32_t field, const KlResourceKey& key) const;

  std::vector<std::uint8_t> bytes_;
  std::vector<KlResourceEntryView> entries_;
  bool valid_ = false;
};

// Reads the resource section of an ELF file. False when the file is not a
// readable 64-bit little-endian ELF file or has no such section.
bool kl_read_resource_section(const std::string& posixPath, std::vector<std::uint8_t>& out);
// The same on an ELF image in memory.
bool kl_resource_section_of_image(const std::uint8_t* image, std::size_t size,
                                  std::vector<std::uint8_t>& out);
// True when the file starts as an ELF file.
bool kl_is_elf_file(const std::string& posixPath);
