// Manual-duplex spool file walking.
#include "reader/duplex_spool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace kl::reader {

namespace {

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Encodes one code point as 1 to 4 UTF-8 bytes. The decoder below passes values only up to
// 0x10FFFF and has already replaced unpaired surrogates.
void put_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string type_name(std::uint32_t type) {
  switch (type) {
    case 0x80000001u: return "job header";
    case 0x80000002u: return "end of document";
    case 0x80000003u: return "printer information";
    case 0x80000004u: return "file name";
    default:
      return type >= 1 && type < 0x80000000u ? "page " + std::to_string(type) : "unknown type";
  }
}

}  // namespace

// Reads NUL-terminated UTF-16LE starting at pos and leaves pos just past the terminator, so
// consecutive strings can be read in turn. If there is no terminator, pos ends at the end of bytes
// and any odd last byte is dropped.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  std::string out;
  while (pos + 1 < bytes.size()) {
    std::uint32_t u = le16(bytes.data() + pos);
    pos += 2;
    if (u == 0) return out;
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
    // 0x1F600. A high surrogate followed by anything else becomes U+FFFD, and that next unit is
    // decoded on its own.
    if (u >= 0xD800 && u < 0xDC00 && pos + 1 < bytes.size()) {
      const std::uint32_t lo = le16(bytes.data() + pos);
      if (lo >= 0xDC00 && lo < 0xE000) {
        pos += 2;
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
      } else {
        u = 0xFFFD;
      }
    } else if (u >= 0xD800 && u < 0xE000) {
      // A lone low surrogate, or a high one with no room left for a partner, also becomes U+FFFD.
      u = 0xFFFD;
    }
    put_utf8(out, u);
  }
  pos = bytes.size();
  return out;
}

// The first record sits at offset 0, so its stored payload offset must equal the record size
// itself.
bool looks_like_spool_file(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSpoolRecordSize && std::memcmp(bytes.data() + 12, "KVMD", 4) == 0 &&
         le32(bytes.data() + 4) == kSpoolRecordSize;
}

// Each record is a fixed-size header followed by `length` payload bytes, laid end to end. Any
// structural error is logged and stops the walk, keeping the chunks already read.
SpoolWalk walk_spool_file(std::span<const std::uint8_t> bytes, Listing& listing) {
  SpoolWalk w;
  std::size_t pos = 0;
  // The map is ordered by page number, so pages are rejoined in ascending order whatever their
  // order in the file.
  std::map<std::uint32_t, std::pair<std::size_t, std::size_t>> pages;  // number -> payload
  std::pair<std::size_t, std::size_t> header{0, 0}, end{0, 0};
  bool have_header = false, have_end = false;
  while (pos < bytes.size()) {
    if (bytes.size() - pos < kSpoolRecordSize) {
      listing.error(pos, "40-byte chunk record expected, " + std::to_string(bytes.size() - pos) + " bytes left");
      break;
    }
    const std::uint8_t* r = bytes.data() + pos;
    if (std::memcmp(r + 12, "KVMD", 4) != 0) {
      listing.error(pos + 12, "chunk magic \"KVMD\" expected");
      break;
    }
    SpoolChunk c;
    c.record_offset = pos;
    c.length = le32(r);
    c.type = le32(r + 8);
    c.new_group = r[17];
    c.write_failed = r[18];
    c.copies = le16(r + 20);
    c.duplex_flags = le16(r + 30);
    c.pages_per_sheet = r[32];
    c.orientation = le16(r + 34);
    c.source = le16(r + 36);
    const std::size_t payload = pos + kSpoolRecordSize;
    // The stored payload offset is absolute and must point right after this record, which ties
    // each record to its position in the file.
    if (le32(r + 4) != payload) {
      listing.error(pos + 4, "payload offset " + std::to_string(le32(r + 4)) + " expected to be " +
                                 std::to_string(payload));
      break;
    }
    // The check compares against the remaining bytes, so a huge length cannot overflow payload +
    // length.
    if (bytes.size() - payload < c.length) {
      listing.error(pos, "chunk of " + std::to_string(c.length) + " bytes runs past the end of the file (" +
                             std::to_string(bytes.size() - payload) + " left)");
      break;
    }
    if (listing.wanted()) {
      char buf[200];
      std::snprintf(buf, sizeof buf,
                    "chunk %s (0x%08X), %u bytes; copies %u, duplex flags 0x%04X, pages per sheet %u, "
                    "orientation %u, source %u%s%s",
                    type_name(c.type).c_str(), c.type, c.length, c.copies, c.duplex_flags, c.pages_per_sheet,
                    c.orientation, c.source, c.new_group ? ", new sheet group" : "",
                    c.write_failed ? ", a write failed" : "");
      listing.line(pos, buf);
    }
    const auto body = bytes.subspan(payload, c.length);
    if (c.type == 0x80000003u) {
      // Printer information is a 32-bit 1 followed by four consecutive NUL-terminated UTF-16
      // names. A name cut short by the end of the chunk is still kept.
      if (body.size() < 4 || le32(body.data()) != 1) {
        listing.error(payload, "printer information must start with a 32-bit 1");
      } else {
        std::size_t p = 4;
        static const char* const kNames[] = {"printer", "document", "port", "dialog library"};
        for (const char* name : kNames) {
          if (p >= body.size()) {
            listing.error(payload + p, std::string("printer information ends before the ") + name + " name");
            break;
          }
          w.printer_info.push_back(utf16le_to_utf8(body, p));
          listing.line(payload, std::string("  ") + name + ": \"" + w.printer_info.back() + "\"");
        }
      }
    } else if (c.type == 0x80000004u) {
      std::size_t p = 0;
      w.file_name = utf16le_to_utf8(body, p);
      listing.line(payload, "  path: \"" + w.file_name + "\"");
    } else if (c.type == 0x80000001u) {
      header = {payload, c.length};
      have_header = true;
    } else if (c.type == 0x80000002u) {
      end = {payload, c.length};
      have_end = true;
    } else if (c.type >= 1 && c.type < 0x80000000u) {
      // A repeated page number is logged, and the later chunk replaces the earlier one.
      if (pages.count(c.type)) listing.error(pos, "page " + std::to_string(c.type) + " appears twice");
      pages[c.type] = {payload, c.length};
    } else {
      listing.error(pos + 8, "unknown chunk type");
    }
    w.chunks.push_back(c);
    pos = payload + c.length;
  }
  // This is true only when no error broke the loop, since every break leaves pos short of the end.
  w.complete = pos == bytes.size();
  auto append = [&](std::pair<std::size_t, std::size_t> s) {
    w.job.insert(w.job.end(), bytes.begin() + static_cast<long>(s.first),
                 bytes.begin() + static_cast<long>(s.first + s.second));
  };
  // The job is rebuilt as the header, then the pages in number order, then the end of document;
  // chunks of other types add nothing.
  if (have_header) append(header);
  for (const auto& [number, span] : pages) append(span);
  if (have_end) append(end);
  return w;
}

}  // namespace kl::reader
