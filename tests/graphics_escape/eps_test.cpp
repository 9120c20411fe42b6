// ENCAPSULATED_POSTSCRIPT: the bounding box, the placement matrix, and the
// EPS sent between language switches only to a printer that has
// PostScript; every refusal sends nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/model/model_layout.h"
#include "engine/clip_control.h"
#include "entry/ddi.h"
#include "escape/bounding_box.h"
#include "escape/escape_codes.h"
#include "job_fixture.h"
#include "kernel/errors.h"

namespace {

// Seeded into the last error before each refusal, so a call that sets no error can be told from
// one that does.
constexpr DWORD kJunkError = 0xDEAD;
// The tests install this as the model's way into PostScript; the expected output shows it sent
// after the universal exit sequence ESC %-12345X.
const char kToPostScript[] = "@PJL ENTER LANGUAGE=POSTSCRIPT\n";

TEST(BoundingBox, FindsTheFirstUsableComment) {
  struct Case {
    const char* text;
    bool found;
    BoundingBox box;
  } cases[] = {
      {"%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n", true, {0, 0, 100, 100}},
      {"%%BoundingBox: (atend)\nx\n%%BoundingBox: 0 0 612 792\n", true, {0, 0, 612, 792}},
      {"%%BoundingBox:\t-1.5 .25\t10.1234567 20.\n", true, {-1.5, 0.25, 10.12345, 20}},
      {"%%BoundingBox:1 2 3 4", true, {1, 2, 3, 4}},
      {"%%BoundingBox: 0 0 100", false, {}},
      {"%%BoundingBox: 0 0 100 -", false, {}},
      {"%%BoundingBox: 0 0 1OO 100", false, {}},
      {"%%Bounding", false, {}},
      {"", false, {}},
      {"no comment at all", false, {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each box starts at -9, so a parse that reports success without writing a field is caught.
    BoundingBox box{-9, -9, -9, -9};
    const bool found = find_bounding_box(cases[i].text, std::strlen(cases[i].text), &box);
    EXPECT_EQ(found, cases[i].found) << "case " << i;
    // Fields are compared only when both the expected and the actual result say found; a mismatch
    // in found has already failed above.
    if (!found || !cases[i].found) continue;
    EXPECT_NEAR(box.llx, cases[i].box.llx, 1e-9) << "case " << i;
    EXPECT_NEAR(box.lly, cases[i].box.lly, 1e-9) << "case " << i;
    EXPECT_NEAR(box.urx, cases[i].box.urx, 1e-9) << "case " << i;
    EXPECT_NEAR(box.ury, cases[i].box.ury, 1e-9) << "case " << i;
  }
}

// The comment must lie wholly within the text it is given.
TEST(BoundingBox, ReadsNothingBeyondItsText) {
  const std::string text = "%%BoundingBox: 0 0 100 100";
  BoundingBox box{};
  // Cut four bytes short, the text ends "0 0 100", three numbers, so no box is found.
  EXPECT_FALSE(find_bounding_box(text.data(), text.size() - 4, &box));
  // Cut two bytes short, the text ends "100 1", so the last number reads as 1, not 100: the parser
  // stops at the given length.
  EXPECT_TRUE(find_bounding_box(text.data(), text.size() - 2, &box));
  EXPECT_EQ(box.urx, 100);
  EXPECT_EQ(box.ury, 1);
}

TEST(BoundingBox, Matrix) {
  // The box 0 0 100 100 onto p0 (0, 0), p1 (100, 0), p2 (0, 100) pixels:
  // a = 100 / 100, d = 100 / (0 - 100), ty = -(100 × -1).
  LONG m[6];
  ASSERT_TRUE(eps_matrix({0, 0, 100, 100}, {0, 0, 100, 0, 0, 100}, m));
  // Matrix entries are 24.8 fixed point, with 1.0 as 256: a = 256, d = -256 and ty = 100 × 256 =
  // 25600.
  const LONG expected[6] = {256, 0, 0, -256, 0, 100 * 256};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], expected[i]) << i;
  // Half size, moved to (50, 30): a = 0.5, d = -0.5, tx = 50 - 10 × 0.5,
  // ty = 30 + 110 × 0.5.
  ASSERT_TRUE(eps_matrix({10, 10, 110, 110}, {50, 30, 100, 30, 50, 80}, m));
  // 0.5 becomes 128, tx 45 becomes 11520 and ty 85 becomes 21760.
  const LONG half[6] = {128, 0, 0, -128, 45 * 256, 85 * 256};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m[i], half[i]) << i;
  // No width, no height, or numbers beyond 24.8: refused, never divided.
  EXPECT_FALSE(eps_matrix({5, 0, 5, 100}, {0, 0, 100, 0, 0, 100}, m));
  EXPECT_FALSE(eps_matrix({0, 7, 100, 7}, {0, 0, 100, 0, 0, 100}, m));
  // A width of 1e-6 scales 100 pixels by 1e8, beyond what 24.8 holds, so the matrix is refused.
  EXPECT_FALSE(eps_matrix({0, 0, 1e-6, 100}, {0, 0, 100, 0, 0, 100}, m));
  // A destination point of 1e30 is refused in the same way.
  EXPECT_FALSE(eps_matrix({0, 0, 100, 100}, {0, 0, 1e30f, 0, 0, 100}, m));
}

// Builds the escape input: a 4-byte total size, the 4-byte language level, six LONG points p0, p1
// and p2 in bytes 8 to 31, then the EPS text from byte 32; by default p1 is (1600, 0) and p2 is
// (0, 1600).
std::vector<BYTE> eps_block(DWORD level, const std::string& text, LONG p1x = 1600, LONG p2y = 1600) {
  std::vector<BYTE> b(32 + text.size());
  const DWORD total = static_cast<DWORD>(b.size());
  const LONG points[6] = {0, 0, p1x, 0, 0, p2y};
  std::memcpy(b.data(), &total, 4);
  std::memcpy(b.data() + 4, &level, 4);
  std::memcpy(b.data() + 8, points, sizeof points);
  std::memcpy(b.data() + 32, text.data(), text.size());
  return b;
}

// A minimal EPS with a 0 0 100 100 box; the placement test expects it copied verbatim into the
// output.
const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n0 0 moveto 100 100 lineto stroke\n";

class Eps : public ::testing::Test {
 protected:
  // Banding is turned off and a document started before each test, so draw and query run inside an
  // open job.
  void SetUp() override {
    pdev_ = f_.enable([](DriverDevmode& s) { s.priv.bandingMode = 0; });
    ASSERT_NE(pdev_, nullptr);
    DWORD job = f_.start_job();
    ASSERT_TRUE(DrvStartDoc(f_.so(), const_cast<LPWSTR>(u"eps"), job));
  }
  // The model names its way into PostScript and its language level.
  void give_postscript(DWORD level) {
    // Once set, both fields keep their values for the rest of the test.
    pdev_->modelData->jclToPSInterpreter.set(kToPostScript);
    pdev_->modelData->languageLevel = level;
  }
  // A size of 0 means the block's own length; a non-zero size lets a test pass fewer bytes than
  // the block's total claims.
  ULONG draw(std::vector<BYTE> b, CLIPOBJ* clip = nullptr, ULONG size = 0) {
    return DrvDrawEscape(f_.so(), ESC_ENCAPSULATED_POSTSCRIPT, clip, nullptr,
                         size ? size : static_cast<ULONG>(b.size()), b.data());
  }
  ULONG query() {
    const WORD code = ESC_ENCAPSULATED_POSTSCRIPT;
    // The query's input is only the 2-byte escape code being asked about.
    return DrvDrawEscape(f_.so(), ESC_QUERYESCSUPPORT, nullptr, nullptr, 2, const_cast<WORD*>(&code));
  }

  JobFixture f_{"KL1200"};
  DriverPdev* pdev_ = nullptr;
};

// Every refusal comes before the first byte.
TEST_F(Eps, RefusalsSendNothing) {
  // Level 2 on a level-1 model is unsupported rather than invalid; a size of 40 is less than the
  // header plus the EPS text the total claims; an empty text leaves only the 32-byte header.
  struct Case {
    const char* what;
    bool postscript;
    DWORD modelLevel;
    std::vector<BYTE> block;
    ULONG size;
    DWORD error;
  } cases[] = {
      {"a PCL printer without PostScript", false, 1, eps_block(1, kEps), 0, ERROR_NOT_SUPPORTED},
      {"level 2 on a level-1 model", true, 1, eps_block(2, kEps), 0, ERROR_NOT_SUPPORTED},
      {"no bounding box", true, 2, eps_block(1, "%!PS\n%%BoundingBox: (atend)\n"), 0, ERROR_INVALID_PARAMETER},
      {"a box without width", true, 2, eps_block(1, "%%BoundingBox: 5 0 5 100\n"), 0, ERROR_INVALID_PARAMETER},
      {"a box without height", true, 2, eps_block(1, "%%BoundingBox: 0 9 100 9\n"), 0, ERROR_INVALID_PARAMETER},
      {"a total beyond the call", true, 2, eps_block(1, kEps), 40, ERROR_INVALID_PARAMETER},
      {"nothing after the header", true, 2, eps_block(1, ""), 0, ERROR_INVALID_PARAMETER},
  };
  // Cases run in order on one job: the first runs before any PostScript is given, and later cases
  // keep whatever the last give_postscript set.
  for (const Case& c : cases) {
    if (c.postscript) give_postscript(c.modelLevel);
    SetLastError(kJunkError);
    EXPECT_EQ(draw(c.block, nullptr, c.size), 0u) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  SetLastError(kJunkError);
  // A null input with a size of 8 is refused as well.
  EXPECT_EQ(DrvDrawEscape(f_.so(), ESC_ENCAPSULATED_POSTSCRIPT, nullptr, nullptr, 8, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The whole job's output is empty, so none of the refusals wrote a byte.
  EXPECT_EQ(f_.finish_job(), "");
}

TEST_F(Eps, OfferedOnlyToAPrinterWithPostScript) {
  // Before give_postscript the model has no PostScript, so the query answers 0.
  EXPECT_EQ(query(), 0u);
  give_postscript(2);
  EXPECT_EQ(query(), 1u);
  // Pages the device matrix does not describe.
  pdev_->landscapeSwap = 1;
  EXPECT_EQ(query(), 0u);
  pdev_->landscapeSwap = 0;
  // A landscape swap, bit 0x1 of bImageProcess and two pages per sheet each turn the answer back
  // to 0; the first two are reset, so each is tried on its own.
  pdev_->settings.priv.bImageProcess |= 0x1;
  EXPECT_EQ(query(), 0u);
  pdev_->settings.priv.bImageProcess &= ~0x1;
  pdev_->pagesPerSheet = 2;
  EXPECT_EQ(query(), 0u);
}

// Letter at 600 dpi: the imageable area's corner is 12 pt from the left and
// 780 pt up, 3072 and 199680 model units. The clip (10, 20)-(300, 400) is
// a path in device pixels; the box 0 0 100 100 goes onto 100 x 100 pixels
// at the origin.
TEST_F(Eps, PlacedBetweenLanguageSwitches) {
  give_postscript(2);
  // The bounds match the page in device pixels, 4900 by 6400, and the clip is a single rectangle.
  const RECTL bounds{0, 0, 4900, 6400}, clip{10, 20, 300, 400};
  CLIPOBJ* pco = kl_engine_create_clip(bounds, &clip);
  ASSERT_NE(pco, nullptr);
  // The default points are 1600 apart and land as 100 pixels in the expected matrix, so the
  // block's points are read in sixteenths of a pixel.
  EXPECT_EQ(draw(eps_block(2, kEps), pco), 1u);
  kl_engine_delete_clip(pco);
  const std::string out = f_.finish_job();
  const std::string expected =
      std::string("\x1b%-12345X@PJL ENTER LANGUAGE=POSTSCRIPT\n") +
      "save /showpage {} def\n"
      "[72 600 div 0 0 72 600 div neg 3072 256 div 199680 256 div] concat\n"
      "newpath\n"
      "10 20 moveto 300 20 lineto 300 400 lineto 10 400 lineto closepath\n"
      "clip newpath\n"
      "[1 0 0 -1 0 100] concat\n" +
      kEps + "\nrestore showpage\n\x1b%-12345X@PJL ENTER LANGUAGE=PCL\n\x1b&u600D\x1b*t600R\x1b&l0O";
  // Only the prefix is compared; after the EPS the job returns to PCL and restates its 600 dpi
  // settings and orientation.
  EXPECT_EQ(out.substr(0, expected.size()), expected);
}

// A region of two rectangles clips to both.
TEST_F(Eps, ComplexClipIsEachRectangle) {
  give_postscript(1);
  const RECTL rects[2] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  CLIPOBJ* pco = kl_engine_create_region_clip(rects, 2);
  ASSERT_NE(pco, nullptr);
  // Confirms the region is complex, so that the per-rectangle path is the one exercised.
  ASSERT_EQ(pco->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(draw(eps_block(1, kEps), pco), 1u);
  kl_engine_delete_clip(pco);
  const std::string out = f_.finish_job();
  // Both rectangles become subpaths of one path, followed by a single clip.
  EXPECT_NE(out.find("newpath\n0 0 moveto 10 0 lineto 10 10 lineto 0 10 lineto closepath\n"
                     "20 0 moveto 30 0 lineto 30 10 lineto 20 10 lineto closepath\nclip newpath\n"),
            std::string::npos)
      << out;
}

}  // namespace
