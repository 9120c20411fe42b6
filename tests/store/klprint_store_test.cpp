// klprint on a store it cannot fully use: while another process holds the
// write lock, reading commands finish and a printing command fails after
// one busy timeout saying so; on a read-only store the reading commands
// and printing to a writable file work, and changes are refused clearly.
#include <sys/stat.h>

#include <string>

#include "read_only_tree.h"
#include "registry/store.h"
#include "run_command.h"
#include "store_fixture.h"
#include "store_lock.h"

namespace {

class KlprintStoreTest : public StoreTest {
 protected:
  // Runs klprint with a short busy timeout; stdout and stderr together.
  CommandOutput klprint(const std::string& args) {
    kl::store::close();
    return run_command("KL_STORE_BUSY_TIMEOUT_MS=300 " + std::string(KLPRINT_PATH) + " " + args + " 2>&1");
  }

  void add_printer() {
    CommandOutput added = klprint("printer add Lab --model " + std::string(KL_MODELS_SOURCE) + "/KLHB20.KMD");
    ASSERT_EQ(added.status, 0) << added.out;
  }
};

TEST_F(KlprintStoreTest, LockHeldElsewhereStopsOnlyTheWriter) {
  add_printer();
  StoreLock lock(kl::store::database_path());
  ASSERT_TRUE(lock.held());

  CommandOutput list = klprint("printer list");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out.substr(0, 4), "Lab\t") << list.out;
  CommandOutput show = klprint("printer show Lab");
  EXPECT_EQ(show.status, 0) << show.out;

  CommandOutput print = klprint("print --printer Lab -o " + root_.posix("job.prn"));
  EXPECT_NE(print.status, 0) << print.out;
  EXPECT_NE(print.out.find("is busy"), std::string::npos) << print.out;
  EXPECT_NE(print.out.find("klstore.db"), std::string::npos) << print.out;
  EXPECT_TRUE(lock.release());
}

TEST_F(KlprintStoreTest, ReadOnlyStoreServesReadingAndPrintingToAFile) {
  add_printer();
  const std::string out_dir = root_.posix("out");
  ASSERT_EQ(mkdir(out_dir.c_str(), 0755), 0);
  ReadOnlyTree read_only(root_.posix("Windows"));

  CommandOutput list = klprint("printer list");
  EXPECT_EQ(list.status, 0) << list.out;
  EXPECT_EQ(list.out.substr(0, 4), "Lab\t") << list.out;
  CommandOutput show = klprint("printer show Lab");
  EXPECT_EQ(show.status, 0) << show.out;
  EXPECT_NE(show.out.find("KLHB20.KMD"), std::string::npos) << show.out;
  EXPECT_EQ(klprint("model").status, 0);

  const std::string job = out_dir + "/job.prn";
  CommandOutput print = klprint("print --printer Lab -o " + job);
  EXPECT_EQ(print.status, 0) << print.out;
  CommandOutput shown = klprint("show " + job);
  EXPECT_EQ(shown.status, 0) << shown.out;

  CommandOutput add = klprint("printer add Other");
  EXPECT_NE(add.status, 0) << add.out;
  EXPECT_NE(add.out.find("read-only"), std::string::npos) << add.out;
}

}  // namespace
