// The common property sheet library's interface (compstui.dll): the entry
// CommonPropertySheetUIW, the sheet function a caller hands it, the
// callback through which that function adds pages and reports results,
// and their records and codes. Windows names and values. The library
// lives in its own module; callers load it by its full path in the system
// folder and find the entry by name.
#pragma once

#include "propsheet/prsht.h"
#include "user/winuser.h"

struct PROPSHEETUI_INFO;
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);
using PFNPROPSHEETUI = LONG (*)(PROPSHEETUI_INFO* pPSUIInfo, LPARAM lParam);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPCWSTR pTitle;
  HWND hWndParent;
  HINSTANCE hInst;
  ULONG_PTR IconID;  // or an HICON
};

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};

struct PSUIPAGEINSERT {
  WORD cbSize;
  BYTE Type;
  BYTE Mode;
  ULONG_PTR dwData1;
  ULONG_PTR dwData2;
  ULONG_PTR dwData3;
};

inline constexpr WORD PROPSHEETUI_INFO_VERSION = 0x0100;
inline constexpr WORD PSUIINFO_UNICODE = 0x0001;

inline constexpr WORD PROPSHEETUI_REASON_INIT = 0;
inline constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
inline constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
inline constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;
inline constexpr WORD PROPSHEETUI_REASON_GET_ICON = 4;

inline constexpr WORD PSUIHDRF_OBSOLETE = 0x0001;
inline constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
inline constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;
inline constexpr WORD PSUIHDRF_USEHICON = 0x0008;
inline constexpr WORD PSUIHDRF_DEFTITLE = 0x0010;
inline constexpr WORD PSUIHDRF_EXACT_PTITLE = 0x0020;

inline constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
inline constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
inline constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
inline constexpr UINT CPSFUNC_SET_RESULT = 9;
inline constexpr UINT CPSFUNC_INSERT_PSUIPAGEW = 17;

inline constexpr BYTE PSUIPAGEINSERT_GROUP_PARENT = 0;
inline constexpr BYTE PSUIPAGEINSERT_PCOMPROPSHEETUI = 1;
inline constexpr BYTE PSUIPAGEINSERT_PFNPROPSHEETUI = 2;
inline constexpr BYTE PSUIPAGEINSERT_PROPSHEETPAGE = 3;
inline constexpr BYTE PSUIPAGEINSERT_HPROPSHEETPAGE = 4;
inline constexpr BYTE PSUIPAGEINSERT_DLL = 5;

inline constexpr BYTE INSPSUIPAGE_MODE_BEFORE = 0;
inline constexpr BYTE INSPSUIPAGE_MODE_AFTER = 1;
inline constexpr BYTE INSPSUIPAGE_MODE_FIRST_CHILD = 2;
inline constexpr BYTE INSPSUIPAGE_MODE_LAST_CHILD = 3;
inline constexpr BYTE INSPSUIPAGE_MODE_INDEX = 4;

inline constexpr LONG CPSUI_CANCEL = 0;
inline constexpr LONG CPSUI_OK = 1;
inline constexpr LONG CPSUI_RESTARTWINDOWS = 2;
inline constexpr LONG CPSUI_REBOOTSYSTEM = 3;

inline constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
inline constexpr LONG ERR_CPSUI_ALLOCMEM_FAILED = -2;
inline constexpr LONG ERR_CPSUI_INVALID_PDATA = -3;
inline constexpr LONG ERR_CPSUI_INVALID_LPARAM = -4;
inline constexpr LONG ERR_CPSUI_NULL_HINST = -5;
inline constexpr LONG ERR_CPSUI_NULL_CALLERNAME = -6;
inline constexpr LONG ERR_CPSUI_NULL_OPTITEMNAME = -7;
inline constexpr LONG ERR_CPSUI_NO_PROPSHEETPAGE = -8;
inline constexpr LONG ERR_CPSUI_TOO_MANY_PROPSHEETPAGES = -9;
inline constexpr LONG ERR_CPSUI_CREATEPROPPAGE_FAILED = -10;
inline constexpr LONG ERR_CPSUI_INVALID_PSUIPAGEINSERT = -73;

// The entry, resolved by name: runs the sheet for `pfnPropSheetUI` with
// `lParam` as its INIT parameter; `pResult` receives the sheet function's
// result (CPSUI_OK or CPSUI_CANCEL unless it says otherwise). Returns the
// same result, or a negative ERR_CPSUI_ code.
using PFNCOMMONPROPERTYSHEETUIW = LONG (*)(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam,
                                           LPDWORD pResult);
