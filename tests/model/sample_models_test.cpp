// The sample models under models/: each compiles, and each carries the
// facts that make the renderer's paths reachable.
#include <gtest/gtest.h>

#include <string>

#include "default_model.h"
#include "file_text.h"
#include "model_test_util.h"

namespace {

ModelPtr load_sample(const char* file) {
  const std::string text = read_file_text(sample_model_path(file)).value_or("");
  EXPECT_FALSE(text.empty()) << file;
  return load_text(text);
}

TEST(SampleModels, DuplexPclModelIsTheBroadOne) {
  ModelPtr md = load_sample("KL600D.KMD");
  ASSERT_TRUE(md);
  EXPECT_TRUE(md->printerCaps & 0x8000);
  EXPECT_TRUE(md->printerCaps & 0x800);
  EXPECT_EQ(model_default_resolution(md.get()), 600);
  EXPECT_EQ(feature_option_count(model_feature(md.get(), kFeatureInputSlot)), 6);
  EXPECT_EQ(model_default_bin(md.get()), 7);
  EXPECT_STREQ(feature_default_option(model_feature(md.get(), kFeatureGraphicsMode))->name.get(), "HPGL2");
  EXPECT_GE(model_font_count(md.get()), 8);
  EXPECT_EQ(md->customPageSize, 1u);
  EXPECT_GE(md->installableCount, 3);
  const FeatureRecord* jcl = model_feature_by_name(md.get(), "JCLDensity", nullptr);
  ASSERT_NE(jcl, nullptr);
  EXPECT_TRUE(jcl->flags & kFeatureFlagJcl);
  for (int i = 0; i < model_constraint_count(md.get()); ++i)
    EXPECT_NE(model_constraint_at(md.get(), i)->feature1, -1) << "constraint " << i;
  for (int i = 0; i < model_order_count(md.get()); ++i)
    EXPECT_NE(model_order_at(md.get(), i)->feature, -1) << "order " << i;
  EXPECT_EQ(model_sleep_mode_element(md.get(), 2), 15u);
  const FeatureRecord* page = model_feature(md.get(), kFeaturePageSize);
  const PaperOption* a4 = as_paper(page, feature_default_option(page));
  EXPECT_EQ(model_length_um(a4->width), 209902);  // 595 pt
}

TEST(SampleModels, HighResolutionModelOffers1200) {
  ModelPtr md = load_sample("KL1200.KMD");
  ASSERT_TRUE(md);
  EXPECT_TRUE(md->printerCaps & 0x8000);
  EXPECT_TRUE(model_offers_resolution(md.get(), 1200));
  EXPECT_EQ(md->compMode1028, 1u);
  EXPECT_EQ(md->deviceCaps & 0x8060000, 0x8060000u);
  // The memory list of the last list-valued InstalledMemory option.
  EXPECT_EQ(md->memoryList0, 8u);
  EXPECT_EQ(md->memoryList1, 16u);
  EXPECT_EQ(md->memoryDefault, 128u);
}

// The 1200 x 600 model without paired rows: plain block transfer at 1200
// dpi, word blocks with device fonts, and A5 fed long edge first (paper
// code 61) among its papers.
TEST(SampleModels, HalfResolutionModelReachesThePlainPaths) {
  ModelPtr md = load_sample("KL1200S.KMD");
  ASSERT_TRUE(md);
  EXPECT_TRUE(md->printerCaps & 0x8000);
  EXPECT_FALSE(md->printerCaps & 0x40000);
  EXPECT_TRUE(model_offers_resolution(md.get(), 1200));
  EXPECT_EQ(md->compMode1028, 0u);
  EXPECT_EQ(md->deviceCaps & 0x8060000, 0x20000u);
  const FeatureRecord* codes = model_feature(md.get(), kFeaturePaper);
  ASSERT_NE(codes, nullptr);
  bool longEdge = false;
  for (int i = 0; i < feature_option_count(codes); ++i) {
    const OptionRecord* o = feature_option_at(codes, i);
    if (std::string(o->code.get() ? o->code.get() : "") == "61") longEdge = std::string(o->name.get()) == "A5Transverse";
  }
  EXPECT_TRUE(longEdge);
}

// Whether a PCL string sets the orientation (\e&l#O, also inside a
// combined command such as \e&l26a1O).
bool sets_orientation(const std::string& code) {
  for (std::size_t at = code.find("\x1b&l"); at != std::string::npos; at = code.find("\x1b&l", at + 1)) {
    for (std::size_t i = at + 3; i < code.size(); ++i) {
      const char c = code[i];
      if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') continue;
      if (c == 'o' || c == 'O') return true;
      if (c >= 'A' && c <= 'Z') break;  // an upper-case letter ends the command
    }
  }
  return false;
}

// The driver sends the orientation before the paper: a paper string that
// set it too would put a landscape page back in portrait.
TEST(SampleModels, PaperInvocationsSelectOnlyThePaper) {
  EXPECT_TRUE(sets_orientation("\x1b&l26A\x1b&l0o0E"));
  EXPECT_FALSE(sets_orientation("\x1b&l26A\x1b&l0E"));
  for (const char* file : {"KL600D.KMD", "KL1200.KMD", "KL1200S.KMD"}) {
    ModelPtr md = load_sample(file);
    ASSERT_TRUE(md) << file;
    const FeatureRecord* f = model_feature(md.get(), kFeaturePageSize);
    ASSERT_GT(feature_option_count(f), 0) << file;
    for (int i = 0; i < feature_option_count(f); ++i) {
      const PaperOption* paper = as_paper(f, feature_option_at(f, i));
      ASSERT_NE(paper, nullptr) << file << " " << i;
      const char* name = paper->base.name.get();
      EXPECT_FALSE(sets_orientation(paper->base.code.get() ? paper->base.code.get() : "")) << file << " PageSize " << name;
      EXPECT_FALSE(sets_orientation(paper->regionCode.get() ? paper->regionCode.get() : "")) << file << " PageRegion " << name;
    }
  }
}

TEST(SampleModels, HostBasedModelHasNoPclBit) {
  ModelPtr md = load_sample("KLHB20.KMD");
  ASSERT_TRUE(md);
  EXPECT_FALSE(md->printerCaps & 0x8000);
  EXPECT_EQ(model_font_count(md.get()), 0);
}

TEST(SampleModels, BuiltInDefaultIsTheDuplexModel) {
  EXPECT_STREQ(kDefaultModelFileName, "KL600D.KMD");
  ModelPtr md = load_text(std::string_view(reinterpret_cast<const char*>(kDefaultModelText), kDefaultModelSize));
  ASSERT_TRUE(md);
  ModelPtr file = load_sample("KL600D.KMD");
  EXPECT_EQ(md->textCrc, file->textCrc);
}

}  // namespace
