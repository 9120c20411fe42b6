// Picture decoding: PBM (plain and raw, odd widths, several images, bad
// and cut-short files) and PNG (grey threshold, alpha on white, colour).
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_decode.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The image as rows of '#' (black) and '.'.
std::vector<std::string> rows(const MonoImage& img) {
  std::vector<std::string> out;
  for (LONG y = 0; y < img.height; ++y) {
    std::string r;
    for (LONG x = 0; x < img.width; ++x) r += img.black(x, y) ? '#' : '.';
    out.push_back(r);
  }
  return out;
}

TEST(PbmDecode, PlainAndRawAgreeOnOddWidths) {
  // 11 pixels wide: the raw rows carry 2 bytes, 5 pad bits each.
  const std::string plain = "P1\n# a comment\n11 2\n1 0 1 0 0 0 0 0 1 1 1\n01000000001\n";
  const std::string raw = std::string("P4 11 2\n") + "\xA0\xE0" + "\x40\x20";
  std::vector<MonoImage> a, b;
  std::string error;
  ASSERT_TRUE(decode_pbm(bytes_of(plain), &a, &error)) << error;
  ASSERT_TRUE(decode_pbm(bytes_of(raw), &b, &error)) << error;
  const std::vector<std::string> want = {"#.#.....###", ".#........#"};
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(rows(a[0]), want);
  EXPECT_EQ(rows(b[0]), want);
  EXPECT_EQ(a[0].stride % 4, 0);
}

TEST(PbmDecode, SeveralImagesAreSeveralPages) {
  const std::string two = "P1 2 1 1 0\nP4 3 1\n" + std::string("\x20", 1) + "\n";
  std::vector<MonoImage> pages;
  std::string error;
  ASSERT_TRUE(decode_pbm(bytes_of(two), &pages, &error)) << error;
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(rows(pages[0]), std::vector<std::string>{"#."});
  EXPECT_EQ(rows(pages[1]), std::vector<std::string>{"..#"});
}

TEST(PbmDecode, BadFilesGiveMessages) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"not pbm", "P2 1 1 255 0", "not a PBM"},
      {"no size", "P1 #\n", "width"},
      {"zero width", "P1 0 3\n", "empty or too large"},
      {"huge", "P4 200000000 200000000\n", "too large"},
      {"raw cut short", "P4 16 4\n\xff\xff", "cut short"},
      {"plain cut short", "P1 2 2 1 0 1", "cut short"},
      {"plain bad digit", "P1 2 1 1 2", "not 0 or 1"},
      {"raw without data", "P4 8 1", "cut short"},
  };
  for (const Case& c : cases) {
    std::vector<MonoImage> pages;
    std::string error;
    EXPECT_FALSE(decode_pbm(bytes_of(c.text), &pages, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

std::vector<std::uint8_t> png_of(std::uint32_t format, int w, int h, const std::vector<std::uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
  std::vector<std::uint8_t> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

TEST(PngDecode, GreyIsThresholdedAtHalf) {
  // 13 pixels wide: 127 and below is black, 128 and above white.
  std::vector<std::uint8_t> grey = {0, 50, 127, 128, 200, 255, 0, 0, 255, 255, 127, 128, 0};
  MonoImage img;
  std::string error;
  ASSERT_TRUE(decode_png(png_of(PNG_FORMAT_GRAY, 13, 1, grey), &img, &error)) << error;
  EXPECT_EQ(rows(img), std::vector<std::string>{"###...##..#.#"});
}

TEST(PngDecode, AlphaIsCompositedOnWhiteAndColourUsesLuminance) {
  // RGBA: opaque black, transparent black, black at alpha 100 (light on
  // white) and 200 (dark), dark green, yellow, blue.
  std::vector<std::uint8_t> px = {0, 0, 0, 255, 0, 0, 0, 0,       0, 0,   0, 100, 0, 0, 0, 200,
                                  0, 100, 0, 255, 255, 255, 0, 255, 0, 0, 255, 255};
  MonoImage img;
  std::string error;
  ASSERT_TRUE(decode_png(png_of(PNG_FORMAT_RGBA, 7, 1, px), &img, &error)) << error;
  EXPECT_EQ(rows(img), std::vector<std::string>{"#..##.#"});
}

TEST(PngDecode, DamagedFileIsRefused) {
  std::vector<std::uint8_t> grey(16 * 16, 0);
  std::vector<std::uint8_t> png = png_of(PNG_FORMAT_GRAY, 16, 16, grey);
  png.resize(png.size() / 2);
  MonoImage img;
  std::string error;
  EXPECT_FALSE(decode_png(png, &img, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
