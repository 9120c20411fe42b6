/*
 * Loads the interface module from the test build's path and looks up its three event entry points,
 * and frees the module when the UiModule is destroyed. The fixture helpers read and add forms on
 * the fixture's printer through the spooler form calls. Each read fetches the whole form record
 * into a buffer sized by a first probing call.
 */
#include "ui_module.h"

#include <vector>

#include "kernel/errors.h"
#include "kernel/modules.h"
#include "kernel/paths.h"
#include "spooler/winspool.h"

UiModule::UiModule() {
  module_ = LoadLibraryW(kl_windows_path_of(KLUI64_PATH).c_str());
  EXPECT_NE(module_, nullptr) << GetLastError();
  // EXPECT_NE has already recorded the failed load, so returning here leaves all three entry
  // pointers null.
  if (module_ == nullptr) return;
  printerEvent = reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(module_, "DrvPrinterEvent"));
  driverEvent = reinterpret_cast<PFN_DrvDriverEvent>(GetProcAddress(module_, "DrvDriverEvent"));
  upgradePrinter = reinterpret_cast<PFN_DrvUpgradePrinter>(GetProcAddress(module_, "DrvUpgradePrinter"));
  EXPECT_TRUE(printerEvent && driverEvent && upgradePrinter);
}

UiModule::~UiModule() {
  if (module_ != nullptr) FreeLibrary(module_);
}

namespace {

// First call passes no buffer and only fills `needed`. An empty result means there is no such
// form, or the second call failed.
std::vector<BYTE> form_info(HANDLE printer, const char16_t* name) {
  DWORD needed = 0;
  GetFormW(printer, name, 1, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buf(needed);
  if (!GetFormW(printer, name, 1, buf.data(), needed, &needed)) return {};
  return buf;
}

}  // namespace

long EventsFixture::form_flags(const char16_t* name) const {
  const std::vector<BYTE> info = form_info(printer_, name);
  // -1 keeps "no form" apart from a form whose flags are 0.
  return info.empty() ? -1 : static_cast<long>(reinterpret_cast<const FORM_INFO_1W*>(info.data())->Flags);
}

SIZEL EventsFixture::form_size(const char16_t* name) const {
  const std::vector<BYTE> info = form_info(printer_, name);
  return info.empty() ? SIZEL{0, 0} : reinterpret_cast<const FORM_INFO_1W*>(info.data())->Size;
}

void EventsFixture::add_user_form(const char16_t* name, LONG cx, LONG cy) const {
  std::u16string copy = name;
  // The form record needs a writable name pointer, so the name is copied first. The imageable area
  // covers the whole sheet.
  FORM_INFO_1W form{FORM_USER, copy.data(), {cx, cy}, {0, 0, cx, cy}};
  ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&form))) << GetLastError();
}
