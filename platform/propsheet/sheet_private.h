// Private to the property sheet library: one sheet's state, shared by the
// page list (the callback a sheet function calls) and the sheet window.
#pragma once

#include <string>
#include <vector>

#include "propsheet/compstui.h"

struct SheetPage {
  PROPSHEETPAGEW desc{};  // the caller's description, copied
  std::u16string title;
  HANDLE handle = nullptr;
  HWND hwnd = nullptr;  // made when the page is first shown
};

struct Sheet {
  PFNPROPSHEETUI function = nullptr;
  PROPSHEETUI_INFO info{};
  std::vector<SheetPage> pages;
  ULONG_PTR next_handle = 0x5000;
  bool in_init = false;
  // The window.
  HWND owner = nullptr;
  HWND hwnd = nullptr;
  HWND tab = nullptr;
  int current = -1;
  std::u16string title;
  WORD header_flags = 0;
};

// Sheets the callback accepts (a stale handle is refused).
void sheet_register(Sheet* s);
void sheet_unregister(Sheet* s);
// The callback handed to the sheet function (CPSFUNC_*).
LONG_PTR sheet_callback(HANDLE sheet, UINT function, LPARAM lParam1, LPARAM lParam2);
// Shows the sheet as a modal dialog; IDOK or IDCANCEL, -1 when it could
// not be made.
INT_PTR run_sheet_window(Sheet* sheet);
