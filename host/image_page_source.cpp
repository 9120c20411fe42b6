// ImagePageSource: decoded pictures, one per page.
#include "host/image_page_source.h"

#include "host/image_decode.h"

bool ImagePageSource::add_file(const std::string& path, std::string* error) {
  return load_image_file(path, &pages_, error);
}

bool ImagePageSource::draw_page(int index, const BandTarget& band, std::string* error) {
  if (index < 0 || index >= page_count()) {
    *error = "no page " + std::to_string(index + 1);
    return false;
  }
  return place_image(pages_[static_cast<std::size_t>(index)], POINTL{0, 0}, band, error);
}
