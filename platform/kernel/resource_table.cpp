// Reading a module's resource table: the ".klrsrc" section of its ELF file,
// the table's structure checks, and lookup by type, name and language.
// Every offset and length read from the file is checked against the bytes
// that are there before it is used.
#include "kernel/resource_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "kernel/locale.h"
#include "kernel/resource_format.h"
#include "kernel/strings.h"

namespace {

// 64 MiB: a larger section is refused before any copy is allocated.
constexpr std::uint64_t kMaxSectionSize = 64u << 20;
// The longest text name kl_resource_key accepts, in UTF-16 units.
constexpr std::size_t kMaxNameLength = 0x7FFF;
// The ELF64 file header and each section header are 64 bytes.
constexpr std::size_t kElfHeaderSize = 64;
constexpr std::size_t kSectionHeaderSize = 64;
// Section type whose contents take no bytes in the file (SHT_NOBITS in the ELF standard).
constexpr std::uint32_t kSectionNoBits = 8;

// Reads n bytes at offset into dst; false when they are not all there. A
// null dst only checks that they are.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t n, void* dst)>;

// Reads byte by byte, so the result does not depend on host byte order or alignment.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// Only the magic, class and byte order are checked; machine and file type are not.
bool is_elf64_le(const std::uint8_t* ident) {
  return ident[0] == 0x7F && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F' &&
         ident[4] == 2 /* 64-bit */ && ident[5] == 1 /* little-endian */;
}

// Finds the resource section through the section headers and the section
// name table, and copies its bytes.
bool read_section(const ReadAt& read, std::vector<std::uint8_t>& out) {
  std::uint8_t eh[kElfHeaderSize];
  if (!read(0, sizeof eh, eh) || !is_elf64_le(eh)) return false;
  // e_shoff, e_shentsize, e_shnum and e_shstrndx, at their ELF64 header offsets.
  std::uint64_t shoff = le64(eh + 40);
  std::uint16_t shentsize = le16(eh + 58);
  std::uint16_t shnum = le16(eh + 60);
  std::uint16_t shstrndx = le16(eh + 62);
  // A zero count is refused, so extended numbering is not followed; larger entries are allowed and
  // stepped over by shentsize.
  if (shnum == 0 || shentsize < kSectionHeaderSize || shstrndx >= shnum) return false;

  auto header = [&](std::uint16_t index, std::uint8_t* sh) {
    // The product fits in 64 bits, but the sum may wrap; at >= shoff rejects a wrapped offset.
    std::uint64_t at = shoff + static_cast<std::uint64_t>(index) * shentsize;
    return at >= shoff && read(at, kSectionHeaderSize, sh);
  };
  std::uint8_t strtab[kSectionHeaderSize];
  // The section name table must have file bytes; its offset and size sit at 24 and 32 in its
  // header.
  if (!header(shstrndx, strtab) || le32(strtab + 4) == kSectionNoBits) return false;
  std::uint64_t str_offset = le64(strtab + 24);
  std::uint64_t str_size = le64(strtab + 32);

  // Comparing the terminator too keeps a longer name that starts with ".klrsrc" from matching.
  const std::size_t want = sizeof kKlResourceSection;  // with the terminator
  for (std::uint16_t i = 0; i < shnum; ++i) {
    std::uint8_t sh[kSectionHeaderSize];
    if (!header(i, sh)) return false;
    std::uint32_t name = le32(sh);
    // The name offset must leave room for all want bytes inside the name table; a section that
    // fails this is skipped, not fatal.
    if (name >= str_size || str_size - name < want) continue;
    char text[sizeof kKlResourceSection];
    if (!read(str_offset + name, want, text) ||
        std::memcmp(text, kKlResourceSection, want) != 0)
      continue;
    std::uint64_t size = le64(sh + 32);
    // The first section with the name decides: if it has no bytes or exceeds the cap, the search
    // fails instead of going on.
    if (le32(sh + 4) == kSectionNoBits || size > kMaxSectionSize) return false;
    std::uint64_t offset = le64(sh + 24);
    // Bounds are checked first, so no buffer is sized for bytes the source does not have.
    if (!read(offset, static_cast<std::size_t>(size), nullptr)) return false;  // bounds only
    out.resize(static_cast<std::size_t>(size));
    return read(offset, out.size(), out.data());
  }
  return false;
}

// A name field is a number 1..0xFFFF, or a flagged offset of a counted
// text that lies inside the table.
bool name_field_ok(std::uint32_t field, const std::vector<std::uint8_t>& b) {
  // Number 0 is refused.
  if (!(field & kKlResourceNameFlag)) return field >= 1 && field <= 0xFFFF;
  std::uint32_t at = field & ~kKlResourceNameFlag;
  if (at > b.size() || b.size() - at < 2) return false;
  std::size_t count = le16(b.data() + at);
  // The units must fit after the count: in a 100-byte table with at = 90, 8 bytes remain, so a
  // count of 4 passes and 5 fails. An empty name fails. The offset need not be even, since le16
  // reads single bytes.
  return count >= 1 && (b.size() - at - 2) / 2 >= count;
}

}  // namespace

bool kl_resource_key(LPCWSTR name, KlResourceKey& out) {
  out = {};
  // A pointer value up to 0xFFFF is a number, and 0 is rejected.
  if (IS_INTRESOURCE(name)) {
    out.number = LOWORD(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(name)));
    return out.number != 0;
  }
  // The scan stops after kMaxNameLength + 1 units, so a longer name is caught without reading it
  // all.
  std::size_t len = kl_wcsnlen(name, kMaxNameLength + 1);
  if (len == 0 || len > kMaxNameLength) return false;
  if (name[0] == u'#') {
    DWORD v = 0;
    for (std::size_t i = 1; i < len; ++i) {
      // v is checked before each multiply, so it stays below 655360 and cannot overflow. "#101"
      // gives 101, while "#", "#0", "#1a" and "#65536" all fail.
      if (name[i] < u'0' || name[i] > u'9' || v > 0xFFFF) return false;
      v = v * 10 + (name[i] - u'0');
    }
    if (len == 1 || v == 0 || v > 0xFFFF) return false;
    out.number = static_cast<std::uint16_t>(v);
    return true;
  }
  out.text.assign(name, len);
  // Text names are upper-cased with kl_towupper to match the upper-cased names stored in the
  // table, so lookup ignores case.
  for (char16_t& c : out.text) c = kl_towupper(c);
  return true;
}

bool KlResourceTable::parse(std::vector<std::uint8_t> bytes) {
  // State is cleared first, so a failed parse leaves the table empty and invalid.
  bytes_.clear();
  entries_.clear();
  valid_ = false;
  const std::size_t header = sizeof(KlResourceHeader);
  // The header must carry the magic, version 1 and a header size of exactly 16.
  if (bytes.size() < header || std::memcmp(bytes.data(), kKlResourceMagic, 4) != 0 ||
      le16(bytes.data() + 4) != kKlResourceVersion || le16(bytes.data() + 6) != header)
    return false;
  std::uint32_t count = le32(bytes.data() + 8);
  std::uint32_t blob_size = le32(bytes.data() + 12);
  // blobSize may be smaller than the section; the resize drops the extra bytes.
  if (blob_size < header || blob_size > bytes.size()) return false;
  bytes.resize(blob_size);
  // Written as a division so it cannot overflow: a 56-byte blob holds at most (56 - 16) / 20 = 2
  // entries.
  if (count > (blob_size - header) / sizeof(KlResourceEntry)) return false;

  std::vector<KlResourceEntryView> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* p = bytes.data() + header + std::size_t{i} * sizeof(KlResourceEntry);
    // The reserved field at offset 10 is not read.
    KlResourceEntryView e{le32(p), le32(p + 4), le16(p + 8), le32(p + 12), le32(p + 16)};
    // Any bad entry rejects the whole table. The data test subtracts instead of adding, so offset
    // plus size cannot wrap.
    if (!name_field_ok(e.type, bytes) || !name_field_ok(e.name, bytes) ||
        e.dataOffset > blob_size || e.dataSize > blob_size - e.dataOffset ||
        e.dataOffset % kKlResourceDataAlign != 0)
      return false;
    entries.push_back(e);
  }
  // The table is committed only once every entry has passed.
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  valid_ = true;
  return true;
}

bool KlResourceTable::matches(std::uint32_t field, const KlResourceKey& key) const {
  // A number field matches only a number key of the same value; a text key never matches it.
  if (!(field & kKlResourceNameFlag)) return key.text.empty() && field == key.number;
  if (key.text.empty()) return false;
  // parse already checked that the count and the units lie inside bytes_.
  const std::uint8_t* p = bytes_.data() + (field & ~kKlResourceNameFlag);
  std::size_t count = le16(p);
  if (count != key.text.size()) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (le16(p + 2 + 2 * i) != key.text[i]) return false;
  return true;
}

KlResourceLookup KlResourceTable::find(const KlResourceKey& type, const KlResourceKey& name,
                                       int language, const KlResourceEntryView** out) const {
  *out = nullptr;
  // No table: parse never ran or failed.
  if (!valid_) return KlResourceLookup::NoTable;
  bool type_seen = false;
  std::vector<const KlResourceEntryView*> candidates;
  for (const KlResourceEntryView& e : entries_) {
    if (!matches(e.type, type)) continue;
    type_seen = true;
    // type_seen tells a missing type from a missing name when no entry matches both.
    if (matches(e.name, name)) candidates.push_back(&e);
  }
  if (candidates.empty())
    return type_seen ? KlResourceLookup::NameMissing : KlResourceLookup::TypeMissing;

  auto with_language = [&](int lang) -> const KlResourceEntryView* {
    for (const KlResourceEntryView* e : candidates)
      if (e->language == lang) return e;
    return nullptr;
  };
  // An explicit language must match exactly, with no fallback.
  if (language >= 0) {
    *out = with_language(language);
    return *out ? KlResourceLookup::Found : KlResourceLookup::LanguageMissing;
  }
  // One language only (the usual case) needs no choice and no locale query.
  if (candidates.size() > 1 && !(*out = with_language(LANG_NEUTRAL))) {
    LANGID user = GetUserDefaultLangID();
    LANGID system = GetSystemDefaultLangID();
    if (!(*out = with_language(user)) && (system == user || !(*out = with_language(system))))
      *out = with_language(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT));
  }
  // A single candidate, or one where no preferred language matched, gives the first candidate in
  // table order.
  if (!*out) *out = candidates.front();
  return KlResourceLookup::Found;
}

// True when p points exactly at one of this table's entries, such as a pointer find returned.
// parse replaces entries_, so earlier pointers no longer pass.
bool KlResourceTable::owns(const void* p) const {
  if (entries_.empty()) return false;
  auto at = reinterpret_cast<std::uintptr_t>(p);
  auto first = reinterpret_cast<std::uintptr_t>(entries_.data());
  auto end = reinterpret_cast<std::uintptr_t>(entries_.data() + entries_.size());
  // The address must fall on an element boundary, not inside an entry.
  return at >= first && at < end && (at - first) % sizeof(KlResourceEntryView) == 0;
}

bool kl_resource_section_of_image(const std::uint8_t* image, std::size_t size,
                                  std::vector<std::uint8_t>& out) {
  out.clear();
  ReadAt read = [&](std::uint64_t offset, std::size_t n, void* dst) {
    // offset is compared with size first, so size - offset cannot underflow; a null dst or an n of
    // 0 only checks bounds.
    if (offset > size || size - offset < n) return false;
    if (n && dst) std::memcpy(dst, image + offset, n);
    return true;
  };
  if (read_section(read, out)) return true;
  // read_section may have resized out before it failed.
  out.clear();
  return false;
}

bool kl_read_resource_section(const std::string& posixPath, std::vector<std::uint8_t>& out) {
  out.clear();
  int fd = ::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // If fstat fails, st stays zeroed, but ok is already false and read_section is never called.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  auto file_size = static_cast<std::uint64_t>(st.st_size);
  ReadAt read = [&](std::uint64_t offset, std::size_t n, void* dst) {
    if (offset > file_size || file_size - offset < n) return false;
    // A null dst only checks bounds.
    if (!dst) return true;
    auto* p = static_cast<std::uint8_t*>(dst);
    while (n > 0) {
      ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
      // A read that returns 0, such as one on a file shrunk since fstat, or an error ends with
      // false.
      if (got <= 0) return false;
      p += got;
      n -= static_cast<std::size_t>(got);
      offset += static_cast<std::uint64_t>(got);
    }
    return true;
  };
  ok = ok && read_section(read, out);
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

// Only the four magic bytes are checked, so 32-bit and big-endian ELF files pass here;
// read_section rejects them later.
bool kl_is_elf_file(const std::string& posixPath) {
  int fd = ::open(posixPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uint8_t ident[4] = {};
  bool ok = ::read(fd, ident, sizeof ident) == static_cast<ssize_t>(sizeof ident) &&
            ident[0] == 0x7F && ident[1] == 'E' && ident[2] == 'L' && ident[3] == 'F';
  ::close(fd);
  return ok;
}
