// Image files walked for their pages when a job opens and read back one
// page at a time when it is drawn. A raw PBM's images are stepped over by
// their headers alone; a plain PBM's pixels are checked as they are
// stepped over, since only they say where the image ends; a PNG's header
// is checked and its pixels left for the drawing.
#include "host/image_file.h"

#include <algorithm>
#include <fstream>

#include "host/image_decode.h"

namespace {

// Largest file read whole (a PNG, a plain PBM's pixels).
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;
// Bytes read for a PBM header; a header longer than this (long comments)
// is read again with the rest of the file.
constexpr std::uint64_t kHeaderWindow = 4096;

class ImageFile {
 public:
  explicit ImageFile(const std::string& path) : path_(path), in_(path, std::ios::binary | std::ios::ate) {
    if (in_) size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(in_.tellg(), 0));
  }
  bool is_open() const { return static_cast<bool>(in_); }
  std::uint64_t size() const { return size_; }

  // `length` bytes from `offset` into `out`; false with a message.
  bool read(std::uint64_t offset, std::uint64_t length, std::vector<std::uint8_t>* out, std::string* error) {
    if (length > kMaxFileBytes) return fail("file too large", error);
    if (offset > size_ || length > size_ - offset) return fail("file changed since the job opened", error);
    out->resize(static_cast<std::size_t>(length));
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(length));
    if (static_cast<std::uint64_t>(in_.gcount()) != length) return fail("cannot read", error);
    return true;
  }

  bool fail(const std::string& why, std::string* error) const {
    *error = path_ + ": " + why;
    return false;
  }

 private:
  std::string path_;
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// The next PBM image from `pos`, its place appended; `pos` moved past it.
// False with `*done` when no image follows (trailing bytes are ignored
// after the first image), or with a message.
bool index_pbm_image(ImageFile& file, const std::string& path, std::uint64_t* pos, bool first,
                     std::vector<ImagePlace>* out, bool* done, std::string* error) {
  const std::uint64_t rest = file.size() - *pos;
  std::vector<std::uint8_t> bytes;
  std::uint64_t want = std::min(kHeaderWindow, rest);
  std::size_t start = 0, at = 0;
  PbmHeader header;
  std::string why;
  for (;;) {
    if (!file.read(*pos, want, &bytes, error)) return false;
    start = 0;
    const bool follows = pbm_image_follows(bytes, &start);
    at = start;
    if (follows && read_pbm_header(bytes, &at, &header, &why)) break;
    if (want < rest) {
      want = rest;
      continue;
    }
    if (follows) return file.fail(why, error);
    *done = !first;
    return first ? file.fail("not a PNG or PBM image", error) : false;
  }
  std::uint64_t pixels = 0;
  if (header.raw) {
    const std::uint64_t row = pbm_row_bytes(header.width);
    if ((rest - at) / row < header.height) return file.fail("PBM image cut short", error);
    pixels = row * header.height;
  } else {
    if (!file.read(*pos + at, rest - at, &bytes, error)) return false;
    std::size_t end = 0;
    if (!skip_plain_pbm(bytes, &end, header, &why)) return file.fail(why, error);
    pixels = end;
  }
  out->push_back(ImagePlace{path, *pos + start, at - start + pixels, false});
  *pos += at + pixels;
  return true;
}

}  // namespace

bool index_image_file(const std::string& path, std::vector<ImagePlace>* out, std::string* error) {
  ImageFile file(path);
  if (!file.is_open()) {
    *error = "cannot read " + path;
    return false;
  }
  std::vector<std::uint8_t> head;
  if (!file.read(0, std::min<std::uint64_t>(8, file.size()), &head, error)) return false;
  if (is_png(head)) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!file.read(0, file.size(), &bytes, error)) return false;
    if (!check_png(bytes, &why)) return file.fail(why, error);
    out->push_back(ImagePlace{path, 0, file.size(), true});
    return true;
  }
  std::vector<ImagePlace> pages;
  std::uint64_t pos = 0;
  bool done = false;
  while (!done && pos < file.size())
    if (!index_pbm_image(file, path, &pos, pages.empty(), &pages, &done, error) && !done) return false;
  if (pages.empty()) return file.fail("not a PNG or PBM image", error);
  out->insert(out->end(), pages.begin(), pages.end());
  return true;
}

bool load_image_page(const ImagePlace& place, PagePicture* out, std::string* error) {
  ImageFile file(place.path);
  if (!file.is_open()) {
    *error = "cannot read " + place.path;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!file.read(place.offset, place.length, &bytes, error)) return false;
  std::string why;
  if (place.png) {
    if (!decode_png(bytes, out, &why)) return file.fail(why, error);
    return true;
  }
  std::vector<MonoImage> images;
  if (!decode_pbm(bytes, &images, &why)) return file.fail(why, error);
  if (images.size() != 1) return file.fail("file changed since the job opened", error);
  *out = picture_of(std::move(images.front()));
  return true;
}
