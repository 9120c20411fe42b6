// An EMF spool file as a document: each page record's metafile is one
// page, and each settings record (a DEVMODE) gives the settings of the
// pages after it, merged over the job's settings. Opening walks the whole
// file once to find the pages and settings (every record checked) and
// keeps only where each page lies; drawing a page reads just its metafile
// from the file, plays it and frees it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/page_source.h"

class SpoolPageSource : public PageSource {
 public:
  // False with a message naming the file and, for a damaged record, its
  // offset.
  [[nodiscard]] bool open(const std::string& path, std::string* error);
  int page_count() const override { return static_cast<int>(pages_.size()); }
  bool draw_page(int index, HDC dc, const PageInfo& page, std::string* error) override;
  void settings_changes(const DriverDevmode& job, int first_page, std::vector<SettingsChange>* out) const override;
  std::vector<std::string> notes() const override { return notes_; }

 private:
  struct PageAt {
    std::size_t offset;  // of the metafile in the file
    std::size_t size;
  };
  struct DevmodeAt {
    int before_page;
    std::vector<BYTE> bytes;  // DEVMODEW with its private part
  };
  std::string path_;
  std::vector<PageAt> pages_;
  std::vector<DevmodeAt> devmodes_;
  std::vector<std::string> notes_;
};
