// An enhanced metafile file as a one-page document: read and checked
// when opened, played onto the printable area (aspect kept, centred) when
// drawn.
#pragma once

#include <string>
#include <vector>

#include "host/page_source.h"

class EmfPageSource : public PageSource {
 public:
  // False with a message naming the file.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  int page_count() const override { return 1; }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;
  // Records drawn only in part or skipped on purpose, one line each.
  std::vector<std::string> notes() const override { return notes_; }

 private:
  std::string path_;
  std::vector<BYTE> bytes_;
  std::vector<std::string> notes_;
};
