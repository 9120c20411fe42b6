// Picture decoding: PBM (plain and raw, odd widths, several images, bad
// and cut-short files) and PNG (each colour type kept at its depth, alpha
// on white, 16-bit samples reduced, the resolution of pHYs).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_decode.h"
#include "png_bytes.h"

namespace {

// Copies the text's characters byte for byte, so strings with escaped bytes, such as raw PBM rows,
// go in unchanged.
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The image as rows of '#' (black) and '.'.
std::vector<std::string> rows(const MonoImage& img) {
  std::vector<std::string> out;
  // Reads each pixel through black(x, y), so the padding bits at the end of each stride never
  // show. A 0 x 0 image gives an empty vector.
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
  // Rows are held at a stride padded to a multiple of 4 bytes. Eleven one-bit pixels need 2 bytes,
  // so the stride is at least 4.
  EXPECT_EQ(a[0].stride % 4, 0);
}

TEST(PbmDecode, SeveralImagesAreSeveralPages) {
  // Two images sit back to back in one buffer: a plain 2 x 1 one, then a raw 3 x 1 one whose
  // single row byte follows its header. Each becomes its own page, in file order.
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
  // Each bad file must fail and leave an error containing the case's phrase. Only a substring is
  // checked, so a message may carry more detail around it; a zero width shares the size message.
  for (const Case& c : cases) {
    std::vector<MonoImage> pages;
    std::string error;
    EXPECT_FALSE(decode_pbm(bytes_of(c.text), &pages, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
}

// One PNG built by png_bytes and what decode_png should make of it. The pixels hold only the
// meaningful bytes of each row, so the cases do not depend on the stride padding.
struct PngCase {
  const char* name;
  PngFile file;
  ULONG format;
  std::vector<BYTE> pixels;     // the rows' bytes, padding left out
  std::vector<ULONG> palette;   // empty: 256 greys (8 bits) or none (24 bits)
};

TEST(PngDecode, EachKindKeepsItsDepthAndPalette) {
  const std::vector<ULONG> rgb_palette = {0x0000FF, 0x00FF00, 0xFF0000};
  const PngCase cases[] = {
      {"grey, 8 bits", {5, 1, 8, 0, {0, 50, 127, 128, 255}}, BMF_8BPP, {0, 50, 127, 128, 255}, {}},
      // 0x4000 is 63.75 of 255, 0x8080 128.5 (rounded down by the scaling).
      {"grey, 16 bits reduced", {3, 1, 16, 0, {0x00, 0x00, 0x40, 0x00, 0xFF, 0xFF}}, BMF_8BPP, {0, 64, 255}, {}},
      {"grey, 1 bit widened", {4, 1, 1, 0, {0xA0}}, BMF_8BPP, {255, 0, 255, 0}, {}},
      // Alpha on white: 0 at alpha 100 gives 255 * 155 / 255 = 155; 100 at
      // alpha 200 gives (100 * 200 + 255 * 55) / 255 = 133.9.
      {"grey with alpha", {4, 1, 8, 4, {0, 255, 0, 0, 0, 100, 100, 200}}, BMF_8BPP, {0, 255, 155, 133}, {}},
      {"grey with alpha, one pixel wide", {1, 3, 8, 4, {0, 255, 0, 100, 100, 200}}, BMF_8BPP, {0, 155, 133}, {}},
      {"colour, blue-green-red", {2, 1, 8, 2, {10, 20, 30, 200, 100, 0}}, BMF_24BPP, {30, 20, 10, 0, 100, 200}, {}},
      // Red at alpha 128: green and blue (255 * 127 / 255) = 127, red 255.
      {"colour with alpha", {2, 1, 8, 6, {255, 0, 0, 128, 0, 0, 0, 0}}, BMF_24BPP, {127, 127, 255, 255, 255, 255}, {}},
      {"colour with alpha, two rows", {1, 2, 8, 6, {255, 0, 0, 128, 0, 0, 0, 255}}, BMF_24BPP, {127, 127, 255, 0, 0, 0},
       {}},
      {"colour, 16 bits reduced", {1, 1, 16, 2, {0xFF, 0xFF, 0x40, 0x00, 0x00, 0x00}}, BMF_24BPP, {0, 64, 255}, {}},
      // Indices 2 0 1 2 at two bits each.
      {"palette, 2 bits", {4, 1, 2, 3, {0x86}, {255, 0, 0, 0, 255, 0, 0, 0, 255}}, BMF_8BPP, {2, 0, 1, 2},
       rgb_palette},
      {"palette with a transparent entry", {2, 1, 8, 3, {0, 1}, {0, 0, 0, 0, 0, 0}, {0}}, BMF_8BPP, {0, 1},
       {0xFFFFFF, 0x000000}},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    PagePicture p;
    std::string error;
    ASSERT_TRUE(decode_png(png_bytes(c.file), &p, &error)) << error;
    EXPECT_EQ(p.format, c.format);
    EXPECT_EQ(p.width, static_cast<LONG>(c.file.width));
    EXPECT_EQ(p.stride % 4, 0);
    ASSERT_EQ(p.height, static_cast<LONG>(c.file.height));
    ASSERT_EQ(p.bits.size(), static_cast<size_t>(p.stride) * static_cast<size_t>(p.height));
    // Bytes per row in the expectation: six bytes over two rows of 24-bit colour give 3, one pixel
    // per row.
    const size_t row = c.pixels.size() / c.file.height;
    std::vector<BYTE> got;
    // Copies only that many bytes from the start of each padded row, so the padding after the
    // pixels is never compared.
    for (LONG y = 0; y < p.height; ++y) {
      const auto start = p.bits.begin() + static_cast<std::ptrdiff_t>(y) * p.stride;
      got.insert(got.end(), start, start + static_cast<std::ptrdiff_t>(row));
    }
    EXPECT_EQ(got, c.pixels);
    // 24-bit output carries no palette. 8-bit output without a case palette must be the 256-grey
    // ramp, where entry i repeats i in each channel, so 133 (0x85) is 0x858585.
    if (c.format == BMF_24BPP) {
      EXPECT_TRUE(p.palette.empty());
    } else if (c.palette.empty()) {
      ASSERT_EQ(p.palette.size(), 256u);
      EXPECT_EQ(p.palette[0], 0u);
      EXPECT_EQ(p.palette[133], 0x858585u);
      EXPECT_EQ(p.palette[255], 0xFFFFFFu);
    } else {
      EXPECT_EQ(p.palette, c.palette);
    }
    EXPECT_EQ(p.dpi_x, 0);  // no pHYs
  }
}

TEST(PngDecode, PhysGivesTheResolution) {
  struct Case {
    std::uint32_t per_metre;
    LONG dpi;
  };
  // 11811 per metre is 299.999 dpi, 23622 is 599.999, 5906 is 150.01.
  const Case cases[] = {{11811, 300}, {23622, 600}, {5906, 150}};
  for (const Case& c : cases) {
    // A 2 x 2 grey image. Only its pHYs value changes between cases, and both axes must report the
    // same rounded dpi.
    PngFile file{2, 2, 8, 0, {0, 0, 0, 0}};
    file.per_metre = c.per_metre;
    PagePicture p;
    std::string error;
    ASSERT_TRUE(decode_png(png_bytes(file), &p, &error)) << error;
    EXPECT_EQ(p.dpi_x, c.dpi) << c.per_metre;
    EXPECT_EQ(p.dpi_y, c.dpi) << c.per_metre;
  }
}

TEST(PngDecode, DamagedFileIsRefused) {
  // 256 zero bytes fill a 16 x 16 image of 8-bit grey.
  std::vector<std::uint8_t> png = png_bytes(PngFile{16, 16, 8, 0, std::vector<std::uint8_t>(256, 0)});
  png.resize(png.size() - 20);  // into the image data
  PagePicture p;
  std::string error;
  EXPECT_FALSE(decode_png(png, &p, &error));
  EXPECT_FALSE(error.empty());
  // A refused file leaves the picture's bits empty rather than half filled.
  EXPECT_TRUE(p.bits.empty());
}

}  // namespace
