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
