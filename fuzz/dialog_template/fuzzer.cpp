// Fuzz target of the dialog template reader: the input, in a buffer of
// exactly its size, is read as a template; one that reads must write back
// to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "user/dialog_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<BYTE> exact(data, data + size);
  DialogTemplate t;
  if (!parse_dialog_template(exact.data(), exact.size(), &t)) return 0;
  // Menus and creation data are not written back; drop them before comparing.
  t.menu.clear();
  for (DialogItem& item : t.items) item.creation_data.clear();
  for (DialogItem& item : t.items) {
    if (item.text_ordinal) item.text.clear();
    item.text_ordinal = 0;
  }
  const std::vector<BYTE> again = write_dialog_template(t);
  DialogTemplate back;
  if (!parse_dialog_template(again.data(), again.size(), &back)) std::abort();
  if (back.items.size() != t.items.size() || back.caption != t.caption || back.style != t.style) std::abort();
  for (std::size_t i = 0; i < t.items.size(); ++i) {
    if (back.items[i].id != t.items[i].id || back.items[i].text != t.items[i].text ||
        back.items[i].class_name != t.items[i].class_name) {
      std::abort();
    }
  }
  return 0;
}
