// Image files page by page: the places found when a job opens (several
// PBM images of both kinds, a header longer than the first read, trailing
// bytes) decode to the same pages as the whole file does; bad files are
// refused at open with a message naming them; a file cut short after it
// was opened gives a message when the page is drawn.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/image_decode.h"
#include "host/image_file.h"
#include "png_bytes.h"
#include "temp_system_root.h"

namespace {

// The picture's first row as '#' (black, index 0) and '.'.
std::string first_row(const PagePicture& p) {
  std::string r;
  for (LONG x = 0; x < p.width; ++x) r += (p.bits[static_cast<std::size_t>(x) / 8] & (0x80 >> (x & 7))) ? '.' : '#';
  return r;
}

TEST(ImageFile, PagesDecodeOneAtATimeAsTheWholeFileDoes) {
  TempSystemRoot root;
  // A comment longer than the first header read, between two images.
  const std::string comment = "# " + std::string(5000, 'c') + "\n";
  const std::string file = "P1 3 1 1 0 1\n" + comment + "P4 5 2\n" + std::string("\x48\x00", 2) + "P1\n" +
                           comment + "2 1\n0 1\n\ntrailing bytes";
  root.write_file("pages.pbm", file);
  std::vector<ImagePlace> places;
  std::string error;
  ASSERT_TRUE(index_image_file(root.posix("pages.pbm"), &places, &error)) << error;
  const std::vector<std::string> want = {"#.#", ".#..#", ".#"};
  ASSERT_EQ(places.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    PagePicture p;
    ASSERT_TRUE(load_image_page(places[i], &p, &error)) << i << ": " << error;
    EXPECT_EQ(p.format, static_cast<ULONG>(BMF_1BPP)) << i;
    EXPECT_EQ(first_row(p), want[i]) << i;
  }
  EXPECT_EQ(places[1].length, 9u);  // "P4 5 2\n" and two rows of one byte
}

TEST(ImageFile, PngPagesKeepTheirDepthAndResolution) {
  TempSystemRoot root;
  PngFile png(3, 1, 8, 0, {0, 128, 255});
  png.per_metre = 11811;  // 300 dpi
  const std::vector<std::uint8_t> bytes = png_bytes(png);
  root.write_file("grey.png", std::string(bytes.begin(), bytes.end()));
  std::vector<ImagePlace> places;
  std::string error;
  ASSERT_TRUE(index_image_file(root.posix("grey.png"), &places, &error)) << error;
  ASSERT_EQ(places.size(), 1u);
  PagePicture p;
  ASSERT_TRUE(load_image_page(places[0], &p, &error)) << error;
  EXPECT_EQ(p.format, static_cast<ULONG>(BMF_8BPP));
  EXPECT_EQ(p.dpi_x, 300);
  EXPECT_EQ(std::vector<BYTE>(p.bits.begin(), p.bits.begin() + 3), (std::vector<BYTE>{0, 128, 255}));
}

TEST(ImageFile, BadFilesAreRefusedWhenTheJobOpens) {
  // Only the header is read at open: no rows are needed for a picture
  // beyond the limit.
  const std::vector<std::uint8_t> png = png_bytes(PngFile(20000, 20000, 1, 0, {}));
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } const cases[] = {
      {"empty", "", "not a PNG or PBM image"},
      {"text", "hello\n", "not a PNG or PBM image"},
      {"second image cut short", "P1 1 1 1\nP4 8 3\n\xff", "cut short"},
      {"plain pixel bad", "P4 8 1\n\xff" "P1 2 1 1 7", "not 0 or 1"},
      {"no size", "P4 # only a comment", "width and height"},
      {"png too large", std::string(png.begin(), png.end()), "too large"},
  };
  TempSystemRoot root;
  for (const Case& c : cases) {
    root.write_file("bad", c.bytes);
    std::vector<ImagePlace> places;
    std::string error;
    EXPECT_FALSE(index_image_file(root.posix("bad"), &places, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(root.posix("bad")), std::string::npos) << c.name << ": " << error;
  }
  std::vector<ImagePlace> places;
  std::string error;
  EXPECT_FALSE(index_image_file(root.posix("missing.pbm"), &places, &error));
  EXPECT_NE(error.find("missing.pbm"), std::string::npos) << error;
}

TEST(ImageFile, AFileChangedAfterOpeningFailsWhenItsPageIsDrawn) {
  TempSystemRoot root;
  root.write_file("two.pbm", std::string("P4 8 1\n\x0f") + "P4 8 2\n\x01\x02");
  std::vector<ImagePlace> places;
  std::string error;
  ASSERT_TRUE(index_image_file(root.posix("two.pbm"), &places, &error)) << error;
  ASSERT_EQ(places.size(), 2u);
  root.write_file("two.pbm", std::string("P4 8 1\n\x0f") + "P4 8");
  PagePicture p;
  EXPECT_TRUE(load_image_page(places[0], &p, &error)) << error;
  EXPECT_FALSE(load_image_page(places[1], &p, &error));
  EXPECT_NE(error.find("two.pbm"), std::string::npos) << error;
  root.write_file("two.pbm", std::string("P4 8 1\n\x0f") + "P4 9 2\n\x01\x02");
  EXPECT_FALSE(load_image_page(places[1], &p, &error));
  EXPECT_NE(error.find("two.pbm"), std::string::npos) << error;
}

}  // namespace
