// The stored form of a module's resource table: the bytes the resource
// compiler (tools/rescomp) writes into a module's ".klrsrc" ELF section and
// the platform's resource reader (kernel/resource_blob.cpp) reads back.
// Header-only and free of platform types so the host-built compiler can use
// it too.
//
// Layout, all integers little-endian:
//   header   16 bytes at offset 0 (KlResourceHeader)
//   entries  entryCount records of 20 bytes at offset 16 (KlResourceEntry)
//   names    string names of types and resources: a u16 count of UTF-16
//            units, then the units (upper-cased), each name 2-aligned
//   data     each resource's bytes, 8-aligned, so records with 32- and
//            64-bit fields can be read in place
// A type or name field below 0x10000 is a number; one with bit 31 set holds
// in its low 31 bits the offset of a name. Everything must lie inside
// blobSize; the reader rejects a table that breaks any of these rules.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char kKlResourceSection[] = ".klrsrc";
inline constexpr char kKlResourceMagic[4] = {'K', 'L', 'R', 'S'};
inline constexpr std::uint16_t kKlResourceVersion = 1;
inline constexpr std::uint32_t kKlResourceNameFlag = 0x80000000u;
inline constexpr std::uint32_t kKlResourceDataAlign = 8;

struct KlResourceHeader {
  char magic[4];
  std::uint16_t version;
  std::uint16_t headerSize;
  std::uint32_t entryCount;
  std::uint32_t blobSize;
};
static_assert(offsetof(KlResourceHeader, magic) == 0);
static_assert(offsetof(KlResourceHeader, version) == 4);
static_assert(offsetof(KlResourceHeader, headerSize) == 6);
static_assert(offsetof(KlResourceHeader, entryCount) == 8);
static_assert(offsetof(KlResourceHeader, blobSize) == 12);
static_assert(sizeof(KlResourceHeader) == 16);

struct KlResourceEntry {
  std::uint32_t type;
  std::uint32_t name;
  std::uint16_t language;
  std::uint16_t reserved;
  std::uint32_t dataOffset;
  std::uint32_t dataSize;
};
static_assert(offsetof(KlResourceEntry, type) == 0);
static_assert(offsetof(KlResourceEntry, name) == 4);
static_assert(offsetof(KlResourceEntry, language) == 8);
static_assert(offsetof(KlResourceEntry, reserved) == 10);
static_assert(offsetof(KlResourceEntry, dataOffset) == 12);
static_assert(offsetof(KlResourceEntry, dataSize) == 16);
static_assert(sizeof(KlResourceEntry) == 20);
