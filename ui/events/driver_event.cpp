// DrvDriverEvent: when the driver is deleted, its generated files go with
// it: the installed defaults file (FileList "DefaultInformation" in the
// 32-bit system directory) and the ModelData cache beside the model
// description (its .BPD). Other events, and information of other levels,
// need nothing. Always TRUE.
#include <string>

#include "common/settings/file_list.h"
#include "kernel/files.h"
#include "profile/profile.h"
#include "kernel/export.h"
#include "spooler/winddiui.h"
#include "spooler/winspool.h"

namespace {

constexpr DWORD kDefaultsNameChars = 32;  // 31 characters and the terminator

void delete_if_present(const std::u16string& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(path.c_str());
}

void delete_generated_files(LPCWSTR dataFile) {
  std::u16string list;
  if (dataFile == nullptr || !replace_file_extension(dataFile, u"DAT", list)) return;
  WCHAR name[kDefaultsNameChars] = {};
  GetPrivateProfileStringW(u"FileList", file_list_key_name(FileListKey::DefaultInformation),
                           file_list_default(FileListKey::DefaultInformation), name, kDefaultsNameChars,
                           list.c_str());
  if (name[0] != 0) delete_if_present(system32_bit_directory() + u"\\" + name);
  delete_if_present(list.substr(0, list.find_last_of(u'.')) + u".BPD");
}

}  // namespace

KL_EXPORT BOOL DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM) {
  if (event != DRIVER_EVENT_DELETE || (level != 2 && level != 3) || driverInfo == nullptr) return TRUE;
  // Levels 2 and 3 begin alike.
  delete_generated_files(reinterpret_cast<const DRIVER_INFO_2W*>(driverInfo)->pDataFile);
  return TRUE;
}
