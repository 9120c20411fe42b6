// Starting the manual-duplex second pass (second_pass_launch.h).
#include "events/second_pass_launch.h"

#include <cstring>

#include "events/handoff_name.h"
#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/mapping.h"
#include "kernel/modules.h"
#include "kernel/processes.h"
#include "kernel/resources.h"
#include "module_state.h"

namespace {

constexpr std::size_t kHandleBytes = 8;
constexpr UINT kLanguageNumberString = 4300;
constexpr int kLanguageNumberChars = 16;  // 15 and the terminator
constexpr DWORD kIdleWaitMs = 2000;
constexpr WORD SW_SHOWNORMAL = 1;
// The longest record: its handle and a path of 32767 characters.
constexpr SIZE_T kRecordMax = kHandleBytes + 2 * 32768;

// A view of as much of `mapping` as there is, up to kRecordMax: the record
// is read no further than its creator made it.
const BYTE* map_record(HANDLE mapping, SIZE_T* size) {
  if (void* v = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, kRecordMax)) {
    *size = kRecordMax;
    return static_cast<const BYTE*>(v);
  }
  SIZE_T lo = 0, hi = kRecordMax;
  while (hi - lo > 1) {
    const SIZE_T mid = lo + (hi - lo) / 2;
    if (void* v = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, mid)) {
      UnmapViewOfFile(v);
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return nullptr;
  *size = lo;
  return static_cast<const BYTE*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, lo));
}

std::u16string own_folder() {
  WCHAR path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(ui_module_instance(), path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string s(path, n);
  const std::size_t cut = s.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : s.substr(0, cut);
}

}  // namespace

bool second_pass_file(HANDLE printer, std::u16string* path) {
  WCHAR name[kHandoffNameChars];
  handoff_name(printer, u"FILE_NAME", name, kHandoffNameChars);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
  if (!mapping) return false;
  SIZE_T size = 0;
  const BYTE* view = map_record(mapping, &size);
  bool ok = false;
  if (view && size > kHandleBytes) {
    path->clear();
    for (SIZE_T at = kHandleBytes; at + sizeof(WCHAR) <= size; at += sizeof(WCHAR)) {
      WCHAR c;
      std::memcpy(&c, view + at, sizeof c);  // the record need not be aligned
      if (c == 0) break;
      path->push_back(c);
    }
    ok = !path->empty();
  }
  if (view) UnmapViewOfFile(view);
  // The handle stored in the record is the graphics module's own.
  CloseHandle(mapping);
  return ok;
}

void second_pass_launch(HANDLE printer) {
  std::u16string file;
  if (!second_pass_file(printer, &file)) return;
  const std::u16string folder = own_folder();
  if (folder.empty()) return;
  WCHAR language[kLanguageNumberChars] = {};
  if (LoadStringW(ui_string_module(), kLanguageNumberString, language, kLanguageNumberChars) <= 0)
    language[0] = 0;
  std::u16string line = std::u16string(language) + u" " + file;
  const std::u16string program = folder + u"\\KLDUPLEX.EXE";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return;
  WaitForInputIdle(info.hProcess, kIdleWaitMs);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}
