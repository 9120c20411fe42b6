// Keeping downloaded soft fonts. Every field is read only after its bytes
// are known to be there; a header or character that does not hold
// together is not kept (FontLister reports it).
#include "reader/soft_font_store.h"

namespace kl::reader {

namespace {

// Big-endian 16-bit read. A field past the end reads as 0, so a short block gives zero fields
// rather than an out-of-range read.
unsigned be16(std::span<const std::uint8_t> d, std::size_t at) {
  return at + 1 < d.size() ? static_cast<unsigned>(d[at] << 8 | d[at + 1]) : 0;
}

// Signed reading of the same two bytes: 0xFFFE gives -2.
int sbe16(std::span<const std::uint8_t> d, std::size_t at) { return static_cast<std::int16_t>(be16(d, at)); }

// Cap on one character's pattern, counting its first block and all continuations together.
constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 22;

}  // namespace

void SoftFontStore::reset() {
  fonts_.clear();
  font_id_ = 0;
  code_ = 0;
  continuing_ = nullptr;
}

const SoftFont* SoftFontStore::font(long id) const {
  auto it = fonts_.find(id);
  return it == fonts_.end() ? nullptr : &it->second;
}

void SoftFontStore::observe(const PclToken& t, std::span<const std::uint8_t> in) {
  if (t.param == '*' && t.group == 'c') {
    if (t.letter == 'D') font_id_ = t.number;
    else if (t.letter == 'E') code_ = t.number;
    else if (t.letter == 'F') control(t.number);
    return;
  }
  if (t.param == ')' && t.group == 's' && t.letter == 'W') header(in.subspan(t.data_offset, t.data_size));
  if (t.param == '(' && t.group == 's' && t.letter == 'W') character(in.subspan(t.data_offset, t.data_size));
}

void SoftFontStore::control(long what) {
  // A control can erase what the continuation pointer points into, so the pointer is dropped
  // first.
  continuing_ = nullptr;
  if (what == 0 || what == 1) {
    fonts_.clear();
  } else if (what == 2) {
    fonts_.erase(font_id_);
  } else if (what == 3) {
    auto it = fonts_.find(font_id_);
    if (it != fonts_.end()) {
      // Only the bitmap and the code-to-glyph mapping go; an outline glyph stays in glyphs under
      // its index.
      it->second.bitmaps.erase(code_);
      it->second.glyph_of_code.erase(code_);
      ++it->second.revision;
    }
  }
}

void SoftFontStore::header(std::span<const std::uint8_t> d) {
  // A header replaces the whole font under the ID, characters included.
  continuing_ = nullptr;
  if (d.size() < 64) return;
  SoftFont f;
  f.format = d[2];
  f.spacing = d[13];
  if (f.format == 0 || f.format == 20) {
    f.orientation = d[12];
    if (f.format == 20 && d.size() >= 68) {
      f.x_dpi = static_cast<int>(be16(d, 64));
      f.y_dpi = static_cast<int>(be16(d, 66));
    }
    fonts_[font_id_] = std::move(f);
    return;
  }
  // Segments start at offset 72, each a 2-byte ID, a 2-byte size and then the data; ID 0xFFFF or a
  // size past the end stops the walk. Other formats, and a format 15 header without a GT segment,
  // leave any earlier font under the ID in place.
  if (f.format != 15 || d.size() < 72) return;
  f.scale = be16(d, 64);
  for (std::size_t pos = 72; pos + 4 <= d.size();) {
    const unsigned id = be16(d, pos), size = be16(d, pos + 2);
    if (id == 0xFFFF || d.size() - pos - 4 < size) break;
    if (id == ('G' << 8 | 'T')) f.tables.assign(d.begin() + static_cast<long>(pos + 4), d.begin() + static_cast<long>(pos + 4 + size));
    pos += 4 + size;
  }
  if (f.tables.empty()) return;
  fonts_[font_id_] = std::move(f);
}

void SoftFontStore::character(std::span<const std::uint8_t> d) {
  auto it = fonts_.find(font_id_);
  if (d.size() < 2 || it == fonts_.end()) return;
  SoftFont& f = it->second;
  // Bytes from offset 2 extend the last bitmap character's pattern up to the cap; with no
  // character open they are dropped.
  if (d[1] != 0) {  // a continuation of the last bitmap character
    if (continuing_) {
      const std::size_t room = kMaxBitmapBytes - continuing_->bits.size();
      const std::size_t n = d.size() - 2 < room ? d.size() - 2 : room;
      continuing_->bits.insert(continuing_->bits.end(), d.begin() + 2, d.begin() + 2 + static_cast<long>(n));
      ++f.revision;
    }
    return;
  }
  continuing_ = nullptr;
  if (d[0] == 4 && d.size() >= 16 && f.format != 15) {
    BitmapChar c;
    c.orientation = d[4];
    c.left = sbe16(d, 6);
    c.top = sbe16(d, 8);
    c.width = static_cast<int>(be16(d, 10));
    c.height = static_cast<int>(be16(d, 12));
    c.delta_x = sbe16(d, 14);
    const std::size_t n = d.size() - 16 < kMaxBitmapBytes ? d.size() - 16 : kMaxBitmapBytes;
    c.bits.assign(d.begin() + 16, d.begin() + 16 + static_cast<long>(n));
    // Replaces any earlier pattern for the code. std::map nodes do not move, so the pointer holds
    // until the next header, control or character.
    BitmapChar& kept = f.bitmaps[code_] = std::move(c);
    continuing_ = &kept;
    ++f.revision;
    return;
  }
  if (d[0] == 15 && d.size() >= 10 && f.format == 15) {
    const unsigned size = be16(d, 4);
    // The size must equal the block length less 6. The data is the size - 4 bytes from offset 8,
    // so a 30-byte block with size 24 keeps bytes 8 to 27.
    if (size < 4 || size + 6 != d.size()) return;
    const unsigned index = be16(d, 6);
    f.glyphs[index].assign(d.begin() + 8, d.begin() + 8 + static_cast<long>(size - 4));
    if (code_ != 256) f.glyph_of_code[code_] = index;
    ++f.revision;
  }
}

}  // namespace kl::reader
