// Arbitrary bytes to the readers of printer data and settings records.
// Byte 0 selects: 0 tray form table, 1 version block, 2 stored printer
// settings, 3 a settings record merged over a default record. Each reader
// must stay within the bytes; results are checked for consistency.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/settings/devmode_check.h"
#include "common/settings/devmode_defaults.h"
#include "common/settings/devmode_merge.h"
#include "common/settings/printer_settings.h"
#include "common/settings/tray_form_table.h"
#include "common/settings/version_info.h"

namespace {

void tray_form_table(const BYTE* data, std::size_t size) {
  std::vector<TrayFormEntry> entries;
  if (parse_tray_form_table(data, size, entries)) {
    // A table that reads back encodes to the same entries.
    const std::vector<BYTE> again = encode_tray_form_table(entries);
    std::vector<TrayFormEntry> back;
    if (!again.empty() && (!parse_tray_form_table(again.data(), again.size(), back) || back.size() != entries.size()))
      __builtin_trap();
  }
  if (parse_old_tray_form_table(data, size, entries)) {
    const std::vector<BYTE> converted = encode_tray_form_table(entries);
    std::vector<TrayFormEntry> back;
    if (!converted.empty() && !parse_tray_form_table(converted.data(), converted.size(), back)) __builtin_trap();
  }
}

void stored_settings(const BYTE* data, std::size_t size) {
  PrinterSettings r;
  convert_printer_settings(data, size, &r);
  if (r.version != kPrinterSettingsVersion || r.size != kPrinterSettingsSize) __builtin_trap();
}

void merged_record(const BYTE* data, std::size_t size) {
  const DevmodeBytesInfo info = inspect_devmode_bytes(data, size);
  if (info.kind != DevmodeBytesKind::Own && info.kind != DevmodeBytesKind::Foreign) return;
  std::vector<DEVMODEW> storage(info.recordSize / sizeof(DEVMODEW) + 1);
  std::memcpy(storage.data(), data, info.recordSize);
  DriverDevmode d;
  build_default_devmode(&d, u"fuzz", nullptr, TRUE, nullptr);
  if (merge_devmode(&d, storage.data(), nullptr, nullptr) != 1) return;
  // Whatever came in, the result is a well-formed record of this driver.
  if (!is_driver_devmode(&d.dm) || d.dm.dmCopies < 1 || d.dm.dmCopies > 999 || d.priv.bandingMode > 4 ||
      d.priv.MopyUser[127] != 0 || d.priv.processorBlockOffset != kProcessorBlockOffset)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const BYTE* body = data + 1;
  const std::size_t n = size - 1;
  switch (data[0] % 4) {
    case 0: tray_form_table(body, n); break;
    case 1: {
      std::u16string v;
      version_block_product_version(body, n, v);
      break;
    }
    case 2: stored_settings(body, n); break;
    default: merged_record(body, n); break;
  }
  return 0;
}
