// Image files page by page. When a job opens, each file is walked for its
// pages (one for a PNG, one per image for a PBM), their headers and sizes
// checked and where each lies noted, without keeping any pixels; a page is
// read and decoded on its own when it is drawn. Peak memory is one page,
// whatever the number of pages or files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/page_picture.h"

// Where a page's image lies in its file.
struct ImagePlace {
  std::string path;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool png = false;
};

// Appends the pages of an image file (PNG or PBM, told by its first
// bytes); false with a message naming the file.
bool index_image_file(const std::string& path, std::vector<ImagePlace>* out, std::string* error);

// Reads and decodes one page; false with a message naming the file (which
// may have changed or gone since it was indexed).
bool load_image_page(const ImagePlace& place, PagePicture* out, std::string* error);
