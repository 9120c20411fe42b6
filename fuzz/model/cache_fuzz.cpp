// The .BPD loader's checks on arbitrary bytes: an image is either refused
// or can be walked in full without leaving it.
#include <cstdint>
#include <cstring>

#include "common/model/model_compiler.h"
#include "common/model/model_loader.h"
#include "kernel/memory.h"
#include "model_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A private copy with the zero trailer the loaders give every image.
  auto* copy = static_cast<std::uint8_t*>(GlobalAlloc(GPTR, size + kImageTrailer));
  if (copy == nullptr) return 0;
  if (size != 0) std::memcpy(copy, data, size);
  auto* md = reinterpret_cast<ModelData*>(copy);
  if (accept_stored_model(md, size, nullptr)) walk_model(md);
  GlobalFree(copy);
  return 0;
}
