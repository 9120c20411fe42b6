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
  PagePicture png;
  error.clear();
  if (decode_png(bytes, &png, &error)) {
    if (png.bits.size() != static_cast<std::size_t>(png.stride) * static_cast<std::size_t>(png.height)) std::abort();
    if (png.format == BMF_8BPP)
      for (BYTE v : png.bits)
        if (v >= png.palette.size()) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
