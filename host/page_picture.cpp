// PagePicture allocation and the pictures made from one-bit images.
#include "host/page_picture.h"

ULONG picture_bits(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_8BPP: return 8;
    case BMF_24BPP: return 24;
    default: return 0;
  }
}

bool reset_picture(PagePicture* p, LONG w, LONG h, ULONG format, std::size_t max_bytes) {
  *p = PagePicture{};
  const ULONG bits = picture_bits(format);
  if (w <= 0 || h <= 0 || bits == 0) return false;
  // The bits per row are rounded up to 32: a 24-bit picture 10 wide has 240 bits, (240 + 31) / 32
  // = 8 words, 32 bytes.
  const std::size_t row = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  // The check divides so that row * h cannot overflow.
  if (row > max_bytes / static_cast<std::size_t>(h)) return false;
  p->bits.assign(row * static_cast<std::size_t>(h), 0);
  p->width = w;
  p->height = h;
  p->stride = static_cast<LONG>(row);
  p->format = format;
  return true;
}

PagePicture picture_of(MonoImage image) {
  PagePicture p;
  p.width = image.width;
  p.height = image.height;
  p.stride = image.stride;
  p.format = BMF_1BPP;
  // The bits are moved out of the by-value image, so they are not copied twice.
  p.bits = std::move(image.bits);
  // Index 0 black and 1 white match MonoImage's clear and set bits.
  p.palette = {0x000000, 0xFFFFFF};
  return p;
}

std::vector<ULONG> grey_palette() {
  std::vector<ULONG> p(256);
  // Each index is repeated in all three channels: 0x80 gives 0x808080.
  for (ULONG i = 0; i < 256; ++i) p[i] = i * 0x010101;
  return p;
}
