// Rebuilding a TrueType file from a downloaded font. The segment's table
// directory is read with every offset and length checked against the
// segment; head is given 32-bit loca offsets for the new loca.
#include "reader/truetype_rebuild.h"

#include <algorithm>
#include <string>

namespace kl::reader {

namespace {

// Unchecked read: the directory size check keeps every entry's four-byte fields inside the
// segment.
std::uint32_t be32(std::span<const std::uint8_t> d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) << 24 | static_cast<std::uint32_t>(d[at + 1]) << 16 |
         static_cast<std::uint32_t>(d[at + 2]) << 8 | d[at + 3];
}

// Writes the low 16 bits of v, big-endian, at an index the caller has sized for.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

// Sum of big-endian 32-bit words, with a short last word padded with zeros, wrapping modulo 2^32.
std::uint32_t checksum(const std::vector<std::uint8_t>& t) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 4) {
    std::uint32_t w = 0;
    for (std::size_t k = 0; k < 4; ++k) w = w << 8 | (i + k < t.size() ? t[i + k] : 0);
    sum += w;
  }
  return sum;
}

std::vector<std::uint8_t> sfnt(const std::map<std::string, std::vector<std::uint8_t>>& tables) {
  const auto n = static_cast<std::uint32_t>(tables.size());
  std::vector<std::uint8_t> out(12 + 16 * n, 0);
  put32(out, 0, 0x00010000);
  put16(out, 4, n);
  std::uint32_t pow = 1, log = 0;
  while (pow * 2 <= n) pow *= 2, ++log;
  put16(out, 6, pow * 16);
  put16(out, 8, log);
  put16(out, 10, n * 16 - pow * 16);
  std::size_t entry = 12;
  // std::map iterates the tags in ascending byte order, which is the sorted directory order sfnt
  // requires.
  for (const auto& [tag, data] : tables) {
    std::copy(tag.begin(), tag.end(), out.begin() + static_cast<long>(entry));
    put32(out, entry + 4, checksum(data));
    // Each table starts at the current end of the file; padding to a multiple of 4 keeps the next
    // table aligned.
    put32(out, entry + 8, static_cast<std::uint32_t>(out.size()));
    put32(out, entry + 12, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.resize((out.size() + 3) / 4 * 4, 0);
    entry += 16;
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> rebuild_truetype(std::span<const std::uint8_t> gt,
                                           const std::map<unsigned, std::vector<std::uint8_t>>& glyphs) {
  if (gt.size() < 12) return {};
  const std::size_t count = static_cast<std::size_t>(gt[4] << 8 | gt[5]);
  // The directory after the 12-byte header must hold count entries of 16 bytes each.
  if ((gt.size() - 12) / 16 < count) return {};
  std::map<std::string, std::vector<std::uint8_t>> tables;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t e = 12 + 16 * i;
    const std::string tag(gt.begin() + static_cast<long>(e), gt.begin() + static_cast<long>(e + 4));
    const std::uint32_t offset = be32(gt, e + 8), length = be32(gt, e + 12);
    // gdir entries are skipped and never carried into the file.
    if (tag == "gdir") continue;
    // The check is written as length > size - offset so the sum cannot overflow. A later entry
    // with the same tag replaces an earlier one.
    if (offset > gt.size() || length > gt.size() - offset) return {};
    tables[tag].assign(gt.begin() + offset, gt.begin() + offset + length);
  }
  for (const char* need : {"head", "hhea", "hmtx", "maxp"})
    if (!tables.count(need)) return {};
  std::vector<std::uint8_t>& head = tables["head"];
  const std::vector<std::uint8_t>& maxp = tables["maxp"];
  if (head.size() < 54 || maxp.size() < 6) return {};
  const unsigned numGlyphs = static_cast<unsigned>(maxp[4] << 8 | maxp[5]);
  // indexToLocFormat at offset 50 is set to 1, meaning 32-bit offsets, to match the loca built
  // below.
  put16(head, 50, 1);
  put32(head, 8, 0);  // checkSumAdjustment: not kept
  std::vector<std::uint8_t> loca(4 * (numGlyphs + 1), 0), glyf;
  for (unsigned g = 0; g < numGlyphs; ++g) {
    // A glyph never downloaded gets the same offset as the next one, so its length is zero. Glyph
    // 0 of 10 bytes, glyph 1 missing and numGlyphs 2 give loca 0, 12, 12 and 12 bytes of glyf;
    // indices at or above numGlyphs are never written.
    put32(loca, 4 * g, static_cast<std::uint32_t>(glyf.size()));
    auto it = glyphs.find(g);
    if (it != glyphs.end()) {
      glyf.insert(glyf.end(), it->second.begin(), it->second.end());
      glyf.resize((glyf.size() + 3) / 4 * 4, 0);
    }
  }
  put32(loca, 4 * numGlyphs, static_cast<std::uint32_t>(glyf.size()));
  // Replaces any loca and glyf the segment carried.
  tables["loca"] = std::move(loca);
  tables["glyf"] = std::move(glyf);
  return sfnt(tables);
}

}  // namespace kl::reader
