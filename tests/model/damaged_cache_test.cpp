// Damaged and hostile stored images: every broken reference makes the
// image invalid as a whole, and no damage leads to a read outside it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/model/model_compiler.h"
#include "model_test_util.h"

namespace {

// The text gives the image at least one of each kind of reference the cases below damage: features
// with options, a constraint, an order dependency and a font.
const char kModel[] =
    "*NickName: \"Damage\"\n"
    "*PageSize A4/A4: \"a4\"\n*PageRegion A4: \"r\"\n*PageSize Letter: \"lt\"\n"
    "*Resolution 600dpi: \"600\"\n*JCLResolution 600dpi: \"j\"\n"
    "*OpenUI *Extra: PickOne\n*Extra One: \"1\"\n*Extra Two: \"2\"\n*CloseUI: *Extra\n"
    "*VMOption 8MB: \"8192\"\n"
    "*UIConstraints: *Extra One *PageSize A4\n*OrderDependency: 1 AnySetup *Extra\n"
    "*Font Arial: \"f\"\n";

// A stored image in a buffer with the trailer the loaders provide.
class Stored {
 public:
  // Compiles kModel afresh each time, so every Stored starts from an intact image; the buffer
  // holds totalSize bytes plus kImageTrailer zero bytes, and size_ keeps the image size alone,
  // which is what accept() passes on.
  Stored() {
    ModelPtr image(compile_model_text(kModel, sizeof kModel - 1, u"C:\\m.KMD", nullptr));
    size_ = image->totalSize;
    bytes_.assign(size_ + kImageTrailer, 0);
    std::memcpy(bytes_.data(), image.get(), size_);
  }
  ModelData* md() { return reinterpret_cast<ModelData*>(bytes_.data()); }
  std::uint8_t* at(std::uint64_t off) { return bytes_.data() + off; }
  std::size_t size() const { return size_; }
  bool accept() { return accept_stored_model(md(), size_, u"C:\\m.KMD"); }
  // Follows the next offsets from featureList n times; offsets count from the start of the image,
  // so at() turns each into an address inside the buffer.
  const FeatureRecord* feature(int n) {
    std::uint64_t off = md()->featureList.raw;
    for (int i = 0; i < n; ++i) off = reinterpret_cast<FeatureRecord*>(at(off))->next.raw;
    return reinterpret_cast<FeatureRecord*>(at(off));
  }
  // Gives a record's offset so that a case can point a next link back at an earlier record or at
  // the record itself.
  std::uint64_t feature_offset(int n) {
    return static_cast<std::uint64_t>(reinterpret_cast<const std::uint8_t*>(feature(n)) - bytes_.data());
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t size_;
};

// Reads everything a caller may read, so that ASan sees any stray pointer.
std::size_t walk(const ModelData* md) {
  // Sums lengths and values from every accessor so that each read has a use; for each option it
  // also asks model_constraint_forbids against every feature g.
  std::size_t n = std::strlen(text_or_empty(md->nickName));
  for (int f = 0; f < model_feature_count(md); ++f) {
    const FeatureRecord* feature = model_feature_at(md, f);
    n += std::strlen(text_or_empty(feature->name)) + static_cast<std::size_t>(feature_default_index(feature));
    for (int o = 0; o < feature_option_count(feature); ++o) {
      const OptionRecord* option = feature_option_at(feature, o);
      n += std::strlen(text_or_empty(option->name)) + std::strlen(text_or_empty(option->code));
      n += model_option_is_off(md, f, o) ? 1 : 0;
      for (int g = 0; g < model_feature_count(md); ++g) n += model_constraint_forbids(md, f, o, g, 0) ? 1 : 0;
    }
  }
  for (int i = 0; i < model_font_count(md); ++i) n += std::strlen(text_or_empty(model_font_at(md, i)->command));
  for (int i = 0; i < model_order_count(md); ++i) n += static_cast<std::size_t>(model_order_at(md, i)->feature);
  n += static_cast<std::size_t>(model_default_resolution(md)) + (model_collate_option(md, true) != nullptr);
  return n;
}

TEST(DamagedCache, IntactImageIsAccepted) {
  Stored s;
  ASSERT_TRUE(s.accept());
  EXPECT_GT(walk(s.md()), 0u);
  // The slot looked up by kFeatureResolution holds the record whose canonical index is that same
  // value.
  EXPECT_EQ(model_feature(s.md(), kFeatureResolution)->index, kFeatureResolution);
}

TEST(DamagedCache, EachBrokenReferenceRejectsTheImage) {
  struct Case {
    const char* what;
    std::function<void(Stored&)> damage;
  };
  // Each case changes one field or a few bytes of an otherwise intact image.
  const Case cases[] = {
      {"size differs from totalSize", [](Stored& s) { s.md()->totalSize += 4; }},
      {"format version", [](Stored& s) { s.md()->formatVersion = 2; }},
      {"string at totalSize", [](Stored& s) { s.md()->nickName.raw = s.size(); }},
      {"string beyond the image", [](Stored& s) { s.md()->nickName.raw = s.size() + 400; }},
      {"string inside the header", [](Stored& s) { s.md()->nickName.raw = 8; }},
      {"misaligned record", [](Stored& s) { s.md()->featureList.raw += 2; }},
      {"unterminated last string", [](Stored& s) { std::memset(s.at(s.size() - 4), 'x', 4); }},
      {"feature record cut by the end", [](Stored& s) { s.md()->featureList.raw = s.size() - 32; }},
      {"chain moving backward",
       [](Stored& s) { const_cast<FeatureRecord*>(s.feature(1))->next.raw = s.feature_offset(0); }},
      {"chain looping on itself",
       [](Stored& s) { const_cast<FeatureRecord*>(s.feature(1))->next.raw = s.feature_offset(1); }},
      {"canonical index 18", [](Stored& s) { const_cast<FeatureRecord*>(s.feature(0))->index = 18; }},
      {"canonical index twice", [](Stored& s) { const_cast<FeatureRecord*>(s.feature(2))->index = 0; }},
      {"option size of another feature",
       [](Stored& s) { const_cast<FeatureRecord*>(s.feature(0))->optionSize = 40; }},
      {"feature count", [](Stored& s) { s.md()->uiFeatureCount += 1; }},
      {"constraint count beyond the image",
       [](Stored& s) { reinterpret_cast<RuleBlock*>(s.at(s.md()->uiConstraints.raw))->count = 0xFFFF; }},
      {"order entry size", [](Stored& s) { reinterpret_cast<RuleBlock*>(s.at(s.md()->orderDependencies.raw))->entrySize = 8; }},
      {"wide path without terminator",
       [](Stored& s) {
         // The path is pointed at the last four bytes, filled with 'x', so no terminating zero
         // lies inside the image; only the zeroed trailer would end it.
         std::memset(s.at(s.size() - 4), 'x', 4);
         s.md()->sourcePath.raw = s.size() - 4;
       }},
  };
  for (const Case& c : cases) {
    Stored s;
    c.damage(s);
    // The snapshot covers the image only, not the trailer, and lets the check below show that
    // accept() wrote nothing into a refused image.
    const std::vector<std::uint8_t> before(s.at(0), s.at(0) + s.size());
    EXPECT_FALSE(s.accept()) << c.what;
    EXPECT_EQ(std::memcmp(before.data(), s.at(0), s.size()), 0) << c.what << ": a refused image is left as it was";
  }
  Stored renamed;
  *reinterpret_cast<char16_t*>(renamed.at(renamed.md()->sourcePath.raw + 6)) = u'n';
  EXPECT_FALSE(renamed.accept()) << "other file name";
}

TEST(DamagedCache, NoSingleWordOfDamageLeadsOutsideTheImage) {
  // Every 4-byte word of the image is overwritten with a few hostile values;
  // the image is either refused or safe to walk in full.
  const std::uint32_t values[] = {0, 1, 0xFFFFFFFF, 0x00000200, 0x80000000};
  // Each value goes into a fresh Stored, so damage never accumulates from one round to the next.
  const std::size_t size = Stored().size();
  // Steps through whole 4-byte words; the loop ends before any word that would reach past the
  // image.
  for (std::size_t at = 0; at + 4 <= size; at += 4) {
    for (std::uint32_t v : values) {
      Stored s;
      std::memcpy(s.at(at), &v, 4);
      // An accepted image must survive a full walk; a refused one needs nothing more.
      if (s.accept()) walk(s.md());
    }
  }
}

}  // namespace
