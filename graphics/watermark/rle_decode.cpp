// The RLE decoder of rle_decode.h. Positions are checked before every
// write, so no run can reach outside the rows it was given.
#include "watermark/rle_decode.h"

namespace {

// Row 0 is the first stored row, the bottom of the picture; x_ and y_ are the write cursor and
// pos_ the read position.
class Decoder {
 public:
  Decoder(const BYTE* data, size_t size, const RleTarget& t) : in_(data), size_(size), t_(t) {}

  bool run() {
    // Every code is two bytes; data that run out before the end-of-bitmap code fail at the end.
    while (pos_ + 2 <= size_) {
      const BYTE count = in_[pos_], value = in_[pos_ + 1];
      pos_ += 2;
      if (count > 0) {
        if (!encoded(count, value)) return false;
        continue;
      }
      switch (value) {
        case 0:  // end of line
          x_ = 0;
          // y_ may equal height after the last row; room_for then refuses any write there.
          if (++y_ > t_.height) return false;
          break;
        case 1:  // end of bitmap
          return true;
        case 2:  // delta
          if (pos_ + 2 > size_) return false;
          x_ += in_[pos_];
          y_ += in_[pos_ + 1];
          pos_ += 2;
          if (x_ > t_.width || y_ > t_.height) return false;
          break;
        default:
          if (!absolute(value)) return false;
          break;
      }
    }
    return false;  // no end of bitmap
  }

 private:
  // This is the one guard before any write: the row must exist and all n pixels must fit in it.
  bool room_for(LONG n) const { return y_ < t_.height && x_ + n <= t_.width; }

  void put(BYTE index) {
    BYTE* row = t_.rows + static_cast<size_t>(y_) * t_.stride;
    if (t_.bitsPerPixel == 8) {
      row[x_] = index;
    } else {
      // In RLE4 the high nibble holds the even pixel, so the neighbouring nibble already in the
      // byte is kept.
      BYTE& b = row[x_ / 2];
      b = (x_ % 2) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (index << 4));
    }
    ++x_;
  }

  bool encoded(BYTE count, BYTE value) {
    if (!room_for(count)) return false;
    for (BYTE i = 0; i < count; ++i)
      put(t_.bitsPerPixel == 8 ? value : static_cast<BYTE>(i % 2 ? value & 0x0F : value >> 4));
    return true;
  }

  bool absolute(BYTE count) {
    const size_t bytes = t_.bitsPerPixel == 8 ? count : (count + 1u) / 2u;
    // Absolute data are padded to 16 bits, e.g. an RLE4 count of 5 needs 3 bytes and consumes 4.
    const size_t padded = (bytes + 1u) & ~size_t{1};
    if (!room_for(count) || size_ - pos_ < padded) return false;
    for (BYTE i = 0; i < count; ++i) {
      const BYTE b = in_[pos_ + (t_.bitsPerPixel == 8 ? i : i / 2u)];
      put(t_.bitsPerPixel == 8 ? b : static_cast<BYTE>(i % 2 ? b & 0x0F : b >> 4));
    }
    pos_ += padded;
    return true;
  }

  const BYTE* in_;
  size_t size_;
  size_t pos_ = 0;
  // Held by reference, since the decoder lives only inside one rle_decode call.
  const RleTarget& t_;
  LONG x_ = 0;
  LONG y_ = 0;
};

}  // namespace

bool rle_decode(const BYTE* data, size_t size, const RleTarget& target) {
  if (target.bitsPerPixel != 8 && target.bitsPerPixel != 4) return false;
  return Decoder(data, size, target).run();
}
