// The manual-duplex spool file: a chain of chunks, each a 40-byte record
// (little-endian) followed by its payload.
//
//   0 u32 payload length       16 u8 collation parked   28 u16 paper source
//   4 u32 payload offset       17 u8 new sheet group    30 u16 duplex flags
//     (record offset + 40)     18 u8 write failed       32 u8  pages per sheet
//   8 u32 chunk type           19 u8 reserved (0)       33 u8  layout code
//  12 "KVMD"                   20 u16 copies            34 u16 orientation
//                              22 u16 processor flag    36 u16 default source
//                              24 u32 turned page       38 u8 reserved, 39 u8
// Types: 1, 2, ... page n; 0x80000001 job header; 0x80000002 end of the
// document; 0x80000003 printer information (u32 1, then NUL-terminated
// UTF-16 printer name, document name, port, dialog library);
// 0x80000004 the file's own path (NUL-terminated UTF-16).
// The walk checks every record against what is left and stops at the first
// bad one, reporting its offset.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "reader/listing.h"

namespace kl::reader {

struct SpoolChunk {
  std::size_t record_offset = 0;
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::uint16_t copies = 0;
  std::uint8_t new_group = 0;
  std::uint8_t write_failed = 0;
  std::uint16_t duplex_flags = 0;
  std::uint8_t pages_per_sheet = 0;
  std::uint16_t orientation = 0;
  std::uint16_t source = 0;
};

struct SpoolWalk {
  std::vector<SpoolChunk> chunks;
  bool complete = false;  // the walk reached the end exactly
  std::vector<std::string> printer_info;  // printer, document, port, library
  std::string file_name;
  // The printer-language bytes in print order: header, pages by number, end.
  std::vector<std::uint8_t> job;
};

constexpr std::size_t kSpoolRecordSize = 40;

// True when the bytes start with a spool-file record.
bool looks_like_spool_file(std::span<const std::uint8_t> bytes);

SpoolWalk walk_spool_file(std::span<const std::uint8_t> bytes, Listing& listing);

// UTF-16LE text (up to its NUL) as UTF-8; bad surrogates become U+FFFD.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes, std::size_t& pos);

}  // namespace kl::reader
