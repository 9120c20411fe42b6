// PdfDocument on the two-page fixture: page count and sizes, the pixels of
// each page in grey and in colour at the resolution asked for, and clear
// errors for what cannot be opened or drawn. The fixture's drawing says
// what each page holds: page 1 is 72 x 36 points, its left half black;
// page 2 is 36 x 72 points with a red 18-point square at its top left.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "host/pdf_document.h"

namespace {

const std::string kTwoPages = std::string(KL_PDF_FIXTURES) + "/two-pages.pdf";

BYTE grey_at(const PagePicture& p, LONG x, LONG y) { return p.bits[static_cast<std::size_t>(y) * p.stride + x]; }

// Blue, green, red.
std::array<BYTE, 3> colour_at(const PagePicture& p, LONG x, LONG y) {
  const BYTE* px = &p.bits[static_cast<std::size_t>(y) * p.stride + 3 * static_cast<std::size_t>(x)];
  return {px[0], px[1], px[2]};
}

TEST(PdfDocument, CountsAndSizesThePages) {
  PdfDocument doc;
  std::string error;
  ASSERT_TRUE(doc.open(kTwoPages, &error)) << error;
  EXPECT_EQ(doc.page_count(), 2);
  double w = 0, h = 0;
  ASSERT_TRUE(doc.page_size(0, &w, &h));
  EXPECT_DOUBLE_EQ(w, 72);
  EXPECT_DOUBLE_EQ(h, 36);
  ASSERT_TRUE(doc.page_size(1, &w, &h));
  EXPECT_DOUBLE_EQ(w, 36);
  EXPECT_DOUBLE_EQ(h, 72);
  EXPECT_FALSE(doc.page_size(2, &w, &h));
}

TEST(PdfDocument, RendersAPageInGreyAtTheAskedResolution) {
  PdfDocument doc;
  std::string error;
  ASSERT_TRUE(doc.open(kTwoPages, &error)) << error;
  PagePicture p;
  ASSERT_TRUE(doc.render_page(0, 144, 72, BMF_8BPP, &p, &error)) << error;
  EXPECT_EQ(p.format, BMF_8BPP);
  EXPECT_EQ(p.width, 144);  // 72 points at 144 dpi
  EXPECT_EQ(p.height, 36);
  EXPECT_EQ(p.dpi_x, 144);
  EXPECT_EQ(p.palette.size(), 256u);
  EXPECT_EQ(grey_at(p, 10, 10), 0);     // left half black
  EXPECT_EQ(grey_at(p, 130, 10), 255);  // right half white
}

TEST(PdfDocument, RendersAPageInColour) {
  PdfDocument doc;
  std::string error;
  ASSERT_TRUE(doc.open(kTwoPages, &error)) << error;
  PagePicture p;
  ASSERT_TRUE(doc.render_page(1, 144, 144, BMF_24BPP, &p, &error)) << error;
  EXPECT_EQ(p.format, BMF_24BPP);
  EXPECT_EQ(p.width, 72);
  EXPECT_EQ(p.height, 144);
  EXPECT_EQ(p.stride % 4, 0);
  EXPECT_EQ(colour_at(p, 10, 10), (std::array<BYTE, 3>{0, 0, 255}));       // in the red square
  EXPECT_EQ(colour_at(p, 60, 100), (std::array<BYTE, 3>{255, 255, 255}));  // outside it
}

TEST(PdfDocument, RendersEachPageInTheFormatItNeeds) {
  PdfDocument doc;
  std::string error;
  ASSERT_TRUE(doc.open(kTwoPages, &error)) << error;
  PagePicture grey, colour;
  ASSERT_TRUE(doc.render_page_as_drawn(0, 144, 72, &grey, &error)) << error;
  EXPECT_EQ(grey.format, BMF_8BPP);
  EXPECT_EQ(grey.width, 144);
  EXPECT_EQ(grey.palette.size(), 256u);
  EXPECT_EQ(grey_at(grey, 10, 10), 0);
  EXPECT_EQ(grey_at(grey, 130, 10), 255);
  // The grey rows are the ones the grey rendering gives.
  PagePicture direct;
  ASSERT_TRUE(doc.render_page(0, 144, 72, BMF_8BPP, &direct, &error)) << error;
  EXPECT_EQ(grey.bits, direct.bits);
  ASSERT_TRUE(doc.render_page_as_drawn(1, 144, 144, &colour, &error)) << error;
  EXPECT_EQ(colour.format, BMF_24BPP);
  EXPECT_EQ(colour_at(colour, 10, 10), (std::array<BYTE, 3>{0, 0, 255}));
  EXPECT_FALSE(doc.render_page_as_drawn(2, 144, 144, &colour, &error));
}

TEST(PdfDocument, ErrorsNameTheFileOrPage) {
  std::string error;
  {
    PdfDocument doc;
    EXPECT_FALSE(doc.open("/nonexistent/file.pdf", &error));
    EXPECT_NE(error.find("/nonexistent/file.pdf"), std::string::npos) << error;
    EXPECT_EQ(doc.page_count(), 0);
  }
  {
    const std::string path = ::testing::TempDir() + "not-a.pdf";
    std::ofstream(path) << "this is not a PDF document\n";
    PdfDocument doc;
    EXPECT_FALSE(doc.open(path, &error));
    EXPECT_NE(error.find(path + ": cannot open as a PDF document ("), std::string::npos) << error;
  }
  PdfDocument doc;
  ASSERT_TRUE(doc.open(kTwoPages, &error)) << error;
  PagePicture p;
  EXPECT_FALSE(doc.render_page(2, 72, 72, BMF_8BPP, &p, &error));
  EXPECT_NE(error.find("no page 3 (the document has 2)"), std::string::npos) << error;
  EXPECT_FALSE(doc.render_page(0, 72, 72, BMF_1BPP, &p, &error));
  EXPECT_FALSE(doc.render_page(0, 100000, 100000, BMF_24BPP, &p, &error));
  EXPECT_NE(error.find("larger than the picture limit"), std::string::npos) << error;
}

}  // namespace
