// The common controls the pages use beyond the standard ones: trackbar,
// up-down and tab control, with their messages and notifications as their
// Windows namesakes have them. They are registered with the system's
// classes, so no initialisation call is needed.
#pragma once

#include "user/winuser.h"

// These are the window class names the controls are registered under; pass them to
// CreateWindowExW.
inline constexpr WCHAR TRACKBAR_CLASSW[] = u"msctls_trackbar32";
inline constexpr WCHAR UPDOWN_CLASSW[] = u"msctls_updown32";
inline constexpr WCHAR WC_TABCONTROLW[] = u"SysTabControl32";

// Trackbar.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
// TBS_HORZ is zero, so a trackbar is horizontal whenever TBS_VERT is absent.
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_NOTICKS = 0x0010;
// Trackbar messages are numbered up from WM_USER, like their Windows namesakes. They overlap the
// up-down messages' WM_USER range, so they only mean something when sent to a trackbar.
inline constexpr UINT TBM_GETPOS = WM_USER;
inline constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
inline constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
inline constexpr UINT TBM_SETPOS = WM_USER + 5;
inline constexpr UINT TBM_SETRANGE = WM_USER + 6;
inline constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
inline constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
inline constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
inline constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
inline constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
inline constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
inline constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// These are scroll codes in the Windows trackbar convention, which delivers them to the parent as
// the low word of WM_HSCROLL or WM_VSCROLL.
inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_PAGEUP = 2;
inline constexpr UINT TB_PAGEDOWN = 3;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_TOP = 6;
inline constexpr UINT TB_BOTTOM = 7;
inline constexpr UINT TB_ENDTRACK = 8;

// Up-down.
inline constexpr DWORD UDS_WRAP = 0x0001;
// Up-down style bits are combined with OR into the window style.
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;
inline constexpr UINT UDM_SETPOS = WM_USER + 103;
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
// The 32-bit forms carry the range and position as full int values, whereas UDM_SETRANGE and
// UDM_GETPOS pack 16-bit halves into one value.
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
// Notification codes are negative ints stored as UINT, so they compare equal to the code field of
// the NMHDR that comes with WM_NOTIFY.
inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
// The struct starts with NMHDR, so a WM_NOTIFY lParam can be read as either; iPos is the current
// position and iDelta the proposed change.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};

// Tab control.
inline constexpr UINT TCM_FIRST = 0x1300;
// Tab control messages are offsets from TCM_FIRST, outside the WM_USER range used above.
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
inline constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
inline constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
inline constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;
// These mask bits say which TCITEMW fields a get or set message reads or fills.
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCN_KEYDOWN = static_cast<UINT>(-550);
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
// For TCM_GETITEMW, pszText must point to a buffer of cchTextMax characters; lParam carries the
// item's application value when TCIF_PARAM is set.
struct TCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
