// The output stream against a spooler job: buffering and direct sends, the
// context switch, the targets, the sticky write error and the white-text
// overlay.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/fault.h"
#include "kernel/files.h"
#include "kernel/handles.h"
#include "output/output_stream.h"
#include "output/white_text_overlay.h"
#include "spool_job.h"

namespace {

std::string pattern(std::size_t n, char first) {
  std::string s(n, 0);
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
  return s;
}

BOOL put(DriverPdev* pdev, const std::string& s) {
  return output_write(pdev, s.data(), static_cast<DWORD>(s.size()));
}

std::string buffered(const DriverPdev* pdev) {
  return std::string(reinterpret_cast<const char*>(pdev->out.buffer), pdev->out.used);
}

// Short writes gather in the buffer; a write that does not fit beside what
// is buffered flushes it, sends 4096-byte pieces while more than 1024 bytes
// remain and buffers the rest.
TEST(OutputStream, GathersSmallWritesAndSendsLongOnesDirectly) {
  struct Case {
    std::size_t prefill, length, left;
  } cases[] = {
      {0, 4096, 4096},   // fits whole: copied, nothing sent
      {10, 5000, 904},   // 10 flushed, 4096 sent, 904 buffered
      {100, 4000, 0},    // 100 flushed, 4000 sent in one piece
      {0, 9000, 808},    // two pieces of 4096, 808 buffered
      {4000, 1000, 1000},
      {3000, 1096, 4096},
  };
  for (const Case& c : cases) {
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    std::string a = pattern(c.prefill, 'a'), b = pattern(c.length, 'A');
    ASSERT_TRUE(put(pdev, a));
    ASSERT_TRUE(put(pdev, b));
    EXPECT_EQ(pdev->out.used, c.left) << c.prefill << "+" << c.length;
    std::string all = a + b;
    EXPECT_EQ(buffered(pdev), all.substr(all.size() - c.left)) << c.prefill << "+" << c.length;
    EXPECT_EQ(pdev->out.cursor, pdev->out.buffer + pdev->out.used);
    ASSERT_TRUE(output_flush(pdev));
    EXPECT_EQ(job.finish(), all) << c.prefill << "+" << c.length;
  }
}

// Proof that the middle of a long write is its own WritePrinter call: the
// buffered 10 bytes go out first, then the 4096-byte piece comes back short.
TEST(OutputStream, ShortDirectSendFailsTheWrite) {
  SpoolJob job;
  DriverPdev* pdev = job.pdev();
  ASSERT_TRUE(put(pdev, pattern(10, 'a')));
  KlFaultArm(KlFault::SpoolerWriteShort, 1);
  EXPECT_FALSE(put(pdev, pattern(5000, 'A')));
  EXPECT_TRUE(pdev->jobFlags & JOB_WRITE_ERROR);
  std::string out = job.finish();
  EXPECT_EQ(out, pattern(10, 'a') + pattern(2048, 'A'));
}

TEST(OutputStream, SwitchesContextOnlyWhenItChanges) {
  SpoolJob job;
  DriverPdev* pdev = job.pdev();
  ASSERT_TRUE(output_write_hpgl(pdev, "abc", 3));
  ASSERT_TRUE(output_write_hpgl(pdev, "de", 2));
  EXPECT_EQ(pdev->out.wantedContext, CONTEXT_PCL);
  ASSERT_TRUE(output_write(pdev, "12345", 5));
  ASSERT_TRUE(output_write(pdev, "6", 1));
  ASSERT_TRUE(output_flush(pdev));
  EXPECT_EQ(job.finish(), "\x1b%0Babcde\x1b%0A123456");
}

// A pending switch has its own 4 bytes beyond the capacity; a longer write
// gets the switch in front of its first piece, never after it.
TEST(OutputStream, ContextSwitchPrecedesEveryByteOfALongWrite) {
  {
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    std::string b = pattern(4096, 'A');
    ASSERT_TRUE(output_write_hpgl(pdev, b.data(), 4096));
    EXPECT_EQ(pdev->out.used, 4100u);
    EXPECT_EQ(buffered(pdev), "\x1b%0B" + b);
    ASSERT_TRUE(output_flush(pdev));
    EXPECT_EQ(job.finish(), "\x1b%0B" + b);
  }
  {
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    ASSERT_TRUE(put(pdev, "pcl"));
    std::string b = pattern(5000, 'A');
    ASSERT_TRUE(output_write_hpgl(pdev, b.data(), 5000));
    EXPECT_EQ(pdev->out.used, 904u);
    ASSERT_TRUE(output_flush(pdev));
    EXPECT_EQ(job.finish(), "pcl\x1b%0B" + b);
  }
}

// After a failed or short WritePrinter every write fails and nothing more
// reaches the spooler, flush or not.
TEST(OutputStream, WriteErrorIsSticky) {
  for (KlFault fault : {KlFault::SpoolerWrite, KlFault::SpoolerWriteShort}) {
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    ASSERT_TRUE(put(pdev, "first"));
    ASSERT_TRUE(output_flush(pdev));
    ASSERT_TRUE(put(pdev, "second"));
    KlFaultArm(fault, 0);
    EXPECT_FALSE(output_flush(pdev));
    EXPECT_EQ(pdev->out.used, 0u);
    KlFaultDisarmAll();
    EXPECT_TRUE(pdev->jobFlags & JOB_WRITE_ERROR);
    EXPECT_FALSE(put(pdev, "x"));
    EXPECT_FALSE(put(pdev, pattern(6000, 'A')));
    EXPECT_TRUE(output_flush(pdev));
    std::string out = job.finish();
    EXPECT_EQ(out, fault == KlFault::SpoolerWrite ? "first" : "firstsec")
        << static_cast<int>(fault);
  }
}

TEST(OutputStream, TargetsAndOutputSwitch) {
  {  // no target, or output disabled: nothing sent, every write succeeds
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    pdev->out.target = OUTPUT_TARGET_NONE;
    EXPECT_TRUE(put(pdev, pattern(9000, 'a')));
    EXPECT_TRUE(output_flush(pdev));
    pdev->out.target = OUTPUT_TARGET_SPOOLER;
    pdev->out.outputEnabled = 0;
    EXPECT_TRUE(put(pdev, pattern(9000, 'a')));
    EXPECT_TRUE(output_flush(pdev));
    EXPECT_EQ(pdev->jobFlags, 0u);
    EXPECT_EQ(job.finish(), "");
  }
  {  // the temp file alone: without a file the write fails as a file write does
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    pdev->out.target = OUTPUT_TARGET_FILE;
    EXPECT_TRUE(put(pdev, "abc"));
    EXPECT_FALSE(output_flush(pdev));
    EXPECT_TRUE(pdev->jobFlags & JOB_WRITE_ERROR);
    EXPECT_EQ(job.finish(), "");
  }
  {  // both without a file: the copies could not be made, so the job fails
    SpoolJob job;
    DriverPdev* pdev = job.pdev();
    pdev->out.target = OUTPUT_TARGET_BOTH;
    pdev->spool.spoolToFile = 1;
    EXPECT_TRUE(put(pdev, "abc"));
    EXPECT_FALSE(output_flush(pdev));
    EXPECT_EQ(pdev->spool.spoolToFile, 0u);
    EXPECT_TRUE(pdev->jobFlags & JOB_WRITE_ERROR);
    EXPECT_FALSE(put(pdev, "def"));
    EXPECT_EQ(job.finish(), "abc");
  }
}

// A temp file beside the spooler: both get every byte; a failed or short
// file write deletes the file and fails the job, whichever the target.
TEST(OutputStream, TempFileTarget) {
  for (BYTE target : {OUTPUT_TARGET_FILE, OUTPUT_TARGET_BOTH}) {
    for (bool fileFails : {false, true}) {
      SCOPED_TRACE(std::to_string(target) + (fileFails ? " failing" : ""));
      SpoolJob job;
      DriverPdev* pdev = job.pdev();
      const WCHAR name[] = u"C:\\spool.tmp";
      HANDLE made = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(made, INVALID_HANDLE_VALUE);
      CloseHandle(made);
      std::memcpy(pdev->spool.tempFileName, name, sizeof name);
      pdev->spool.tempFileExists = 1;  // an open chunk: bytes are appended as they come
      pdev->spool.spoolToFile = 1;
      pdev->out.target = target;
      std::string body = pattern(6000, 'a');
      if (fileFails) KlFaultArm(KlFault::FileWriteShort, 0);
      BOOL wrote = put(pdev, body);
      BOOL flushed = output_flush(pdev);
      KlFaultDisarmAll();
      const bool fileOnly = target == OUTPUT_TARGET_FILE;
      EXPECT_EQ(wrote && flushed, !fileFails);
      EXPECT_EQ((pdev->jobFlags & JOB_WRITE_ERROR) != 0, fileFails);
      if (fileFails) {
        EXPECT_EQ(pdev->spool.tempFileExists, 0u);
        EXPECT_EQ(pdev->spool.spoolToFile, 0u);
        EXPECT_EQ(pdev->spool.writeFailed, 1u);
        EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES);
      }
      std::string spooled = job.finish();
      if (!fileFails) {
        EXPECT_EQ(spooled, fileOnly ? "" : body);
        std::string kept(body.size(), 0);
        HANDLE f = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(f, kept.data(), static_cast<DWORD>(kept.size()), &got, nullptr));
        CloseHandle(f);
        EXPECT_EQ(kept, body);
      }
    }
  }
}

struct OverlayJob : SpoolJob {
  OverlayJob() {
    pdev()->out.overlay = overlay_create();
    pdev()->out.divert = 1;
  }
  ~OverlayJob() { overlay_free(pdev()->out.overlay); }
};

TEST(WhiteTextOverlay, DivertedWritesGrowTheOverlayInSteps) {
  OverlayJob job;
  DriverPdev* pdev = job.pdev();
  ASSERT_NE(pdev->out.overlay, nullptr);
  EXPECT_EQ(pdev->out.overlay->capacity, 2048u);
  EXPECT_EQ(pdev->out.overlay->textState[3], -1);
  pdev->out.overlay->textState[0] = 7;

  std::string text = pattern(2000, 'a') + pattern(100, 'A') + pattern(5000, '0');
  ASSERT_TRUE(put(pdev, text.substr(0, 2000)));
  EXPECT_EQ(pdev->out.overlay->capacity, 2048u);
  ASSERT_TRUE(put(pdev, text.substr(2000, 100)));   // 2100: one step
  EXPECT_EQ(pdev->out.overlay->capacity, 4096u);
  ASSERT_TRUE(put(pdev, text.substr(2100)));        // 7100: two steps
  EXPECT_EQ(pdev->out.overlay->capacity, 8192u);
  EXPECT_TRUE(output_write_hpgl(pdev, "PD;", 3));   // HP-GL/2 is dropped
  WhiteTextOverlay* overlay = pdev->out.overlay;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(overlay->data), overlay->used), text);
  EXPECT_EQ(overlay->textState[0], 7);

  KlFaultArm(KlFault::Memory, 0);  // cannot grow: the bytes are dropped
  EXPECT_TRUE(put(pdev, pattern(2000, 'z')));
  KlFaultDisarmAll();
  EXPECT_EQ(pdev->out.overlay->used, text.size());

  pdev->textCounters[0] = 3;
  pdev->cachedFontId = 12;
  overlay_reset(pdev, false);
  EXPECT_EQ(pdev->out.overlay->used, 0u);
  EXPECT_EQ(pdev->out.overlay->textState[0], 0);
  EXPECT_EQ(pdev->cachedFontId, 12);
  overlay_reset(pdev, true);
  EXPECT_EQ(pdev->textCounters[0], 0u);
  EXPECT_EQ(pdev->cachedFontId, -1);

  pdev->out.divert = 0;
  EXPECT_EQ(pdev->out.used, 0u);
  ASSERT_TRUE(put(pdev, "raster"));
  ASSERT_TRUE(output_flush(pdev));
  EXPECT_EQ(job.finish(), "raster");
}

}  // namespace
