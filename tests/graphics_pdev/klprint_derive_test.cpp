// klprint devmode derive: the device context of a printer, as the command
// shows it, and its errors.
#include <gtest/gtest.h>


#include <cstdio>
#include <string>

#include "run_command.h"
#include "temp_system_root.h"

namespace {

struct Outcome {
  int code;
  std::string out;
};

Outcome klprint(const std::string& args) {
  std::string command = std::string(KLPRINT_PATH) + " " + args + " 2>/dev/null";
  const CommandOutput ran = run_command(command);
  return Outcome{ran.status, ran.out};
}

TEST(KlprintDerive, ShowsWhatTheDeviceContextMakesOfARecord) {
  TempSystemRoot root;
  ASSERT_EQ(klprint("printer add Office").code, 0);
  // An A4 record (country 49) of the model-less defaults: A4 at 300 dpi.
  const std::string record = root.path() + "/a4.dm";
  ASSERT_EQ(klprint("devmode default -o " + record + " --country 49").code, 0);
  Outcome r = klprint("devmode derive --printer Office " + record);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("page                 A4"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sheet              2479 x 3508 pixels"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ulHorzRes x VertRes  2379 x 3408"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("DEVINFO"), std::string::npos);

  // The default printer and its own defaults.
  r = klprint("devmode derive");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("printer              Office"), std::string::npos) << r.out;
}

TEST(KlprintDerive, Errors) {
  TempSystemRoot root;
  EXPECT_EQ(klprint("devmode derive --bogus").code, 2);
  EXPECT_EQ(klprint("devmode derive a b").code, 2);
  EXPECT_EQ(klprint("devmode derive").code, 3);  // no printer yet
  ASSERT_EQ(klprint("printer add Office").code, 0);
  EXPECT_EQ(klprint("devmode derive --printer Nobody").code, 3);
  root.write_file("short.dm", "not a record");
  EXPECT_EQ(klprint("devmode derive " + root.posix("short.dm")).code, 1);
  EXPECT_EQ(klprint("devmode derive " + root.path() + "/missing.dm").code, 1);
}

}  // namespace
