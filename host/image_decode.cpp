// PNG decoding through libpng's simplified reader and a PBM reader of our
// own. Both check every size against what is left before reading.
#include "host/image_decode.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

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

bool decode_one_pbm(std::span<const std::uint8_t> b, std::size_t& pos, MonoImage* img, std::string* error) {
  const bool raw = b[pos + 1] == '4';
  pos += 2;
  std::uint64_t w = 0, h = 0;
  if (!read_number(b, pos, &w) || !read_number(b, pos, &h)) {
    *error = "PBM header without a width and height";
    return false;
  }
  if (too_large(w, h) || !img->reset(static_cast<LONG>(w), static_cast<LONG>(h))) {
    *error = "PBM image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is empty or too large";
    return false;
  }
  if (raw) {
    // Exactly one whitespace byte separates the header from the bits.
    if (pos >= b.size()) {
      *error = "PBM image cut short";
      return false;
    }
    ++pos;
    const std::size_t row = (w + 7) / 8;
    if ((b.size() - pos) / row < h) {
      *error = "PBM image cut short";
      return false;
    }
    for (LONG y = 0; y < img->height; ++y, pos += row)
      for (LONG x = 0; x < img->width; ++x)
        if (b[pos + (x >> 3)] & (0x80 >> (x & 7))) img->set_black(x, y);
    return true;
  }
  for (LONG y = 0; y < img->height; ++y)
    for (LONG x = 0; x < img->width; ++x) {
      skip_space(b, pos);
      if (pos >= b.size() || (b[pos] != '0' && b[pos] != '1')) {
        *error = pos >= b.size() ? "PBM image cut short" : "PBM image with a pixel that is not 0 or 1";
        return false;
      }
      if (b[pos++] == '1') img->set_black(x, y);
    }
  return true;
}

}  // namespace

bool decode_pbm(std::span<const std::uint8_t> b, std::vector<MonoImage>* out, std::string* error) {
  std::size_t pos = 0;
  std::size_t count = 0;
  for (;;) {
    skip_space(b, pos);
    if (pos >= b.size()) break;
    if (b.size() - pos < 2 || b[pos] != 'P' || (b[pos + 1] != '1' && b[pos + 1] != '4')) {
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

bool decode_png(std::span<const std::uint8_t> bytes, MonoImage* out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    *error = std::string("not a readable PNG image: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (too_large(image.width, image.height)) {
    *error = "PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
             " pixels is too large";
    png_image_free(&image);
    return false;
  }
  // Grey with alpha, 8 bits each: libpng converts every colour type to it.
  image.format = PNG_FORMAT_GA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    *error = std::string("damaged PNG image: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (!out->reset(static_cast<LONG>(image.width), static_cast<LONG>(image.height))) {
    *error = "PNG image too large";
    return false;
  }
  for (LONG y = 0; y < out->height; ++y) {
    const png_byte* p = pixels.data() + static_cast<std::size_t>(y) * out->width * 2;
    for (LONG x = 0; x < out->width; ++x, p += 2) {
      // Composited on white: grey * alpha + 255 * (1 - alpha).
      const unsigned level = (p[0] * p[1] + 255u * (255u - p[1]) + 127u) / 255u;
      if (level < 128) out->set_black(x, y);
    }
  }
  return true;
}

bool load_image_file(const std::string& path, std::vector<MonoImage>* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    if (bytes.size() > kMaxFileBytes) {
      *error = path + ": file too large";
      return false;
    }
  }
  std::string why;
  bool ok = false;
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) {
    MonoImage img;
    ok = decode_png(bytes, &img, &why);
    if (ok) out->push_back(std::move(img));
  } else {
    ok = decode_pbm(bytes, out, &why);
    if (!ok && why.rfind("not a PBM", 0) == 0) why = "not a PNG or PBM image";
  }
  if (!ok) *error = path + ": " + why;
  return ok;
}
