// A file's bytes sent to the printer as they are, the way applications
// send their own printer language: PASSTHROUGH escapes through GDI's
// ExtEscape on one page of the job, in blocks of at most 65535 bytes (a
// block's count is 16 bits). The driver writes the job around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/page_source.h"

class RawPageSource : public PageSource {
 public:
  explicit RawPageSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int page_count() const override { return 1; }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;

 private:
  std::vector<std::uint8_t> bytes_;
};
