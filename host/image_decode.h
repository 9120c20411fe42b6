// Page pictures from image files: PNG (any colour type and depth; grey or
// colour thresholded at 50 %, alpha composited on white first) and PBM
// (plain P1 and raw P4; a file may hold several images one after the
// other, each a page). Every image becomes a MonoImage.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/mono_image.h"

// Largest picture accepted, in pixels: beyond any page at 1200 dpi.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

bool decode_png(std::span<const std::uint8_t> bytes, MonoImage* out, std::string* error);
bool decode_pbm(std::span<const std::uint8_t> bytes, std::vector<MonoImage>* out, std::string* error);

// Reads a file and decodes it by its first bytes ("\x89PNG" or "P1"/"P4");
// appends its pages to `out`. The message names the file.
bool load_image_file(const std::string& path, std::vector<MonoImage>* out, std::string* error);
