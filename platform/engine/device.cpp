// Engine devices: the HDEV the host creates for a printer, and
// EngGetPrinterDataFileName, answered from the spooler's DRIVER_INFO_2 of
// that printer. The data file name is read once and kept with the device,
// so the string handed out stays valid for the device's life.
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/device_control.h"
#include "engine/device_private.h"
#include "engine/eng_device.h"
#include "engine/object_table.h"
#include "engine/winddi.h"
#include "kernel/errors.h"
#include "kernel/memory.h"
#include "spooler/winspool.h"

namespace {

// Per-device record; the mutex guards every field below, since a handle's record is shared by
// whoever looked it up. functions maps a DDI index (iFunc) to the driver's entry point.
struct Device {
  std::mutex mutex;
  HANDLE printer = nullptr;
  DHPDEV pdev = nullptr;
  bool have_data_file = false;
  std::u16string data_file;
  std::unordered_map<ULONG, PFN> functions;
};

// One table for all devices, made on first use; an HDEV is the value add returns, and 0 means the
// add failed.
KlObjectTable<Device>& devices() {
  static KlObjectTable<Device> table(0x30000);
  return table;
}

std::shared_ptr<Device> find_device(HDEV device) {
  auto d = devices().get(kl_engine_handle_value(device));
  if (!d) SetLastError(ERROR_INVALID_HANDLE);
  return d;
}

// The driver's data file of `printer`, or false with the spooler's error.
bool query_data_file(HANDLE printer, std::u16string& out) {
  DWORD needed = 0;
  // A first call with no buffer only asks for the size; a result smaller than DRIVER_INFO_2W means
  // the query failed, and the spooler's last error is left as it is.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return false;
  auto* buffer = static_cast<BYTE*>(LocalAlloc(LPTR, needed));
  if (!buffer) return false;
  bool ok = GetPrinterDriverW(printer, nullptr, 2, buffer, needed, &needed) != FALSE;
  if (ok) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer);
    try {
      // A driver without a data file gives an empty string and still counts as success.
      out = info->pDataFile ? info->pDataFile : u"";
    } catch (const std::bad_alloc&) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      ok = false;
    }
  }
  // The name has already been copied into out, so the spooler's buffer can go on every path.
  LocalFree(buffer);
  return ok;
}

}  // namespace

HDEV kl_engine_create_device(HANDLE printer) {
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A failed allocation and a failed add both leave value at 0, so they share the one
  // out-of-memory return.
  auto device = kl_engine_new_object<Device>();
  ULONG_PTR value = 0;
  if (device) {
    device->printer = printer;
    value = devices().add(std::move(device));
  }
  if (!value) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return kl_engine_handle<HDEV>(value);
}

bool kl_engine_delete_device(HDEV device) {
  if (!devices().remove(kl_engine_handle_value(device))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

bool kl_engine_set_device_pdev(HDEV device, DHPDEV pdev) {
  auto d = find_device(device);
  if (!d) return false;
  std::lock_guard<std::mutex> lock(d->mutex);
  d->pdev = pdev;
  return true;
}

bool kl_engine_device_info(HDEV device, KlDeviceInfo* info) {
  auto d = find_device(device);
  if (!d) return false;
  std::lock_guard<std::mutex> lock(d->mutex);
  if (info) *info = {d->printer, d->pdev};
  return true;
}

bool kl_engine_set_device_functions(HDEV device, const DRVFN* functions, ULONG count) {
  auto d = find_device(device);
  if (!d) return false;
  std::lock_guard<std::mutex> lock(d->mutex);
  try {
    // The set replaces the previous one rather than merging with it; when an iFunc repeats, the
    // later entry wins.
    d->functions.clear();
    for (ULONG i = 0; functions && i < count; ++i) d->functions[functions[i].iFunc] = functions[i].pfn;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

PFN kl_engine_device_function(HDEV device, ULONG index) {
  // Looks up without find_device, so an unknown device gives null with the last error untouched.
  auto d = devices().get(kl_engine_handle_value(device));
  if (!d) return nullptr;
  std::lock_guard<std::mutex> lock(d->mutex);
  auto it = d->functions.find(index);
  return it == d->functions.end() ? nullptr : it->second;
}

extern "C" LPWSTR EngGetPrinterDataFileName(HDEV hdev) {
  auto d = find_device(hdev);
  if (!d) return nullptr;
  std::lock_guard<std::mutex> lock(d->mutex);
  // The name is cached only on success, so a failed query is tried again on the next call; once
  // cached, data_file is not reassigned, and the returned pointer stays valid as long as the
  // record does.
  if (!d->have_data_file) {
    if (!query_data_file(d->printer, d->data_file)) return nullptr;
    d->have_data_file = true;
  }
  return d->data_file.data();
}
