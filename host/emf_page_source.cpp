// The EMF file source.
#include "host/emf_page_source.h"

#include "gdi/emf_reader.h"
#include "host/metafile_page.h"

bool EmfPageSource::open(const std::string& path, std::string* error) {
  // Path and bytes are kept for drawing and for messages; the reader here only checks the file,
  // and its result is not kept.
  path_ = path;
  if (!emf::read_file(path, &bytes_, error)) return false;
  emf::Reader reader;
  emf::ReadError read_error;
  if (!reader.open(bytes_, &read_error)) {
    *error = path + ": " + emf::describe(read_error);
    return false;
  }
  return true;
}

bool EmfPageSource::draw_page(int index, HDC dc, const PageInfo& page, std::string* error) {
  if (index != 0) {
    *error = "a metafile has one page";
    return false;
  }
  std::string why;
  // Playing may add lines to notes_, which notes() returns.
  if (!play_metafile_page(bytes_, dc, page, &why, &notes_)) {
    *error = path_ + ": " + why;
    return false;
  }
  return true;
}
