// The four benchmark pages (text, form, photo, line-art), rendered by
// bench/pages/make-pages.sh to PBM files of A4 paper at 600 and 1200 dpi.
// They are found in the folder named by $KL_BENCH_PAGES, else in the
// build's default folder (KL_BENCH_PAGES_DIR). A benchmark asks for a page
// and gets nullptr when its file is missing or unreadable; it then falls
// back to a synthetic page or skips, saying so.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kl::bench {

// A 1-bit page as PBM holds it: rows of (width + 7) / 8 bytes, bit 1 black,
// the first pixel in the high bit.
struct PbmPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  std::size_t row_bytes() const { return static_cast<std::size_t>(width + 7) / 8; }
};

inline constexpr int kPageCount = 4;
inline constexpr const char* kPageNames[kPageCount] = {"text", "form", "photo", "line-art"};

inline std::string pages_dir() {
  const char* env = std::getenv("KL_BENCH_PAGES");
  if (env != nullptr && env[0] != '\0') return env;
#ifdef KL_BENCH_PAGES_DIR
  return KL_BENCH_PAGES_DIR;
#else
  return "build/bench-pages";
#endif
}

inline std::string page_path(int which, int dpi) {
  return pages_dir() + "/" + kPageNames[which] + "-" + std::to_string(dpi) + ".pbm";
}

// Parses a binary PBM ("P4"); false for anything else or a short file.
inline bool parse_pbm(const std::vector<std::uint8_t>& data, PbmPage* page) {
  std::size_t pos = 0;
  auto skip_space = [&] {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\r' || data[pos] == '\n') {
        ++pos;
      } else {
        break;
      }
    }
  };
  auto number = [&](int* out) {
    skip_space();
    long v = 0;
    std::size_t start = pos;
    while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9' && v < 1000000) v = v * 10 + (data[pos++] - '0');
    *out = static_cast<int>(v);
    return pos > start && v > 0 && v < 1000000;
  };
  if (data.size() < 2 || data[0] != 'P' || data[1] != '4') return false;
  pos = 2;
  if (!number(&page->width) || !number(&page->height)) return false;
  if (pos >= data.size()) return false;
  ++pos;  // the single white-space byte before the pixels
  const std::size_t size = page->row_bytes() * static_cast<std::size_t>(page->height);
  if (data.size() - pos < size) return false;
  page->bits.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                    data.begin() + static_cast<std::ptrdiff_t>(pos + size));
  return true;
}

// The page `which` (0..3) at `dpi`, read once and kept; nullptr when missing.
inline const PbmPage* bench_page(int which, int dpi) {
  static std::map<std::pair<int, int>, std::unique_ptr<PbmPage>> cache;
  auto key = std::make_pair(which, dpi);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second.get();
  std::unique_ptr<PbmPage> page;
  std::ifstream in(page_path(which, dpi), std::ios::binary);
  if (in) {
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    page = std::make_unique<PbmPage>();
    if (!parse_pbm(data, page.get())) page.reset();
  }
  return (cache[key] = std::move(page)).get();
}

inline std::string missing_page_message(int which, int dpi) {
  return "no page " + page_path(which, dpi) +
         ": run bench/pages/make-pages.sh (or set KL_BENCH_PAGES to the folder it wrote)";
}

}  // namespace kl::bench
