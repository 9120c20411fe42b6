// Modules (DLLs): shared libraries loaded with dlopen. Loading calls the
// module's DllMain with DLL_PROCESS_ATTACH, unloading with
// DLL_PROCESS_DETACH; the module handle also finds the module's resources
// (kernel/resources.h). LOAD_LIBRARY_AS_DATAFILE (and _EXCLUSIVE,
// AS_IMAGE_RESOURCE) reads only the resources and runs no code of the
// module: the file is never dlopen'ed.
//
// An HMODULE is the platform's own record of a loaded module, the same kind
// for code and data-file loads; reference counted per record. Paths are
// Windows paths (kernel/paths.h). A bare file name is looked for among the
// loaded modules, then in the program's folder, the system folder and the
// Windows folder (never the current folder); without an extension ".DLL" is
// assumed. A few system module names ("spoolss.dll") are answered by the
// platform library itself, which provides their functions.
#pragma once

#include "kernel/windef.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

using DllEntryProc = BOOL (*)(HINSTANCE, DWORD, LPVOID);

extern "C" {
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
void* GetProcAddress(HMODULE module, LPCSTR procName);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
}

// Entry-point registration. A module's entry function need not be exported
// (a module's export list is exact), so each module registers it from a
// static object: its constructor runs while the module is being loaded and
// hands the function to the platform, keyed by the load base of the module
// that holds it; the loader picks it up after dlopen and calls it with
// DLL_PROCESS_ATTACH, and with DLL_PROCESS_DETACH at the last FreeLibrary.
//
//   namespace { const KlModuleEntryRegistration kEntry(module_entry); }
extern "C" {
void KlRegisterModuleEntry(DllEntryProc entry);
void KlUnregisterModuleEntry(DllEntryProc entry);
}

class KlModuleEntryRegistration {
 public:
  explicit KlModuleEntryRegistration(DllEntryProc entry) : entry_(entry) {
    KlRegisterModuleEntry(entry_);
  }
  ~KlModuleEntryRegistration() { KlUnregisterModuleEntry(entry_); }
  KlModuleEntryRegistration(const KlModuleEntryRegistration&) = delete;
  KlModuleEntryRegistration& operator=(const KlModuleEntryRegistration&) = delete;

 private:
  DllEntryProc entry_;
};
