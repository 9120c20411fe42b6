// Where the driver's transfers send a drawing: pictures halftoned with the
// document's colour adjustment onto the one-bit band, the engine's own
// copy onto the grey band, and the refusals.
#include <gtest/gtest.h>

#include "driver_dc.h"
#include "engine/eng_blt.h"
#include "entry/ddi.h"
#include "kernel/errors.h"
#include "pdev/halftone_record.h"
#include "transfer_test_support.h"

namespace {

using engine_test::pixel;

// Five grey levels in rising order, so each 32 x 32 area should come out whiter than the one to
// its left.
constexpr BYTE kLevels[] = {0, 64, 128, 192, 255};
constexpr LONG kArea = 32;

// Five 32 x 32 areas of the levels side by side.
void draw_levels(Bitmap& src) {
  for (LONG i = 0; i < 5; ++i) src.fill(i * kArea, 0, (i + 1) * kArea, kArea, kLevels[i]);
}

// Counts white pixels in each area and wants about level * 1024 / 255 of them (level 128: 514,
// within 48), each count above the previous one; starting from -1 lets the level-0 area have no
// white at all.
void expect_ink_follows_levels(const SURFOBJ* band) {
  int previous = -1;
  for (LONG i = 0; i < 5; ++i) {
    const int white = white_in(band, i * kArea, 0, (i + 1) * kArea, kArea);
    EXPECT_NEAR(white, kLevels[i] * kArea * kArea / 255, 48) << "level " << int(kLevels[i]);
    EXPECT_GT(white, previous) << "level " << int(kLevels[i]);
    previous = white;
  }
}

// Unit gammas (10000), reference black 0 and white 10000 with nothing else adjusted, so
// CA_NEGATIVE is the only change it makes.
COLORADJUSTMENT negative() {
  return COLORADJUSTMENT{sizeof(COLORADJUSTMENT), CA_NEGATIVE, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
}

TEST(TransferRouting, PicturesOnTheOneBitBandAreHalftoned) {
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable(), nullptr);
  SURFOBJ* band = dc.so();
  ASSERT_EQ(band->iBitmapFormat, BMF_1BPP);
  Bitmap src(5 * kArea, kArea, BMF_8BPP);
  draw_levels(src);
  RECTL to{0, 0, 5 * kArea, kArea};
  POINTL from{0, 0};
  // An eight-bit source onto the one-bit band can only arrive as a halftone of its levels.
  ASSERT_TRUE(DrvCopyBits(band, src.so, nullptr, nullptr, &to, &from));
  expect_ink_follows_levels(band);

  // Resetting the band to white lets each transfer's ink be counted on its own, not on top of the
  // previous one.
  fill_bytes(band, 0xFF);
  ASSERT_TRUE(DrvBitBlt(band, src.so, nullptr, nullptr, nullptr, &to, &from, nullptr, nullptr, nullptr,
                        ROP4_SRCCOPY));
  expect_ink_follows_levels(band);

  // Twice the size through DrvStretchBlt, whatever mode GDI asks for.
  fill_bytes(band, 0xFF);
  // The source is half size in both directions and drawn into the full `to` rectangle, so each
  // source pixel becomes 2 x 2 band pixels.
  Bitmap half(5 * kArea / 2, kArea / 2, BMF_8BPP);
  for (LONG i = 0; i < 5; ++i) half.fill(i * kArea / 2, 0, (i + 1) * kArea / 2, kArea / 2, kLevels[i]);
  RECTL small{0, 0, 5 * kArea / 2, kArea / 2};
  POINTL zero{0, 0};
  ASSERT_TRUE(DrvStretchBlt(band, half.so, nullptr, nullptr, nullptr, nullptr, &zero, &to, &small, nullptr,
                            COLORONCOLOR));
  expect_ink_follows_levels(band);
}

// Black and white pictures halftone to themselves, pixel for pixel.
TEST(TransferRouting, OneBitPicturesArriveUnchanged) {
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable(), nullptr);
  SURFOBJ* band = dc.so();
  Bitmap src(40, 8, BMF_1BPP);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 40; ++x) engine_test::set_pixel(src.so, x, y, (x * 7 + y * 3) % 5 < 2);
  // Offset by (3, 2) so the check also shows the copy lands at the destination rectangle, not at
  // the band's origin.
  RECTL to{3, 2, 43, 10};
  POINTL from{0, 0};
  ASSERT_TRUE(DrvCopyBits(band, src.so, nullptr, nullptr, &to, &from));
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 40; ++x) ASSERT_EQ(pixel(band, x + 3, y + 2), pixel(src.so, x, y)) << x << "," << y;
}

TEST(TransferRouting, TheDocumentsColourAdjustmentApplies) {
  DriverDc dc("KL600D");
  // The negative adjustment goes into the document's private settings, not into any call's
  // arguments.
  DriverPdev* pdev = dc.enable([](DriverDevmode& s) { s.priv.colorAdjustment = negative(); });
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* band = dc.so();
  Bitmap black(16, 16, BMF_8BPP);  // all 0
  RECTL to{0, 0, 16, 16};
  POINTL from{0, 0};
  // Starting from black means every white pixel after the copy was written by it: a black source
  // made negative is white, all 16 * 16 = 256 pixels.
  fill_bytes(band, 0x00);
  ASSERT_TRUE(DrvCopyBits(band, black.so, nullptr, nullptr, &to, &from));
  EXPECT_EQ(white_in(band, 0, 0, 16, 16), 256);
  fill_bytes(band, 0x00);
  COLORADJUSTMENT plain{sizeof(COLORADJUSTMENT), 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  // GDI passes its own plain adjustment with HALFTONE, yet the result is still all white, so the
  // document's negative wins.
  ASSERT_TRUE(DrvStretchBlt(band, black.so, nullptr, nullptr, nullptr, &plain, &from, &to, &to, nullptr,
                            HALFTONE));
  EXPECT_EQ(white_in(band, 0, 0, 16, 16), 256);  // GDI's adjustment is replaced
}

// 0xCCAA takes the source where the mask is 0 and keeps the target where
// it is 1.
TEST(TransferRouting, MaskedCopiesDrawWhereTheMaskIsZero) {
  DriverDc dc("KL600D");
  ASSERT_NE(dc.enable(), nullptr);
  SURFOBJ* band = dc.so();
  Bitmap black(32, 32, BMF_8BPP);
  Bitmap mask(48, 32, BMF_1BPP);
  mask.fill(16, 0, 32, 32, 1);  // read from (16, 0): left half 1, right half 0
  RECTL to{0, 0, 32, 32};
  POINTL from{0, 0};
  POINTL maskAt{16, 0};
  // The ROP's high byte 0xCC copies the source and the low byte 0xAA keeps the target, so the left
  // half stays white and the right half takes the black source.
  ASSERT_TRUE(DrvBitBlt(band, black.so, mask.so, nullptr, nullptr, &to, &from, &maskAt, nullptr, nullptr,
                        0xCCAA));
  EXPECT_EQ(white_in(band, 0, 0, 16, 32), 16 * 32);
  EXPECT_EQ(white_in(band, 16, 0, 32, 32), 0);
}

// On the grey band, and with bottom-up bands, DrvCopyBits is the engine's
// copy: the bytes arrive as they are.
TEST(TransferRouting, OtherTargetsGetTheEnginesCopy) {
  DriverDc dc("KL600D");
  // Enabling with `automatic` gives an eight-bit band, as the next assertion requires.
  DriverPdev* pdev = dc.enable(automatic);
  ASSERT_NE(pdev, nullptr);
  SURFOBJ* grey = dc.so();
  ASSERT_EQ(grey->iBitmapFormat, BMF_8BPP);
  Bitmap src(5 * kArea, kArea, BMF_8BPP);
  draw_levels(src);
  RECTL to{0, 0, 5 * kArea, kArea};
  POINTL from{0, 0};
  ASSERT_TRUE(DrvCopyBits(grey, src.so, nullptr, nullptr, &to, &from));
  // Sampling inside each area at (3, 5): the level bytes must arrive as they are, with no
  // halftoning.
  for (LONG i = 0; i < 5; ++i) EXPECT_EQ(pixel(grey, i * kArea + 3, 5), kLevels[i]);

  // Enabling again with default settings gives a one-bit band; the bottom-up flag is set on it
  // after enabling.
  DriverPdev* mono = dc.enable();
  ASSERT_NE(mono, nullptr);
  mono->settings.priv.privFlags |= PRIV_BANDS_BOTTOM_UP;
  Bitmap bits(16, 1, BMF_1BPP);
  engine_test::row_of(bits.so, 0)[0] = 0x5A;
  engine_test::row_of(bits.so, 0)[1] = 0xC3;
  RECTL row{0, 0, 16, 1};
  // The band is white first, so the bytes read back can only be the ones the copy wrote.
  fill_bytes(dc.so(), 0xFF);
  ASSERT_TRUE(DrvCopyBits(dc.so(), bits.so, nullptr, nullptr, &row, &from));
  EXPECT_EQ(engine_test::row_of(dc.so(), 0)[0], 0x5A);
  EXPECT_EQ(engine_test::row_of(dc.so(), 0)[1], 0xC3);
}

TEST(TransferRouting, RefusedForForeignTargetsFailedOutputAndNoHalftoneRecord) {
  DriverDc dc("KL600D");
  DriverPdev* pdev = dc.enable();
  ASSERT_NE(pdev, nullptr);
  Bitmap src(8, 8, BMF_8BPP);
  // A one-bit bitmap of the band's own format, yet not the driver's surface, so the transfers must
  // refuse it.
  Bitmap foreign(8, 8, BMF_1BPP);
  RECTL to{0, 0, 8, 8};
  POINTL from{0, 0};
  // Setting a junk error first shows the refusal itself set ERROR_INVALID_PARAMETER rather than
  // leaving an older code.
  SetLastError(engine_test::kJunkError);
  EXPECT_FALSE(DrvCopyBits(foreign.so, src.so, nullptr, nullptr, &to, &from));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(engine_test::kJunkError);
  EXPECT_FALSE(DrvStretchBlt(foreign.so, src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &to,
                             nullptr, HALFTONE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // While the job carries a write error every transfer fails; the flag is cleared again so the
  // checks that follow see a normal job.
  pdev->jobFlags |= JOB_WRITE_ERROR;
  EXPECT_FALSE(DrvBitBlt(dc.so(), src.so, nullptr, nullptr, nullptr, &to, &from, nullptr, nullptr, nullptr,
                         ROP4_SRCCOPY));
  EXPECT_FALSE(DrvCopyBits(dc.so(), src.so, nullptr, nullptr, &to, &from));
  EXPECT_FALSE(DrvStretchBlt(dc.so(), src.so, nullptr, nullptr, nullptr, nullptr, nullptr, &to, &to, nullptr,
                             HALFTONE));
  pdev->jobFlags &= ~JOB_WRITE_ERROR;

  // The record is put back afterwards, and the last copy succeeding shows the failures came only
  // from its absence.
  HalftoneRecord* record = pdev->halftone;
  ASSERT_NE(record, nullptr);
  EXPECT_NE(record->workBuffer, nullptr);  // method 2 keeps one with the surface
  pdev->halftone = nullptr;
  EXPECT_FALSE(DrvBitBlt(dc.so(), src.so, nullptr, nullptr, nullptr, &to, &from, nullptr, nullptr, nullptr,
                         ROP4_SRCCOPY));
  EXPECT_FALSE(DrvCopyBits(dc.so(), src.so, nullptr, nullptr, &to, &from));
  pdev->halftone = record;
  EXPECT_TRUE(DrvCopyBits(dc.so(), src.so, nullptr, nullptr, &to, &from));
}

}  // namespace
