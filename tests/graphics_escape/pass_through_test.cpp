// PASSTHROUGH: the application's bytes reach the printer unchanged, and the
// driver states its cursor, font and language again before it goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/ddi.h"
#include "escape/escape_codes.h"
#include "job_fixture.h"
#include "kernel/errors.h"
#include "output/output_stream.h"

namespace {

constexpr DWORD kJunkError = 0xDEAD;

std::vector<BYTE> block(WORD count, const std::string& bytes) {
  std::vector<BYTE> b{static_cast<BYTE>(count & 0xFF), static_cast<BYTE>(count >> 8)};
  b.insert(b.end(), bytes.begin(), bytes.end());
  return b;
}

class PassThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    pdev_ = f_.enable();
    ASSERT_NE(pdev_, nullptr);
    DWORD job = f_.start_job();
    ASSERT_TRUE(DrvStartDoc(f_.so(), const_cast<LPWSTR>(u"raw"), job));
  }
  ULONG pass(std::vector<BYTE> b, ULONG size) { return DrvEscape(f_.so(), ESC_PASSTHROUGH, size, b.data(), 0, nullptr); }

  JobFixture f_{"KL1200"};
  DriverPdev* pdev_ = nullptr;
};

// The count must fit in what the call gives: 5 bytes hold a count and 3.
TEST_F(PassThrough, CountMustFitTheInput) {
  struct Case {
    std::vector<BYTE> in;
    ULONG size;
    ULONG result;
  } cases[] = {
      {block(4, "abc"), 5, kEscapeFailed},
      {block(3, "abc"), 5, 3},
      {block(0, ""), 2, 0},
      {block(0, ""), 1, kEscapeFailed},
      {block(0xFFFF, "abc"), 5, kEscapeFailed},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SetLastError(kJunkError);
    EXPECT_EQ(pass(cases[i].in, cases[i].size), cases[i].result) << "case " << i;
    if (cases[i].result == kEscapeFailed) {
      EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "case " << i;
    }
  }
  SetLastError(kJunkError);
  EXPECT_EQ(DrvEscape(f_.so(), ESC_PASSTHROUGH, 8, nullptr, 0, nullptr), kEscapeFailed);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(f_.finish_job(), "abc");
}

// The bytes go out in the printer's current language, at once; the next
// write of the driver's own names its language, and the cursor, the
// compression mode and the font are no longer taken as known.
TEST_F(PassThrough, DriverRestatesItsContextAfterwards) {
  pdev_->out.outputEnabled = 1;
  ASSERT_TRUE(output_write_hpgl(pdev_, "SP1;", 4));
  pdev_->raster.cursorX = 300;
  pdev_->raster.cursorY = 400;
  pdev_->raster.lastMode = 2;
  pdev_->cachedFontId = 7;
  EXPECT_EQ(pass(block(5, "\x1b" "E*xy"), 7), 5u);
  EXPECT_EQ(pdev_->raster.cursorX, -1);
  EXPECT_EQ(pdev_->raster.cursorY, -1);
  EXPECT_EQ(pdev_->raster.lastMode, -1);
  EXPECT_EQ(pdev_->cachedFontId, -1);
  ASSERT_TRUE(output_write_hpgl(pdev_, "PU;", 3));
  ASSERT_TRUE(output_write_string(pdev_, "\x1b*p0X"));
  ASSERT_TRUE(output_flush(pdev_));
  EXPECT_EQ(f_.finish_job(), "\x1b%0BSP1;\x1b" "E*xy\x1b%0BPU;\x1b%0A\x1b*p0X");
}

// After a failed write the job sends nothing more, yet the application is
// told its bytes went.
TEST_F(PassThrough, AfterAWriteErrorReportsSuccessWithoutSending) {
  pdev_->jobFlags |= JOB_WRITE_ERROR;
  EXPECT_EQ(pass(block(3, "abc"), 5), 3u);
  EXPECT_EQ(f_.finish_job(), "");
}

// The output switch is left as it was found.
TEST_F(PassThrough, LeavesTheOutputSwitchAsFound) {
  for (BYTE enabled : {BYTE{0}, BYTE{1}}) {
    pdev_->out.outputEnabled = enabled;
    EXPECT_EQ(pass(block(1, "z"), 3), 1u);
    EXPECT_EQ(pdev_->out.outputEnabled, enabled);
  }
  EXPECT_EQ(f_.finish_job(), "zz");
}

}  // namespace
