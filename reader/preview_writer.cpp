// PNG and PBM output of page bitmaps.
#include "reader/preview_writer.h"

#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace kl::reader {

namespace {

// Deleter for the File handle, so every early return closes the file.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool open_for_write(const std::string& path, File& f, std::string* error) {
  f.reset(std::fopen(path.c_str(), "wb"));
  // error may be null; the message takes its reason from errno as fopen left it.
  if (!f && error) *error = "cannot create " + path + ": " + std::strerror(errno);
  return static_cast<bool>(f);
}

}  // namespace

bool write_pbm(const PageBitmap& page, const std::string& path, std::string* error) {
  File f;
  if (!open_for_write(path, f, error)) return false;
  // PBM's set bit is black, as in the page bitmap; padding bits are ours.
  std::fprintf(f.get(), "P4\n# %d x %d dpi\n%d %d\n", page.x_dpi, page.y_dpi, page.width, page.height);
  // The bitmap's bytes follow the header unchanged; an empty bitmap leaves a file holding only the
  // header.
  if (!page.bits.empty() && std::fwrite(page.bits.data(), 1, page.bits.size(), f.get()) != page.bits.size()) {
    if (error) *error = "short write to " + path;
    return false;
  }
  // release() hands the FILE to fclose so the deleter does not close it a second time. A failed
  // close can mean buffered bytes were never written, so it is reported.
  if (std::fclose(f.release()) != 0) {
    if (error) *error = "cannot finish " + path;
    return false;
  }
  return true;
}

bool write_png(const PageBitmap& page, const std::string& path, std::string* error) {
  // PNG allows no zero width or height, so such a page is refused before any file is created.
  if (page.width <= 0 || page.height <= 0) {
    if (error) *error = "page has no pixels, no PNG written for " + path;
    return false;
  }
  File f;
  if (!open_for_write(path, f, error)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    if (error) *error = "cannot start PNG output";
    return false;
  }
  // Allocated before setjmp, so no object with a destructor is built between the setjmp and a
  // libpng error jumping back to it.
  std::vector<png_byte> row(page.stride);
  // libpng reports errors by a longjmp back here. The File deleter then closes the partial file
  // when the function returns.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error) *error = "PNG output failed for " + path;
    return false;
  }
  png_init_io(png, f.get());
  // One bit per pixel, grey: 0 black, 1 white, so the bitmap is inverted.
  png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // pHYs takes dots per metre: 600 dpi / 0.0254 gives 23622. Unless both resolutions are known,
  // the chunk is left out.
  if (page.x_dpi > 0 && page.y_dpi > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(page.x_dpi / 0.0254)),
                 static_cast<png_uint_32>(std::lround(page.y_dpi / 0.0254)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* src = page.bits.data() + static_cast<std::size_t>(y) * page.stride;
    // Each byte is inverted: 0x80, with only the leftmost dot black, becomes 0x7F.
    for (std::size_t i = 0; i < page.stride; ++i) row[i] = static_cast<png_byte>(~src[i]);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f.release()) != 0) {
    if (error) *error = "cannot finish " + path;
    return false;
  }
  return true;
}

bool write_previews(const std::vector<PageBitmap>& pages, const std::string& dir, std::string* error) {
  std::error_code ec;
  // The error_code overload reports failure without throwing; a directory that already exists is
  // no error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    if (error) *error = "cannot create " + dir + ": " + ec.message();
    return false;
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    char name[32];
    // Pages are numbered from 1, so the first is page-001; from page 1000 on, the number simply
    // grows wider.
    std::snprintf(name, sizeof name, "page-%03zu", i + 1);
    const std::string base = (std::filesystem::path(dir) / name).string();
    // A page of zero height gets only its PBM. Any PNG or PBM failure stops the loop, and the
    // pages already written stay.
    if (pages[i].height > 0 && !write_png(pages[i], base + ".png", error)) return false;
    if (!write_pbm(pages[i], base + ".pbm", error)) return false;
  }
  return true;
}

}  // namespace kl::reader

#include "reader/duplex_spool.h"
#include "reader/job_reader.h"

namespace kl::reader {

bool write_job_previews(const std::vector<std::uint8_t>& bytes, const std::string& dir, std::size_t* pages,
                        std::string* error) {
  DecodeOptions options;
  options.listing = false;
  DecodeResult r;
  // A spool file is walked first, and only the job bytes the walk yields are decoded.
  if (looks_like_spool_file(bytes)) {
    Listing walk_listing(false);
    const SpoolWalk walk = walk_spool_file(bytes, walk_listing);
    r = read_job(walk.job, options);
  } else {
    r = read_job(bytes, options);
  }
  // The count is stored even when writing the previews fails.
  if (pages) *pages = r.pages.size();
  return write_previews(r.pages, dir, error);
}

}  // namespace kl::reader
