// Arbitrary bytes as an EMF spool file: every page and settings record the
// reader yields is read whole, and each page is walked as a metafile.
#include <cstddef>
#include <cstdint>

#include "../emf/emf_walk.h"
#include "gdi/emf_spool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  emf::SpoolReader reader;
  emf::ReadError error;
  if (!reader.open({data, size}, &error)) return 0;
  std::uint64_t sum = reader.document_name().size() + reader.output_device().size();
  emf::SpoolItem item;
  while (reader.next(&item, &error)) {
    sum += emf_walk::sum_bytes(item.bytes);
    if (item.kind == emf::SpoolItemKind::Page) emf_walk::walk_metafile(item.bytes, &sum);
  }
  if (!error.message.empty()) sum += emf::describe_spool(error).size();
  volatile std::uint64_t keep = sum;
  (void)keep;
  return 0;
}
