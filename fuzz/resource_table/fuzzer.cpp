// Fuzz target of the module resource reader: an input starting as an ELF
// file goes through the section finder first, anything else is taken as a
// resource table. A table that parses must answer lookups and give data
// that lies wholly inside it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/resource_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> section;
  if (size >= 4 && std::memcmp(data, "\x7f" "ELF", 4) == 0) {
    if (!kl_resource_section_of_image(data, size, section)) return 0;
  } else {
    section.assign(data, data + size);
  }
  KlResourceTable table;
  if (!table.parse(std::move(section))) return 0;

  unsigned sum = 0;
  for (const KlResourceEntryView& e : table.entries()) {
    const std::uint8_t* p = table.data(e);
    for (std::uint32_t i = 0; i < e.dataSize; ++i) sum += p[i];
  }
  const KlResourceKey types[] = {{2, {}}, {5, {}}, {6, {}}, {10, {}}, {261, {}}, {0, u"CUSTOM"}};
  const KlResourceKey names[] = {{1, {}}, {100, {}}, {272, {}}, {13500, {}}, {0, u"EVEN_T_C"}};
  for (const KlResourceKey& type : types)
    for (const KlResourceKey& name : names)
      for (int language : {-1, 0, 1033}) {
        const KlResourceEntryView* found = nullptr;
        if (table.find(type, name, language, &found) == KlResourceLookup::Found && found->dataSize)
          sum += table.data(*found)[found->dataSize - 1];
      }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
