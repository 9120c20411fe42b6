// File mappings and shared memory.
//
// CreateFileMappingW on a file handle maps that file (PAGE_READONLY needs a
// handle that reads, PAGE_READWRITE one that reads and writes; a read-write
// mapping longer than the file grows it). On INVALID_HANDLE_VALUE it makes
// shared memory of the given size; with a name, the memory is a POSIX
// shared-memory object whose name carries a hash of the system root, so
// processes on one system root meet and parallel tests never do. Names are
// matched without regard to case; "Local\" and "Global\" prefixes name the
// same space.
//
// Lifetime: a named object goes away when the last handle to it and the
// last view of it in the process that created it are gone; other processes
// keep the memory they have mapped but can no longer open it by name.
// Named file-backed mappings are known by name in their own process only.
#pragma once

#include "kernel/windef.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD SEC_COMMIT = 0x08000000;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
// Views start at multiples of this, as on Windows.
constexpr DWORD KL_ALLOCATION_GRANULARITY = 0x10000;

extern "C" {
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                          DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
HANDLE OpenFileMappingW(DWORD access, BOOL inheritHandle, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                     SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID base);
BOOL FlushViewOfFile(LPCVOID base, SIZE_T bytes);
}
