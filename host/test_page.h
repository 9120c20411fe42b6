// The test page: composed by the host at the job's resolution for the page
// the driver reports. It carries the printer's name, model, port and main
// settings as text, a frame on the printable area, rulers in millimetres
// (top) and inches (left), and raster patterns: fine lines, checkerboards,
// grey dither patches and a large solid block.
#pragma once

#include <string>
#include <vector>

#include "host/mono_image.h"
#include "host/page_source.h"

// Composes the page; without the font the text is left out and `warning`
// says so. False only when the page is empty or too large.
bool compose_test_page(const PageInfo& page, const std::vector<std::string>& lines, const std::string& font_path,
                       MonoImage* out, std::string* warning);

class TestPageSource : public PageSource {
 public:
  TestPageSource(std::vector<std::string> lines, std::string font_path);
  int page_count() const override { return 1; }
  // Composes the page the first time and whenever the page changes.
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;
  // Set when the text could not be drawn.
  const std::string& warning() const { return warning_; }

 private:
  std::vector<std::string> lines_;
  std::string font_;
  PageInfo composed_for_{};
  MonoImage image_;
  std::string warning_;
};
