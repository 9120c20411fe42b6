// The .BPD cache: its name, the FileVersion scan, when each loader takes
// the cache, when the interface side rewrites it, and the per-process
// cache of the interface module.
#include <gtest/gtest.h>

#include <string>

#include "common/model/model_cache.h"
#include "common/model/model_paths.h"
#include "kernel/files.h"
#include "model_test_util.h"
#include "temp_system_root.h"

namespace {

TEST(ModelPaths, ReplaceOnlyTheFileNamesExtension) {
  struct Case {
    const char16_t* path;
    const char16_t* cache;
  };
  const Case cases[] = {
      {u"C:\\drv\\KL600D.KMD", u"C:\\drv\\KL600D.BPD"},
      {u"C:\\drv.d\\model", u"C:\\drv.d\\model.BPD"},
      {u"C:\\drv\\m.", u"C:\\drv\\m.BPD"},
      {u"C:\\drv\\m.x.y", u"C:\\drv\\m.x.BPD"},
      {u"model", u"model.BPD"},
  };
  for (const Case& c : cases) {
    WCHAR out[64];
    ASSERT_TRUE(model_cache_path(c.path, out, 64));
    EXPECT_EQ(std::u16string(out), c.cache);
  }
  WCHAR dat[64];
  ASSERT_TRUE(model_file_list_path(u"C:\\a.b\\KL600D.KMD", dat, 64));
  EXPECT_EQ(std::u16string(dat), u"C:\\a.b\\KL600D.DAT");
  WCHAR small[8];
  EXPECT_FALSE(model_cache_path(u"C:\\drv\\m.KMD", small, 8));
  EXPECT_TRUE(same_file_name(u"C:\\a\\KL600D.kmd", u"Z:\\b\\kl600d.KMD"));
  EXPECT_FALSE(same_file_name(u"C:\\a\\KL600D.KMD", u"C:\\a\\KL600E.KMD"));
}

TEST(ModelPaths, FileVersionScanStaysInsideTheText) {
  struct Case {
    std::string text;
    std::int32_t version;
  };
  const Case cases[] = {
      {"*% x\n*FileVersion: \"1.25\"\n", 320},
      {"*NickName: \"a\"\n", 0},
      {"*FileVersion: \"2", 0},
      {"*FileVersion", 0},
      {"FileVersion \"3\" \"4\"", 768},
      {"*FileVersion: \"abc\"\n", 0},
  };
  for (const Case& c : cases) {
    // Exactly sized copy so that a read past the end is caught.
    std::vector<char> exact(c.text.begin(), c.text.end());
    EXPECT_EQ(scan_file_version(exact.data(), exact.size()), c.version) << c.text;
  }
}

class ModelCacheFiles : public ::testing::Test {
 protected:
  static constexpr const char16_t* kPath = u"C:\\drv\\m.KMD";
  // Every text gets a nickname, so that its image is larger than the
  // 536 bytes below which a cache is never taken.
  void write_text(const std::string& text) {
    root_.write_file("drv\\m.KMD", "*NickName: \"A model description for the cache tests\"\n" + text);
  }
  std::optional<std::string> cache() { return root_.read_file("drv\\m.BPD"); }
  // The printerCaps of a model loaded by `load`, -1 when loading fails.
  template <class Load>
  long caps(Load load) {
    ModelPtr md(load(kPath, nullptr));
    return md ? static_cast<long>(md->printerCaps) : -1;
  }
  // The printerCaps the graphics side loads from `path`, -1 when it fails.
  static long caps_of(LPCWSTR path) {
    ModelPtr md(load_model_for_graphics(path, nullptr));
    return md ? static_cast<long>(md->printerCaps) : -1;
  }
  static ModelData* ui(LPCWSTR p, ModelError* e) { return load_model_for_ui(p, e); }
  static ModelData* gr(LPCWSTR p, ModelError* e) { return load_model_for_graphics(p, e); }

  TempSystemRoot root_;
};

TEST_F(ModelCacheFiles, InterfaceSideWritesAndThenTakesAValidCache) {
  write_text("*FileVersion: \"1.0\"\n*PrinterCaps: \"1\"\n");
  EXPECT_EQ(caps(ui), 1);
  ASSERT_TRUE(cache());
  // Same FileVersion: the cache wins over the edited text.
  write_text("*FileVersion: \"1.0\"\n*PrinterCaps: \"2\"\n");
  EXPECT_EQ(caps(ui), 1);
  EXPECT_EQ(caps(gr), 1);
  // Another FileVersion: the interface side rebuilds, the graphics side
  // (which does not compare versions) still takes the cache until then.
  write_text("*FileVersion: \"1.5\"\n*PrinterCaps: \"3\"\n");
  EXPECT_EQ(caps(gr), 1);
  EXPECT_EQ(caps(ui), 3);
  EXPECT_EQ(caps(gr), 3);
}

TEST_F(ModelCacheFiles, TextWithoutFileVersionIsReparsedEveryTime) {
  write_text("*PrinterCaps: \"1\"\n");
  EXPECT_EQ(caps(ui), 1);
  write_text("*PrinterCaps: \"2\"\n");
  EXPECT_EQ(caps(ui), 2);
  write_text("*PrinterCaps: \"3\"\n");
  EXPECT_EQ(caps(gr), 2);  // the cache was rewritten by the last load
  EXPECT_EQ(caps(ui), 3);
}

TEST_F(ModelCacheFiles, CacheOfAnotherFileNameIsRejected) {
  const std::string text = "*NickName: \"A model description for the cache tests\"\n"
                           "*FileVersion: \"1.0\"\n*PrinterCaps: \"7\"\n";
  ModelPtr other(compile_model_text(text.data(), text.size(), u"C:\\drv\\other.KMD", nullptr));
  root_.write_file("drv\\m.BPD", std::string(reinterpret_cast<const char*>(other.get()), other->totalSize));
  write_text("*FileVersion: \"1.0\"\n*PrinterCaps: \"8\"\n");
  EXPECT_EQ(caps(gr), 8);
  EXPECT_EQ(caps(ui), 8);
}

TEST_F(ModelCacheFiles, CacheOf536BytesIsRejected) {
  write_text("*FileVersion: \"1.0\"\n*PrinterCaps: \"1\"\n");
  const std::string text = "*FileVersion: \"1.0\"\n*PrinterCaps: \"9\"\n";
  ModelPtr image(compile_model_text(text.data(), text.size(), kPath, nullptr));
  ASSERT_LE(image->totalSize, 536u);
  std::string bytes(reinterpret_cast<const char*>(image.get()), image->totalSize);
  bytes.resize(536, '\0');
  std::uint32_t size = 536;
  bytes.replace(0, 4, reinterpret_cast<const char*>(&size), 4);
  root_.write_file("drv\\m.BPD", bytes);
  EXPECT_EQ(caps(gr), 1);
  bytes.resize(537, '\0');
  size = 537;
  bytes.replace(0, 4, reinterpret_cast<const char*>(&size), 4);
  root_.write_file("drv\\m.BPD", bytes);
  EXPECT_EQ(caps(gr), 9);  // one byte more is a size the loader accepts
}

TEST_F(ModelCacheFiles, GraphicsSideNeverWrites) {
  write_text("*FileVersion: \"1.0\"\n*PrinterCaps: \"4\"\n");
  EXPECT_EQ(caps(gr), 4);
  EXPECT_FALSE(cache());
}

TEST_F(ModelCacheFiles, ModelNamedLikeItsCacheIsCompiledInMemoryAndNeverOverwritten) {
  // The cache of a model whose own extension is BPD would be the model
  // itself; the paths are compared as the file functions see them.
  struct Case {
    const char* file;
    const char16_t* path;
  };
  const Case cases[] = {
      {"drv\\A.BPD", u"C:\\drv\\A.BPD"},
      {"drv\\b.bpd", u"C:\\drv\\b.bpd"},
      {"drv\\c.Bpd", u"C:\\drv\\c.Bpd "},  // the file system drops a trailing blank
      {"drv\\d.bpd", u"c:/DRV/sub/../D.bpd"},   // other separators, "..", other case
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string text = "*NickName: \"A model description for the cache tests\"\n"
                             "*FileVersion: \"1.0\"\n*PrinterCaps: \"5\"\n";
    root_.write_file(c.file, text);
    for (int round = 0; round < 2; ++round) {
      ModelError e = ModelError::None;
      ModelPtr ui_image(load_model_for_ui(c.path, &e));
      ASSERT_NE(ui_image, nullptr) << "case " << i << " round " << round << ": " << model_error_text(e);
      EXPECT_EQ(ui_image->printerCaps, 5u) << "case " << i;
      ModelPtr gr_image(load_model_for_graphics(c.path, &e));
      ASSERT_NE(gr_image, nullptr) << "case " << i << " round " << round;
      EXPECT_EQ(gr_image->printerCaps, 5u) << "case " << i;
      EXPECT_EQ(root_.read_file(c.file), text) << "case " << i << ": the model was overwritten";
    }
  }
  // A compiled image stored under the model's own name is not taken as a
  // cache by the graphics side either: it is read as (meaningless) text.
  const std::string text = "*NickName: \"A model description for the cache tests\"\n*PrinterCaps: \"6\"\n";
  ModelPtr image(compile_model_text(text.data(), text.size(), u"C:\\drv\\m.bpd", nullptr));
  ASSERT_NE(image, nullptr);
  root_.write_file("drv\\m.bpd", std::string(reinterpret_cast<const char*>(image.get()), image->totalSize));
  EXPECT_NE(caps_of(u"C:\\drv\\m.bpd"), 6);
}

TEST_F(ModelCacheFiles, UnreadableOrUnparsableTextFailsCleanly) {
  ModelError e = ModelError::None;
  EXPECT_EQ(load_model_for_ui(kPath, &e), nullptr);
  EXPECT_EQ(e, ModelError::CannotRead);
  EXPECT_EQ(load_model_for_graphics(kPath, &e), nullptr);
  EXPECT_EQ(e, ModelError::CannotRead);
  write_text("*" + std::string(41, 'K') + ": x\n");
  EXPECT_EQ(load_model_for_ui(kPath, &e), nullptr);
  EXPECT_EQ(e, ModelError::BadModel);
  EXPECT_EQ(load_model_for_graphics(kPath, &e), nullptr);
  EXPECT_EQ(e, ModelError::BadModel);
  EXPECT_FALSE(cache());
}

TEST_F(ModelCacheFiles, ProcessCacheSharesCountsAndReplacesUnusedImages) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  model_cache_attach(&cs);
  write_text("*PrinterCaps: \"1\"\n");
  root_.write_file("drv\\n.KMD", "*PrinterCaps: \"2\"\n");
  ModelData* a = model_cache_acquire(kPath, true, nullptr);
  ModelData* b = model_cache_acquire(u"c:\\DRV\\M.kmd", true, nullptr);
  EXPECT_EQ(a, b);
  ModelData* fresh = model_cache_acquire(kPath, false, nullptr);  // never shared
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, a);
  model_cache_release(fresh);  // freed at once
  ModelData* other = model_cache_acquire(u"C:\\drv\\n.KMD", true, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->printerCaps, 2u);  // cached one in use: `other` stays private
  model_cache_release(other);
  model_cache_release(a);
  model_cache_release(b);
  ModelData* replaced = model_cache_acquire(u"C:\\drv\\n.KMD", true, nullptr);
  ModelData* shared = model_cache_acquire(u"C:\\drv\\n.KMD", true, nullptr);
  EXPECT_EQ(replaced, shared);  // the unused image gave way
  model_cache_release(replaced);
  model_cache_release(shared);
  model_cache_detach();
  DeleteCriticalSection(&cs);
}

}  // namespace
