// The interface module of a printer's driver (DRIVER_INFO_2 pConfigFile),
// loaded the way the spooler loads it to send printer and driver events and
// to answer DeviceCapabilitiesW. Private to platform/spooler.
//
// The installed file comes first. A driver registered by file name without
// the file in the driver directory (as klprint registers the modules of its
// own build) is served by the module that KL_INTERFACE_MODULE names (a POSIX
// path); without either there is no module, and the events are not sent.
#pragma once

#include <string>

#include "kernel/windef.h"
#include "spooler/winspool.h"

namespace kl::spool {

class InterfaceModule {
 public:
  InterfaceModule() = default;
  ~InterfaceModule();
  InterfaceModule(const InterfaceModule&) = delete;
  InterfaceModule& operator=(const InterfaceModule&) = delete;

  // `config_file` is the driver's full Windows path. False, with the last
  // error set, when no module can be loaded.
  bool load(const std::u16string& config_file);
  // The module of the driver of an open printer.
  bool load_for_printer(HANDLE printer);

  // The named export, or NULL.
  template <class Fn>
  Fn entry(const char* name) const {
    return reinterpret_cast<Fn>(find(name));
  }

 private:
  void* find(const char* name) const;
  HMODULE module_ = nullptr;
};

// Sends PRINTER_EVENT_INITIALIZE for a printer just added, when its
// driver has an interface module.
void send_printer_initialize(HANDLE printer, const std::u16string& name);

// Sends DRIVER_EVENT_DELETE, with the driver's level-3 information, for a
// driver about to be removed.
void send_driver_delete(const DRIVER_INFO_3W& info);

}  // namespace kl::spool
