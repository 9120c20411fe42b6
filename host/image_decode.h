// Page pictures from image files, kept at their own depth: PNG (grey as
// eight-bit grey, palette images as eight-bit indexed with their palette,
// colour as 24-bit blue-green-red; 16-bit samples reduced to 8; alpha
// composited on white; the resolution from pHYs) and PBM (plain P1 and raw
// P4, one bit; a file may hold several images one after the other, each a
// page).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/mono_image.h"
#include "host/page_picture.h"

// Largest picture accepted, in pixels: beyond any page at 1200 dpi.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

bool decode_png(std::span<const std::uint8_t> bytes, PagePicture* out, std::string* error);
bool decode_pbm(std::span<const std::uint8_t> bytes, std::vector<MonoImage>* out, std::string* error);

// The resolution a PNG's pHYs chunk gives in dots per inch; false when it
// has none in metres (or a damaged chunk list before the image data).
bool png_resolution(std::span<const std::uint8_t> bytes, LONG* dpi_x, LONG* dpi_y);

// Whether `bytes` start with the PNG signature.
bool is_png(std::span<const std::uint8_t> bytes);
// A PNG's header read and its size checked, nothing decoded; false with a
// message as decode_png gives it.
bool check_png(std::span<const std::uint8_t> bytes, std::string* error);

// A PBM image's header, for walking a file's images without their pixels.
struct PbmHeader {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool raw = false;  // P4: packed rows; P1: a digit per pixel
};

// Skips whitespace and comments at `pos`; whether a PBM image starts there.
bool pbm_image_follows(std::span<const std::uint8_t> bytes, std::size_t* pos);
// Reads the header at `pos` and moves `pos` to the image's first bit byte
// (raw) or first pixel (plain); false with a message.
bool read_pbm_header(std::span<const std::uint8_t> bytes, std::size_t* pos, PbmHeader* header, std::string* error);
// Bytes of a raw image's row.
std::size_t pbm_row_bytes(std::uint64_t width);
// Moves `pos` past a plain image's pixels, checking each; false with a
// message.
bool skip_plain_pbm(std::span<const std::uint8_t> bytes, std::size_t* pos, const PbmHeader& header,
                    std::string* error);
