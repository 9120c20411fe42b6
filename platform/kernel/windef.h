// Base types of the Windows stand-in, with the sizes Windows gives them on
// x64 (LLP64): LONG and ULONG are 32-bit, WCHAR is 16-bit, pointers and
// *_PTR types are 64-bit. Stored records depend on these sizes.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using FLONG = ULONG;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = ULONG_PTR;
using SIZE_T = std::size_t;
using LPARAM = LONG_PTR;
using WPARAM = UINT_PTR;
using LRESULT = LONG_PTR;
using ATOM = WORD;
using LANGID = WORD;
using LCID = DWORD;
using LCTYPE = DWORD;
using COLORREF = DWORD;

using PVOID = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using PBYTE = BYTE*;
using LPBYTE = BYTE*;
using PDWORD = DWORD*;
using LPDWORD = DWORD*;
using PULONG = ULONG*;
using PLONG = LONG*;
using LPLONG = LONG*;
using PWORD = WORD*;
using LPSTR = char*;
using LPCSTR = const char*;
using PSTR = char*;
using PCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using PCWSTR = const WCHAR*;

using HANDLE = void*;
using HMODULE = struct HINSTANCE__*;
using HINSTANCE = HMODULE;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HRSRC = struct HRSRC__*;
using HKEY = struct HKEY__*;
using HWND = struct HWND__*;
using HDC = struct HDC__*;
using HBITMAP = struct HBITMAP__*;
using HFONT = struct HFONT__*;
using HICON = struct HICON__*;
using HMENU = struct HMENU__*;
using HPALETTE = struct HPALETTE__*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr DWORD MAX_PATH = 260;
// The all-ones pointer made from -1; it is not null, so it must be tested for separately from a
// null handle.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));

// Resource names: a number below 0x10000 stands in the pointer itself.
inline bool IS_INTRESOURCE(const void* p) {
  // True when no bit above the low 16 is set; MAKEINTRESOURCEW(101) yields the pointer value 101,
  // and 101 >> 16 is 0, so it counts as a number rather than a string.
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}
inline LPCWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id));
}

inline constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
inline constexpr BYTE LOBYTE(WORD v) { return static_cast<BYTE>(v & 0xFF); }
inline constexpr BYTE HIBYTE(WORD v) { return static_cast<BYTE>(v >> 8); }
// MAKELONG(0x1234, 0x5678) is 0x56781234; LOWORD and HIWORD of that give back 0x1234 and 0x5678,
// and LOBYTE and HIBYTE split a WORD the same way.
inline constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
}

struct POINT { LONG x; LONG y; };
struct POINTL { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
using SIZEL = SIZE;
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
using RECTL = RECT;
using PRECTL = RECT*;
// A 64-bit count kept as two 32-bit halves, low half first; SystemTimeToFileTime fills it.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
// Eight WORDs, 16 bytes in all, as the assertion below requires; wDayOfWeek is filled from
// tm_wday, so Sunday is 0.
struct SYSTEMTIME {
  WORD wYear; WORD wMonth; WORD wDayOfWeek; WORD wDay;
  WORD wHour; WORD wMinute; WORD wSecond; WORD wMilliseconds;
};

// 64-bit values split in two 32-bit halves; the halves are named through
// `u` because ISO C++ has no anonymous structs.
union LARGE_INTEGER {
  // HighPart is signed, like the upper half of the signed QuadPart; ULARGE_INTEGER below keeps
  // both halves unsigned.
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  } u;
  ULONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// These checks stop the build on a target whose sizes differ from the ones the stored records are
// laid out for.
static_assert(sizeof(WCHAR) == 2);
static_assert(sizeof(LONG) == 4);
static_assert(sizeof(ULONG_PTR) == sizeof(void*));
static_assert(sizeof(SYSTEMTIME) == 16);
static_assert(sizeof(LARGE_INTEGER) == 8);
