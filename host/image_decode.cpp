// PNG decoding through libpng's simplified reader (the pHYs chunk read by
// us, as that reader skips it) and a PBM reader of our own. Both check
// every size against what is left before reading.
#include "host/image_decode.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace {

bool too_large(std::uint64_t w, std::uint64_t h) { return w == 0 || h == 0 || w * h > kMaxImagePixels; }

// PBM header: skips whitespace and comments.
void skip_space(std::span<const std::uint8_t> b, std::size_t& pos) {
  while (pos < b.size()) {
    if (b[pos] == '#') {
      while (pos < b.size() && b[pos] != '\n' && b[pos] != '\r') ++pos;
    } else if (b[pos] == ' ' || b[pos] == '\t' || b[pos] == '\n' || b[pos] == '\r' || b[pos] == '\v' ||
               b[pos] == '\f') {
      ++pos;
    } else {
      return;
    }
  }
}

bool read_number(std::span<const std::uint8_t> b, std::size_t& pos, std::uint64_t* value) {
  skip_space(b, pos);
  std::uint64_t v = 0;
  std::size_t start = pos;
  while (pos < b.size() && b[pos] >= '0' && b[pos] <= '9') {
    v = v * 10 + (b[pos] - '0');
    if (v > 0xFFFFFFF) return false;
    ++pos;
  }
  *value = v;
  return pos > start;
}

// Reads `count` plain pixels from `pos`, each '0' or '1' after optional
// whitespace, handing each black one to `black` (x, y); false with a message.
template <class Black>
bool read_plain_pixels(std::span<const std::uint8_t> b, std::size_t& pos, LONG w, LONG h, Black black,
                       std::string* error) {
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      skip_space(b, pos);
      if (pos >= b.size() || (b[pos] != '0' && b[pos] != '1')) {
        *error = pos >= b.size() ? "PBM image cut short" : "PBM image with a pixel that is not 0 or 1";
        return false;
      }
      if (b[pos++] == '1') black(x, y);
    }
  return true;
}

bool decode_one_pbm(std::span<const std::uint8_t> b, std::size_t& pos, MonoImage* img, std::string* error) {
  PbmHeader header;
  if (!read_pbm_header(b, &pos, &header, error)) return false;
  if (!img->reset(static_cast<LONG>(header.width), static_cast<LONG>(header.height))) {
    *error = "PBM image of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
             " pixels is empty or too large";
    return false;
  }
  if (!header.raw)
    return read_plain_pixels(b, pos, img->width, img->height, [img](LONG x, LONG y) { img->set_black(x, y); },
                             error);
  const std::size_t row = pbm_row_bytes(header.width);
  if ((b.size() - pos) / row < header.height) {
    *error = "PBM image cut short";
    return false;
  }
  // A PBM bit is set for black, ours for white: rows go over inverted,
  // with the pad bits of the last byte kept white.
  const BYTE pad = static_cast<BYTE>(0xFF >> (header.width & 7 ? header.width & 7 : 8));
  for (LONG y = 0; y < img->height; ++y, pos += row) {
    BYTE* to = img->bits.data() + static_cast<std::size_t>(y) * img->stride;
    const std::uint8_t* from = b.data() + pos;
    for (std::size_t i = 0; i < row; ++i) to[i] = static_cast<BYTE>(~from[i]);
    to[row - 1] |= pad;
  }
  return true;
}

}  // namespace

std::size_t pbm_row_bytes(std::uint64_t width) { return static_cast<std::size_t>((width + 7) / 8); }

bool read_pbm_header(std::span<const std::uint8_t> b, std::size_t* at, PbmHeader* header, std::string* error) {
  std::size_t pos = *at;
  skip_space(b, pos);
  if (b.size() - pos < 2 || b[pos] != 'P' || (b[pos + 1] != '1' && b[pos + 1] != '4')) {
    *error = "not a PBM image (P1 or P4)";
    return false;
  }
  header->raw = b[pos + 1] == '4';
  pos += 2;
  if (!read_number(b, pos, &header->width) || !read_number(b, pos, &header->height)) {
    *error = "PBM header without a width and height";
    return false;
  }
  if (too_large(header->width, header->height)) {
    *error = "PBM image of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
             " pixels is empty or too large";
    return false;
  }
  if (header->raw) {
    // Exactly one whitespace byte separates the header from the bits.
    if (pos >= b.size()) {
      *error = "PBM image cut short";
      return false;
    }
    ++pos;
  }
  *at = pos;
  return true;
}

bool skip_plain_pbm(std::span<const std::uint8_t> b, std::size_t* pos, const PbmHeader& header, std::string* error) {
  return read_plain_pixels(b, *pos, static_cast<LONG>(header.width), static_cast<LONG>(header.height),
                           [](LONG, LONG) {}, error);
}

bool pbm_image_follows(std::span<const std::uint8_t> b, std::size_t* pos) {
  skip_space(b, *pos);
  const std::size_t p = *pos;
  return b.size() - p >= 2 && b[p] == 'P' && (b[p + 1] == '1' || b[p + 1] == '4');
}

bool decode_pbm(std::span<const std::uint8_t> b, std::vector<MonoImage>* out, std::string* error) {
  std::size_t pos = 0;
  std::size_t count = 0;
  for (;;) {
    if (!pbm_image_follows(b, &pos)) {
      if (count > 0) break;  // trailing bytes after the last image are ignored
      *error = "not a PBM image (P1 or P4)";
      return false;
    }
    MonoImage img;
    if (!decode_one_pbm(b, pos, &img, error)) return false;
    out->push_back(std::move(img));
    ++count;
  }
  if (count == 0) {
    *error = "not a PBM image (P1 or P4)";
    return false;
  }
  return true;
}

namespace {

// Composited on white: value * alpha + 255 * (1 - alpha).
BYTE on_white(unsigned value, unsigned alpha) {
  return static_cast<BYTE>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Dots per inch of a pixels-per-metre count; 0 below one dot per inch.
LONG dpi_of(std::uint32_t per_metre) {
  const std::uint64_t dpi = (std::uint64_t{per_metre} * 254 + 5000) / 10000;
  return dpi > 100000 ? 100000 : static_cast<LONG>(dpi);
}

class PngRead {
 public:
  explicit PngRead(png_image* image) : image_(image) {}
  ~PngRead() { png_image_free(image_); }
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;

  bool finish(void* buffer, png_int_32 row_stride, void* colormap, std::string* error) {
    static const png_color white{255, 255, 255};
    if (png_image_finish_read(image_, &white, buffer, row_stride, colormap)) return true;
    *error = std::string("damaged PNG image: ") + image_->message;
    return false;
  }

 private:
  png_image* image_;
};

// Palette images: their own indices and palette, each entry composited on
// white. Indices past the palette's end are read as entry 0.
bool read_mapped(png_image* image, PngRead* png, PagePicture* out, std::string* error) {
  image->format = PNG_FORMAT_RGBA_COLORMAP;
  std::vector<png_byte> map(PNG_IMAGE_COLORMAP_SIZE(*image));
  if (!png->finish(out->bits.data(), out->stride, map.data(), error)) return false;
  const ULONG count = std::min<ULONG>(image->colormap_entries, 256);
  out->palette.resize(count ? count : 1, 0);
  for (ULONG i = 0; i < count; ++i) {
    const png_byte* e = &map[4 * i];
    out->palette[i] = on_white(e[0], e[3]) | ULONG{on_white(e[1], e[3])} << 8 | ULONG{on_white(e[2], e[3])} << 16;
  }
  for (BYTE& v : out->bits)
    if (v >= out->palette.size()) v = 0;
  return true;
}

// Composites rows of `channels` samples and alpha, `width` pixels each, on
// white into rows of `stride` bytes in the same buffer. Where an output row
// is no longer than an input row, each write lands at or before the bytes
// still to be read, so no second image-sized buffer is needed; narrower
// pictures go through a copy.
void composite_rows(std::vector<BYTE>* buf, LONG width, LONG height, std::size_t channels, LONG stride) {
  const std::size_t in_row = (channels + 1) * static_cast<std::size_t>(width);
  std::vector<BYTE> copy;
  const BYTE* from = buf->data();
  if (static_cast<std::size_t>(stride) > in_row) {
    copy.assign(buf->begin(), buf->begin() + static_cast<std::ptrdiff_t>(in_row * height));
    from = copy.data();
  }
  for (LONG y = 0; y < height; ++y) {
    const BYTE* p = from + static_cast<std::size_t>(y) * in_row;
    BYTE* to = buf->data() + static_cast<std::size_t>(y) * stride;
    for (LONG x = 0; x < width; ++x, p += channels + 1) {
      const unsigned alpha = p[channels];
      for (std::size_t c = 0; c < channels; ++c) *to++ = on_white(p[c], alpha);
    }
    std::fill(to, buf->data() + static_cast<std::size_t>(y + 1) * stride, BYTE{0});
  }
}

// Grey (8 bits) or colour (24 bits): read straight into the padded rows,
// or with alpha composited on white afterwards.
bool read_direct(png_image* image, PngRead* png, bool colour, PagePicture* out, std::string* error) {
  const bool alpha = image->format & PNG_FORMAT_FLAG_ALPHA;
  const std::size_t channels = colour ? 3 : 1;
  if (!alpha) {
    image->format = colour ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY;
    return png->finish(out->bits.data(), out->stride, nullptr, error);
  }
  image->format = colour ? PNG_FORMAT_BGRA : PNG_FORMAT_GA;
  const std::size_t rows = out->bits.size();
  out->bits.resize(std::max<std::size_t>(rows, PNG_IMAGE_SIZE(*image)));
  if (!png->finish(out->bits.data(), 0, nullptr, error)) return false;
  composite_rows(&out->bits, out->width, out->height, channels, out->stride);
  out->bits.resize(rows);
  return true;
}

// Reads the header of the PNG in `bytes` into `image`; false with a message
// for one that is damaged or too large.
bool check_png_header(png_image* image, std::span<const std::uint8_t> bytes, std::string* error) {
  if (!png_image_begin_read_from_memory(image, bytes.data(), bytes.size())) {
    *error = std::string("not a readable PNG image: ") + image->message;
    return false;
  }
  if (too_large(image->width, image->height)) {
    *error = "PNG image of " + std::to_string(image->width) + " x " + std::to_string(image->height) +
             " pixels is too large";
    return false;
  }
  return true;
}

}  // namespace

bool png_resolution(std::span<const std::uint8_t> b, LONG* dpi_x, LONG* dpi_y) {
  // Chunks after the signature: length, type, data, CRC. pHYs comes
  // before the first IDAT.
  std::size_t pos = 8;
  while (pos <= b.size() && b.size() - pos >= 12) {
    const std::uint32_t length = be32(&b[pos]);
    if (length > b.size() - pos - 12) return false;
    const std::uint8_t* type = &b[pos + 4];
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    if (std::memcmp(type, "pHYs", 4) == 0) {
      if (length != 9 || b[pos + 16] != 1) return false;
      *dpi_x = dpi_of(be32(&b[pos + 8]));
      *dpi_y = dpi_of(be32(&b[pos + 12]));
      return *dpi_x > 0 && *dpi_y > 0;
    }
    pos += 12 + std::size_t{length};
  }
  return false;
}

bool decode_png(std::span<const std::uint8_t> bytes, PagePicture* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  PngRead png(&image);
  if (!check_png_header(&image, bytes, error)) return false;
  // Sixteen-bit samples without a gamma of their own are taken as the
  // eight-bit ones are (sRGB), so reducing them keeps their level.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const bool mapped = image.format & PNG_FORMAT_FLAG_COLORMAP;
  const bool colour = image.format & PNG_FORMAT_FLAG_COLOR;
  const ULONG format = mapped || !colour ? BMF_8BPP : BMF_24BPP;
  if (!reset_picture(out, static_cast<LONG>(image.width), static_cast<LONG>(image.height), format)) {
    *error = "PNG image too large";
    return false;
  }
  if (!colour) out->palette = grey_palette();
  const bool ok = mapped ? read_mapped(&image, &png, out, error) : read_direct(&image, &png, colour, out, error);
  if (!ok) {
    *out = PagePicture{};
    return false;
  }
  png_resolution(bytes, &out->dpi_x, &out->dpi_y);
  return true;
}

bool is_png(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool check_png(std::span<const std::uint8_t> bytes, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  PngRead png(&image);
  return check_png_header(&image, bytes, error);
}
