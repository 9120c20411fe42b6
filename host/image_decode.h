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

// Reads a file and decodes it by its first bytes ("\x89PNG" or "P1"/"P4");
// appends its pages to `out`. The message names the file.
bool load_image_file(const std::string& path, std::vector<PagePicture>* out, std::string* error);
