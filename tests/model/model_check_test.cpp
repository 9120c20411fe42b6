// What is a model and what is not, with the first bad statement named by
// line and text; and the parser's name index holding names the image's
// weak name hash cannot tell apart.
#include <gtest/gtest.h>

#include <string>

#include "common/model/model_check.h"
#include "model_test_util.h"

namespace {

TEST(ModelCheck, TellsModelsFromOtherText) {
  const std::string long_name(41, 'A');
  struct Case {
    std::string text;
    bool is_model;
    std::string problem;  // a part of the message; "" for a model
    std::size_t bad_line;
    const char* bad_text;
  };
  const Case cases[] = {
      {"", false, "no statements", 0, ""},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false, "no statements", 0, ""},
      {"just some words\nand more\n", false, "no statements", 0, ""},
      {"*PageSize A4 \"x\"\n*:\n", false, "no valid statements; the first bad one is at line 1: *PageSize A4 \"x\"",
       1, "*PageSize A4 \"x\""},
      {"*NickName: \"No paper\"\n*Unknown: 1\n", false, "no page sizes", 0, ""},
      {"*NickName: \"Paper later\"\n\n*PageSize A4/A\x80: \"x\"\n", false,
       "no page sizes (*PageSize statements); the first bad statement is at line 3: *PageSize A4/A?: \"x\"", 3,
       "*PageSize A4/A?: \"x\""},
      {"*PageSize A4: \"x\"\r*" + long_name + ": 1\n", false,
       "cannot be parsed at line 2: *" + long_name + ": 1 (a keyword, option or translation longer than 40 bytes)",
       2, ""},
      {"*PageSize A4: \"x\"\n", true, "", 0, ""},
      {"*% a comment\n*PageSize A4: \"x\"\n*PageSize\n*PageSize Letter: \"y\"\n", true, "", 3, "*PageSize"},
  };
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    const ModelTextCheck check = check_model_text(c.text.data(), c.text.size());
    EXPECT_EQ(check.isModel, c.is_model) << "case " << i << ": " << check.problem;
    EXPECT_NE(check.problem.find(c.problem), std::string::npos) << "case " << i << ": " << check.problem;
    if (c.is_model) {
      EXPECT_EQ(check.problem, "") << "case " << i;
    }
    EXPECT_EQ(check.firstBadLine, c.bad_line) << "case " << i;
    if (c.bad_text[0] != 0) {
      EXPECT_EQ(check.firstBadText, c.bad_text) << "case " << i;
    }
  }
}

TEST(ModelCheck, ParseReportCountsStatements) {
  const std::string text = "*PageSize A4: \"x\"\n*Bogus Statement\n*PageSize\n*Other: 1\n";
  ParseReport report;
  StatePtr s(parse_model_text(reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, &report));
  ASSERT_TRUE(s);
  EXPECT_EQ(report.statements, 2u);  // the page size and the unknown keyword
  EXPECT_EQ(report.badStatements, 2u);
  EXPECT_FALSE(report.fatal);
  EXPECT_EQ(report.firstBadOffset, text.find("*Bogus"));
}

// Names that differ only in bytes shifted out of the 32-bit image hash (the
// first of 40) collide there; the index must still keep them apart, and an
// option name reused by another feature is that feature's own.
TEST(ParserNameIndex, KeepsCollidingAndSharedNamesApart) {
  std::string text;
  const int kOptions = 3000;
  auto name = [](int i) {
    std::string n = std::to_string(i);
    return n + std::string(40 - n.size(), 'x');  // the leading digits shift out
  };
  for (int i = 0; i < kOptions; ++i) text += "*PageSize " + name(i) + ": \"" + std::to_string(i) + "\"\n";
  for (int i = 0; i < kOptions; ++i) text += "*MediaType " + name(i) + ": \"m" + std::to_string(i) + "\"\n";
  text += "*DefaultPageSize: " + name(1234) + "\n";
  ModelPtr md = load_text(text);
  ASSERT_TRUE(md);
  const FeatureRecord* page = md->featureList.get();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(model_name_hash(name(1).data(), 40), model_name_hash(name(2).data(), 40));
  int n = 0;
  for (const OptionRecord* o = page->options.get(); o != nullptr; o = o->next.get(), ++n) {
    ASSERT_EQ(std::string(o->name.get()), name(n)) << n;
    ASSERT_EQ(std::string(o->code.get()), std::to_string(n)) << n;
  }
  EXPECT_EQ(n, kOptions);
  EXPECT_EQ(static_cast<std::uint64_t>(page->defaultValue), 1234u);  // a copy: the record is packed
  const FeatureRecord* media = page->next.get();
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(std::string(media->name.get()), "MediaType");
  EXPECT_EQ(std::string(media->options.get()->name.get()), name(0));
}

}  // namespace
