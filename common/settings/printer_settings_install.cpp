// The printer settings step of installation; see printer_settings_install.h.
#include "common/settings/printer_settings_install.h"

#include "common/settings/printer_settings.h"

int install_printer_settings(HANDLE printer, const ModelData* model, HMODULE strings) {
  PrinterSettings record{};
  read_printer_settings(printer, model, strings, SettingsBuilder::Interface, &record);
  // Whether the stored record was used does not matter: languageIndex is recomputed after the
  // read, so any stored index is replaced before the write.
  record.languageIndex = language_index(model, strings);
  return write_printer_settings(printer, model, record);
}
