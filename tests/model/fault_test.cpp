// Failures injected at every memory and file operation of the loaders, by
// countdown: each run either succeeds or fails cleanly with an error.
#include <gtest/gtest.h>

#include <string>

#include "file_text.h"
#include "kernel/fault.h"
#include "model_test_util.h"
#include "temp_system_root.h"

namespace {

std::string sample_text(const char* file) { return read_file_text(sample_model_path(file)).value_or(""); }

struct Disarm {
  ~Disarm() { KlFaultDisarmAll(); }
};

TEST(ModelFaults, EveryFailedAllocationGivesACleanError) {
  const std::string text = sample_text("KL1200.KMD");
  ASSERT_FALSE(text.empty());
  Disarm disarm;
  int n = 0;
  for (;; ++n) {
    ASSERT_LT(n, 5000) << "the countdown never ran out";
    KlFaultArm(KlFault::Memory, n);
    ModelError e = ModelError::None;
    ModelPtr md(load_model_from_text(text.data(), text.size(), u"C:\\m.KMD", &e));
    KlFaultDisarmAll();
    if (md) break;
    EXPECT_TRUE(e == ModelError::OutOfMemory || e == ModelError::BadModel) << "after " << n;
  }
  EXPECT_GT(n, 2);  // the parse state, the arena and the image each allocate
}

TEST(ModelFaults, FileFailuresFallBackOrFailCleanly) {
  TempSystemRoot root;
  const std::string text = sample_text("KLHB20.KMD");
  root.write_file("drv\\m.KMD", text);
  Disarm disarm;
  // A failed .BPD write is ignored and leaves no file behind.
  for (KlFault f : {KlFault::FileWrite, KlFault::FileWriteShort}) {
    KlFaultArm(f, 0);
    ModelPtr md(load_model_for_ui(u"C:\\drv\\m.KMD", nullptr));
    KlFaultDisarmAll();
    EXPECT_TRUE(md);
    EXPECT_FALSE(root.read_file("drv\\m.BPD"));
  }
  ModelPtr(load_model_for_ui(u"C:\\drv\\m.KMD", nullptr));  // writes the cache
  ASSERT_TRUE(root.read_file("drv\\m.BPD"));
  // Opening the text, the cache or both fails: each loader still answers
  // with the model or with CannotRead.
  for (int n = 0; n < 3; ++n) {
    for (bool ui : {true, false}) {
      KlFaultArm(KlFault::FileOpen, n);
      ModelError e = ModelError::None;
      ModelPtr md(ui ? load_model_for_ui(u"C:\\drv\\m.KMD", &e) : load_model_for_graphics(u"C:\\drv\\m.KMD", &e));
      KlFaultDisarmAll();
      if (!md) EXPECT_EQ(e, ModelError::CannotRead) << n << ui;
      else EXPECT_EQ(md->printerCaps, 0x194u) << n << ui;
    }
  }
}

}  // namespace
