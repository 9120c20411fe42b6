// klprint caps as a user runs it: each sample model's printer answers by
// capability name, as text and as one JSON object, and bad command lines
// are refused.
#include <gtest/gtest.h>

#include <string>

#include "run_command.h"
#include "temp_system_root.h"

namespace {

// stderr is folded into stdout with 2>&1, so the error text of a refused command appears in out.
CommandOutput klprint(const std::string& args) {
  return run_command(std::string(KLPRINT_PATH) + " " + args + " 2>&1");
}

// gtest builds a new fixture for each instance, each with its own TempSystemRoot, so printer P
// added for one model does not exist for the next.
class KlprintCaps : public ::testing::TestWithParam<const char*> {
 protected:
  TempSystemRoot root_;
};

TEST_P(KlprintCaps, EverySampleModelAnswers) {
  const std::string model = GetParam();
  // The model is named by the path of its sample file, and adding the printer must exit with 0
  // before caps is asked.
  ASSERT_EQ(klprint("printer add P --model " + std::string(KL_MODELS_DIR) + "/" + model + ".KMD").status, 0);
  const CommandOutput text = klprint("caps --printer P");
  ASSERT_EQ(text.status, 0) << text.out;
  EXPECT_NE(text.out.find("\npapers:\n"), std::string::npos) << text.out;
  // The A4 row is in tenths of a millimetre, matching tenths(595) and tenths(842). Every sample
  // model lists A4, Tray 1 and 600 x 600, so these rows are shared.
  EXPECT_NE(text.out.find("      9  A4                        2099 x 2970\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("      1  Tray 1\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  600 x 600\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nsize              220\n"), std::string::npos) << text.out;
  // An unanswered capability prints as "not answered" in text and as null in JSON.
  EXPECT_NE(text.out.find("\nnup               not answered\n"), std::string::npos) << text.out;

  const CommandOutput json = klprint("caps --printer P --json duplex papers nup");
  ASSERT_EQ(json.status, 0) << json.out;
  // rfind at position 0 checks that the output starts with this prefix: the printer first, then
  // duplex, the first capability named.
  EXPECT_EQ(json.out.rfind("{\"printer\": \"P\",\n \"duplex\": ", 0), 0u) << json.out;
  EXPECT_NE(json.out.find("{\"code\": 9, \"name\": \"A4\", \"width\": 2099, \"height\": 2970}"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(",\n \"nup\": null}\n"), std::string::npos) << json.out;
}

INSTANTIATE_TEST_SUITE_P(Models, KlprintCaps, ::testing::Values("KL600D", "KL1200", "KLHB20", "KL1200S"));

// Usage mistakes exit with 2, while a printer that does not exist exits with 1. Each case must
// also print its message.
TEST(KlprintCapsCommand, BadCommandLinesAreRefused) {
  TempSystemRoot root;
  struct {
    const char* args;
    int status;
    const char* says;
  } const cases[] = {
      {"caps --printer", 2, "--printer needs a printer name"},
      {"caps --frobnicate", 2, "unknown option --frobnicate"},
      {"caps papersizes", 2, "unknown capability papersizes"},
      {"caps --printer Nobody", 1, "no printer named Nobody"},
  };
  for (const auto& c : cases) {
    const CommandOutput ran = klprint(c.args);
    EXPECT_EQ(ran.status, c.status) << c.args;
    EXPECT_NE(ran.out.find(c.says), std::string::npos) << c.args << ": " << ran.out;
  }
}

}  // namespace
