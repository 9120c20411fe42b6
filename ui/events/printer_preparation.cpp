// Preparing a printer's stored data; see printer_preparation.h.
#include "events/printer_preparation.h"

#include <string>
#include <vector>

#include "common/model/model_cache.h"
#include "common/settings/driver_names.h"
#include "common/settings/file_list.h"
#include "common/settings/printer_forms.h"
#include "common/settings/printer_info.h"
#include "common/settings/printer_settings_install.h"
#include "events/watermark_install.h"
#include "kernel/files.h"
#include "kernel/security.h"
#include "module_state.h"
#include "registry/winreg.h"
#include "spooler/winspool.h"

namespace {

// Step 1.
void prepare_model_data(HANDLE printer, PreparationKind kind) {
  // Nothing is done when the data file or the model cannot be had. Each acquired model is
  // released.
  std::u16string modelPath;
  if (!printer_data_file(printer, modelPath)) return;
  ModelData* model = model_cache_acquire(modelPath.c_str(), false, nullptr);
  if (model == nullptr) return;
  if (kind == PreparationKind::Initialize) install_printer_settings(printer, model, ui_module_instance());
  add_model_forms(printer, model);
  model_cache_release(model);
}

// The folder of the driver's interface module.
std::u16string interface_module_folder(HANDLE printer) {
  // Returns empty when the level-2 driver info is missing or too short, or has no config file.
  const std::vector<BYTE> info = read_driver_info(printer, 2);
  if (info.size() < sizeof(DRIVER_INFO_2W)) return {};
  LPCWSTR config = reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pConfigFile;
  return config != nullptr ? folder_of_path(config) : std::u16string();
}

// The printer driver directory's version folder "3".
std::u16string driver_version_folder() {
  // GetPrinterDriverDirectoryW takes the buffer size in bytes, hence sizeof rather than MAX_PATH.
  WCHAR folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder), sizeof folder, &needed))
    return {};
  return std::u16string(folder) + u"\\3";
}

std::u16string file_list_name(HANDLE printer, FileListKey key) {
  std::u16string list;
  // A name that cannot be found stays empty, so the paths built from it end in a bare backslash.
  WCHAR name[16] = {};
  read_file_list_value(printer_file_list_path(printer, list) ? list.c_str() : nullptr, key, name);
  return name;
}

std::u16string printer_name(HANDLE printer) {
  const std::vector<BYTE> info = read_printer_info(printer, 2);
  if (info.size() < sizeof(PRINTER_INFO_2W)) return {};
  // Returns empty when the info is short or has no printer name, and install_watermarks then takes
  // the merge path.
  LPCWSTR name = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPrinterName;
  return name != nullptr ? name : u"";
}

bool file_exists(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // True only for an existing file; a directory of that name does not count.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Step 3.
void install_watermarks(HANDLE printer, const std::u16string& sharedFile) {
  const std::u16string defaults =
      interface_module_folder(printer) + u"\\" + file_list_name(printer, FileListKey::ExDefaultInformation);
  const std::u16string name = printer_name(printer);
  // The default watermarks are used only when the defaults file sets a current watermark and the
  // printer name is known.
  if (has_default_watermark(defaults.c_str()) && !name.empty()) {
    install_default_watermarks(defaults.c_str(), sharedFile.c_str(), name.c_str());
    return;
  }
  const std::u16string folder = driver_version_folder();
  const std::u16string watermarks =
      folder + u"\\" + file_list_name(printer, FileListKey::WatermarkInformation);
  // When the version folder or the file is missing, null is passed, so no sections are merged.
  const bool present = !folder.empty() && file_exists(watermarks);
  merge_watermark_file(present ? watermarks.c_str() : nullptr, sharedFile.c_str(), name.c_str());
}

void grant_everyone(const std::u16string& path) {
  SECURITY_DESCRIPTOR descriptor{};
  // A present but null DACL gives every account full access to the file. A failure of any of these
  // calls is ignored.
  if (InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE))
    SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
}

}  // namespace

void prepare_printer(HANDLE printer, PreparationKind kind) {
  prepare_model_data(printer, kind);
  // This step runs whatever step 1 did.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPrintProcessorKey);
  const std::u16string sharedFile = shared_watermark_file();
  // Without the shared file's path, steps 3 and 4 are skipped.
  if (sharedFile.empty()) return;
  install_watermarks(printer, sharedFile);
  grant_everyone(sharedFile);
  // This watermark file lies in the interface module's folder, not in the version folder that step
  // 3 merges from.
  grant_everyone(interface_module_folder(printer) + u"\\" + file_list_name(printer, FileListKey::WatermarkInformation));
}
