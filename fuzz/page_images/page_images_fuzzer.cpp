// Any bytes as a page picture: decoding ends in pages or a message, and
// every page decoded has bits for all its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "host/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  std::vector<MonoImage> pages;
  std::string error;
  if (decode_pbm(bytes, &pages, &error)) {
    for (const MonoImage& p : pages)
      if (p.bits.size() != static_cast<std::size_t>(p.stride) * static_cast<std::size_t>(p.height)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  MonoImage png;
  error.clear();
  if (!decode_png(bytes, &png, &error) && error.empty()) std::abort();
  return 0;
}
