// Arbitrary bytes as an enhanced metafile: every record the reader accepts
// is read through its view, every part of it.
#include <cstddef>
#include <cstdint>

#include "emf_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t sum = 0;
  emf_walk::walk_metafile({data, size}, &sum);
  volatile std::uint64_t keep = sum;
  (void)keep;
  return 0;
}
