// Pages from pictures: one picture per page, handed to the driver at its
// own depth. A picture at the job's resolution (or one that does not say
// its own) lands at the page origin pixel for pixel; one at another
// resolution is stretched to its physical size; with `fit` every picture
// is stretched to fill the printable area with its aspect kept, centred
// along the other side. Cropped to the page either way. Pages from files
// are kept as their places in the files and decoded one at a time as they
// are drawn (host/image_file.h).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "host/image_file.h"
#include "host/mono_image.h"
#include "host/page_picture.h"
#include "host/page_source.h"

class ImagePageSource : public PageSource {
 public:
  ImagePageSource() = default;
  explicit ImagePageSource(std::vector<PagePicture> pages) : pages_(pages.begin(), pages.end()) {}
  // Adds the pages of an image file (PNG or PBM); false with a message.
  // Their pixels are read when each is drawn.
  bool add_file(const std::string& path, std::string* error);
  void add(MonoImage page) { pages_.push_back(picture_of(std::move(page))); }
  void add(PagePicture page) { pages_.push_back(std::move(page)); }
  void set_fit(bool fit) { fit_ = fit; }

  int page_count() const override { return static_cast<int>(pages_.size()); }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;

 private:
  std::vector<std::variant<PagePicture, ImagePlace>> pages_;
  bool fit_ = false;
};

// Where a picture lands on the page (right and bottom exclusive).
RECTL picture_rect(const PagePicture& picture, const PageInfo& page, bool fit);
