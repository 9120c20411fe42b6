// PagePicture: a page picture at its own depth, as an application hands a
// bitmap to GDI: one bit (PBM, and host-drawn pages), eight bits indexed
// (grey PNGs with a 256-level grey palette, palette PNGs with theirs) or
// 24 bits blue-green-red. Rows top-down, padded to 32 bits. The resolution
// is the picture's own when the file says it, else 0 (the job's).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/winddi.h"
#include "host/mono_image.h"

struct PagePicture {
  LONG width = 0;
  LONG height = 0;
  LONG stride = 0;            // bytes per row, a multiple of 4
  ULONG format = BMF_1BPP;    // BMF_1BPP, BMF_8BPP or BMF_24BPP
  std::vector<BYTE> bits;     // height * stride bytes
  std::vector<ULONG> palette; // 0x00BBGGRR per index; empty for 24 bits
  LONG dpi_x = 0;             // 0: the job's resolution
  LONG dpi_y = 0;
};

// Bits per pixel of the picture formats; 0 for another.
ULONG picture_bits(ULONG format);

// An empty picture of `format` with `w` x `h` pixels (bits zeroed); false
// (picture left empty) for a size that is not positive or whose bits
// would exceed `max_bytes`.
bool reset_picture(PagePicture* picture, LONG w, LONG h, ULONG format,
                   std::size_t max_bytes = std::size_t{1} << 30);

// A one-bit picture taking over the image's bits: index 0 black, 1 white.
PagePicture picture_of(MonoImage image);

// The 256-entry grey palette of eight-bit grey pictures.
std::vector<ULONG> grey_palette();
