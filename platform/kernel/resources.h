// Resources of a module: found through its module handle (kernel/modules.h)
// in the resource table the module carries (built by tools/rescomp from a
// .krc source; see resources/README.md). A null module means the program
// itself. Names and types are numbers (MAKEINTRESOURCEW), texts compared
// without regard to case, or "#123" texts standing for the number.
//
// Errors: ERROR_INVALID_HANDLE for a handle that is not a loaded module;
// ERROR_RESOURCE_DATA_NOT_FOUND when the module has no (valid) table;
// ERROR_RESOURCE_TYPE_NOT_FOUND, _NAME_NOT_FOUND, _LANG_NOT_FOUND when the
// lookup stops at that step. Resource data stays valid while its module is
// loaded and must not be written.
#pragma once

#include "kernel/windef.h"

inline LPCWSTR const RT_BITMAP = MAKEINTRESOURCEW(2);
inline LPCWSTR const RT_MENU = MAKEINTRESOURCEW(4);
inline LPCWSTR const RT_DIALOG = MAKEINTRESOURCEW(5);
inline LPCWSTR const RT_STRING = MAKEINTRESOURCEW(6);
inline LPCWSTR const RT_RCDATA = MAKEINTRESOURCEW(10);
inline LPCWSTR const RT_VERSION = MAKEINTRESOURCEW(16);

extern "C" {
// Finds the resource in the default language order: neutral, the user's
// language, the system's, US English, then whichever the module has.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// Finds the resource in exactly `language` (0: the default order above).
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
// The resource's data; LockResource gives its address.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Nothing to free: resource data lives with its module. Returns FALSE.
BOOL FreeResource(HGLOBAL data);

// String `id` from the module's string table (blocks of 16 counted strings,
// resource RT_STRING id/16 + 1). With bufferMax > 0: copies at most
// bufferMax - 1 characters, always terminates, returns the characters
// copied; 0 for an absent or empty string. With bufferMax 0: stores in
// *(LPCWSTR*)buffer a read-only pointer to the string's text, which is not
// terminated, and returns its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int bufferMax);
// The same converted to the ANSI code page; bufferMax must be positive.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
}
