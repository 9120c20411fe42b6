// Writing decoded pages for people: PNG (8-bit grey, white paper, black
// dots, with the page's resolution recorded) and PBM (P4). The one call
// write_previews() is what the show and print commands use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reader/page_bitmap.h"

namespace kl::reader {

bool write_png(const PageBitmap& page, const std::string& path, std::string* error);
bool write_pbm(const PageBitmap& page, const std::string& path, std::string* error);

// Writes page-001.png and page-001.pbm, ... into `dir` (created when
// missing). Returns false with a message on the first failure.
bool write_previews(const std::vector<PageBitmap>& pages, const std::string& dir, std::string* error);

}  // namespace kl::reader

namespace kl::reader {

// Decodes a job stream (or a manual-duplex spool file) and writes its pages
// with write_previews(); `pages` receives the page count when not null.
bool write_job_previews(const std::vector<std::uint8_t>& bytes, const std::string& dir, std::size_t* pages,
                        std::string* error);

}  // namespace kl::reader
