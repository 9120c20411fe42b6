// KLUI64 loaded into the test the way the spooler loads it, with its
// event entries, and a fixture whose printer is installed while the
// spooler sends the events to it.
#pragma once

#include <string>

#include "interface_module_env.h"
#include "kernel/windef.h"
#include "printer_fixture.h"
#include "spooler/winddiui.h"

class UiModule {
 public:
  UiModule();
  ~UiModule();
  UiModule(const UiModule&) = delete;
  UiModule& operator=(const UiModule&) = delete;

  PFN_DrvPrinterEvent printerEvent = nullptr;
  PFN_DrvDriverEvent driverEvent = nullptr;
  PFN_DrvUpgradePrinter upgradePrinter = nullptr;

 private:
  HMODULE module_ = nullptr;
};

// The printer "Office" of a sample model, added while KL_INTERFACE_MODULE
// names this build's KLUI64, so that it was initialised by the module.
class EventsFixture : public PrinterFixture {
 protected:
  EventsFixture() : events_(KLUI64_PATH) {}

  // A form's flags, or -1 when the machine has no form of that name.
  long form_flags(const char16_t* name) const;
  // A form's size in micrometres.
  SIZEL form_size(const char16_t* name) const;
  void add_user_form(const char16_t* name, LONG cx, LONG cy) const;

  // A path below the driver folder and the 32-bit system folder.
  static std::string driver_file(const std::string& name) { return kDriverFolder + name; }
  static std::string installed_defaults() { return "Windows/SysWOW64/QDK52E.DAT"; }

  InterfaceModuleEnv events_;
};
