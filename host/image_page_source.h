// Pages from pictures: one MonoImage per page, placed at the page origin
// pixel for pixel (the job's resolution) and cropped to the page.
#pragma once

#include <string>
#include <vector>

#include "host/mono_image.h"
#include "host/page_source.h"

class ImagePageSource : public PageSource {
 public:
  ImagePageSource() = default;
  explicit ImagePageSource(std::vector<MonoImage> pages) : pages_(std::move(pages)) {}
  // Adds the pages of an image file (PNG or PBM); false with a message.
  bool add_file(const std::string& path, std::string* error);
  void add(MonoImage page) { pages_.push_back(std::move(page)); }

  int page_count() const override { return static_cast<int>(pages_.size()); }
  bool draw_page(int index, const BandTarget& band, std::string* error) override;

 private:
  std::vector<MonoImage> pages_;
};
