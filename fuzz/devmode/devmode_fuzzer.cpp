// Feeds arbitrary bytes to the settings-record checks, then, when they
// accept the bytes as a record, copies it into a default record in both
// copy forms, as the merge and DrvConvertDevMode do.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/settings/devmode_check.h"
#include "common/settings/devmode_copy.h"
#include "common/settings/devmode_defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DevmodeBytesInfo info = inspect_devmode_bytes(data, size);
  if (info.kind != DevmodeBytesKind::Own && info.kind != DevmodeBytesKind::Foreign) return 0;

  // The record in a buffer of exactly its own size, suitably aligned.
  std::vector<DEVMODEW> storage(info.recordSize / sizeof(DEVMODEW) + 1);
  std::memcpy(storage.data(), data, info.recordSize);
  const DEVMODEW* source = storage.data();
  const bool own = is_driver_devmode(source) != FALSE;
  if (own != (info.kind == DevmodeBytesKind::Own)) __builtin_trap();

  DriverDevmode target;
  build_default_devmode(&target, u"fuzz", nullptr, TRUE, nullptr);
  if (!own) target.dm.dmDriverExtra = 0;  // a foreign record gives only its public part
  const int copied = copy_devmode(source, &target.dm);
  if (copied < 0 || copied > static_cast<int>(sizeof target)) __builtin_trap();
  target.dm.dmDriverExtra = kDevmodePrivateSize;

  DriverDevmode shaped;
  DriverDevmode templ;
  build_default_devmode(&templ, u"fuzz", nullptr, FALSE, nullptr);
  copy_devmode(source, &shaped.dm, &templ.dm);
  return 0;
}
