// Loading KLSPOOL and asking its dialogs (dialog_library.h).
#include "dialog_library.h"

#include <sys/stat.h>

#include <cstring>

#include "kernel/memory.h"
#include "kernel/modules.h"
#include "kernel/paths.h"

namespace second_pass {

namespace {

// These are the byte offsets of dmOrientation and dmDefaultSource in the ANSI DEVMODEA layout.
constexpr std::size_t kDmOrientation = 44;
constexpr std::size_t kDmDefaultSource = 56;

template <class T>
void put(BYTE* at, std::size_t offset, T v) {
  // memcpy writes the value in host byte order at any alignment.
  std::memcpy(at + offset, &v, sizeof v);
}

// True only for a regular file, after the Windows path is mapped to a host path.
bool exists(const std::u16string& windows) {
  std::string posix;
  struct stat st{};
  return kl_resolve_path(windows.c_str(), posix) && ::stat(posix.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string own_folder() {
  WCHAR path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // n at MAX_PATH or above means the name was cut, so no folder is given.
  if (n == 0 || n >= MAX_PATH) return {};
  std::u16string s(path, n);
  const std::size_t cut = s.find_last_of(u'\\');
  return cut == std::u16string::npos ? std::u16string() : s.substr(0, cut);
}

}  // namespace

std::u16string library_file(const std::u16string& folder, const std::u16string& name) {
  // Any folder or drive in name is dropped. When folder\file is absent, the stem gets a lib prefix
  // and a .so suffix, so KLSPOOL.DLL becomes folder\libKLSPOOL.so. That name is not checked here;
  // LoadLibraryW reports a miss.
  const std::size_t cut = name.find_last_of(u"\\/:");
  std::u16string file = cut == std::u16string::npos ? name : name.substr(cut + 1);
  if (file.empty() || folder.empty()) return {};
  const std::u16string direct = folder + u"\\" + file;
  if (exists(direct)) return direct;
  const std::size_t dot = file.find_last_of(u'.');
  return folder + u"\\lib" + (dot == std::u16string::npos ? file : file.substr(0, dot)) + u".so";
}

void fill_devmode_block(BYTE* dm, const ChunkRecord& page) {
  std::memset(dm, 0, kDevmodeABytes);
  put<WORD>(dm, kDmOrientation, page.orientation);
  put<WORD>(dm, kDmDefaultSource, page.defaultSource);
}

void fill_processor_block(BYTE* b, const ChunkRecord& page) {
  std::memset(b, 0, kProcessorBlockBytes);
  put<WORD>(b, 68, page.duplexFlags);
  b[72] = page.pagesPerSheet;
  b[560] = page.layoutCode;
  put<DWORD>(b, 576, page.turned);
  // Offset 580 takes 180 when turned is 1 and 0 otherwise.
  put<DWORD>(b, 580, page.turned == 1 ? 180u : 0u);
  put<WORD>(b, 984, page.processorSource);
  b[1024] = page.paperFlags;
}

DialogLibrary::~DialogLibrary() {
  if (module_) FreeLibrary(module_);
}

bool DialogLibrary::load(const std::u16string& name) {
  const std::u16string file = library_file(own_folder(), name);
  if (file.empty()) return false;
  module_ = LoadLibraryW(file.c_str());
  if (!module_) return false;
  // Both exports are required. On failure module_ stays loaded, and the destructor frees it.
  open_ = reinterpret_cast<OpenDuplexDlgFn>(GetProcAddress(module_, "OpenDuplexDlg"));
  auto reg = reinterpret_cast<RegisterBitmapControlFn>(GetProcAddress(module_, "FRegisterBitmapControl"));
  if (!open_ || !reg) return false;
  // The bitmap control is registered for this executable before any dialog opens.
  reg(GetModuleHandleW(nullptr));
  return true;
}

bool DialogLibrary::ask(int which, WORD picture, const ChunkRecord& page) const {
  HGLOBAL values = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kDevmodeABytes);
  if (!values) return false;
  // If the lock fails, the block stays zero-filled from GMEM_ZEROINIT and the dialog is still
  // asked.
  if (auto* dm = static_cast<BYTE*>(GlobalLock(values))) {
    fill_devmode_block(dm, page);
    GlobalUnlock(values);
  }
  BYTE block[kProcessorBlockBytes];
  fill_processor_block(block, page);
  // ask needs a successful load, since open_ is called without a check. Only an answer of 1 gives
  // true.
  const int answer = open_(GetModuleHandleW(nullptr), nullptr, which, picture, 0, values, nullptr, block);
  GlobalFree(values);
  return answer == 1;
}

}  // namespace second_pass
