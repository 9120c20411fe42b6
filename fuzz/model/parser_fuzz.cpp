// The model description parser and compiler on arbitrary text: a parse
// either fails cleanly or gives an image that relocation accepts and that
// can be walked in full. The model-or-not check of the tools reads back
// into the text for the first bad statement, so it runs on every input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/model/model_check.h"
#include "common/model/model_compiler.h"
#include "common/model/model_loader.h"
#include "common/model/relocate.h"
#include "model_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ModelTextCheck check = check_model_text(data, size);
  if (check.isModel != check.problem.empty() || (check.badStatements > 0 && check.firstBadLine == 0)) std::abort();
  ModelData* image = compile_model_text(data, size, u"C:\\fuzz.KMD", nullptr);
  if (image == nullptr) return 0;
  // The stored form as a loader would read it back.
  std::vector<std::uint8_t> stored(image->totalSize + kImageTrailer, 0);
  std::memcpy(stored.data(), image, image->totalSize);
  free_model_data(image);
  auto* md = reinterpret_cast<ModelData*>(stored.data());
  if (!relocate_model(md, stored.size() - kImageTrailer)) std::abort();  // the compiler's own output
  walk_model(md);
  ModelData* loaded = load_model_from_text(data, size, u"C:\\fuzz.KMD", nullptr);
  if (loaded == nullptr) std::abort();  // it compiled once, so it must again
  walk_model(loaded);
  free_model_data(loaded);
  return 0;
}
