// What the .BPD cache saves: for each sample model, parsing and compiling
// the text (what a load without a valid cache does) against reading and
// relocating the valid .BPD (what the interface side does with one), both
// through the loaders on a temporary system root. Their ratio per model is
// what the cache saves. BM_ParseOneLargeFeature parses generated texts of
// 1 to 10 MiB, all options of one feature, to show that parse time grows
// in step with the text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "common/model/model_loader.h"
#include "common/model/model_paths.h"
#include "kernel/files.h"
#include "temp_system_root.h"

namespace {

const char* const kModels[] = {"KL600D", "KL1200", "KL1200S", "KLHB20"};
constexpr int kModelCount = static_cast<int>(sizeof kModels / sizeof kModels[0]);

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::u16string model_path(const char* name) {
  std::u16string p = u"C:\\drv\\";
  for (const char* c = name; *c != 0; ++c) p += static_cast<char16_t>(*c);
  return p + u".KMD";
}

// One system root for the whole run, holding the sample models.
TempSystemRoot& root() {
  static TempSystemRoot r;
  static bool filled = false;
  if (!filled) {
    for (const char* m : kModels)
      r.write_file(std::string("drv\\") + m + ".KMD", read(std::string(KL_MODELS_DIR) + "/" + m + ".KMD"));
    filled = true;
  }
  return r;
}

// Parse and compile from the text on disk: the graphics side without a cache.
void BM_ParseAndCompile(benchmark::State& state) {
  const char* name = kModels[state.range(0)];
  root();
  const std::u16string path = model_path(name);
  WCHAR cache[300];
  if (model_cache_path(path.c_str(), cache, 300)) DeleteFileW(cache);
  for (auto _ : state) {
    ModelData* md = load_model_for_graphics(path.c_str(), nullptr);
    benchmark::DoNotOptimize(md);
    free_model_data(md);
  }
  state.SetLabel(name);
}

// The interface side with a valid .BPD: read the text for its FileVersion,
// read, check and relocate the cache.
void BM_LoadValidCache(benchmark::State& state) {
  const char* name = kModels[state.range(0)];
  root();
  const std::u16string path = model_path(name);
  free_model_data(load_model_for_ui(path.c_str(), nullptr));  // writes the .BPD
  for (auto _ : state) {
    ModelData* md = load_model_for_ui(path.c_str(), nullptr);
    benchmark::DoNotOptimize(md);
    free_model_data(md);
  }
  state.SetLabel(name);
}

// A model text of about `bytes` bytes whose statements are options of one
// feature: the case where parse time once grew with the square of the size.
std::string one_feature_text(std::size_t bytes) {
  std::string text = "*NickName: \"One large feature\"\n";
  char line[64];
  for (int i = 0; text.size() < bytes; ++i) {
    std::snprintf(line, sizeof line, "*PageSize S%07d/Size %d: \"%d\"\n", i, i, i);
    text += line;
  }
  return text;
}

// Parse and compile text held in memory, of range(0) MiB.
void BM_ParseOneLargeFeature(benchmark::State& state) {
  const std::string text = one_feature_text(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    ModelData* md = load_model_from_text(text.data(), text.size(), u"C:\\drv\\large.KMD", nullptr);
    benchmark::DoNotOptimize(md);
    free_model_data(md);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

}  // namespace

BENCHMARK(BM_ParseAndCompile)->DenseRange(0, kModelCount - 1);
BENCHMARK(BM_LoadValidCache)->DenseRange(0, kModelCount - 1);
BENCHMARK(BM_ParseOneLargeFeature)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
