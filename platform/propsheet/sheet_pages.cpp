// The sheet's page list and the callback a sheet function calls: adding a
// page (CPSFUNC_ADD_PROPSHEETPAGEW), inserting one where the caller says
// (CPSFUNC_INSERT_PSUIPAGEW with a PROPSHEETPAGEW; other kinds of insert
// are refused), counting pages, and reporting a result (CPSFUNC_SET_RESULT,
// which calls the sheet function back with PROPSHEETUI_REASON_SET_RESULT).
// A page's title is its PSP_USETITLE text (or string), else the caption of
// its template, read when the page is added.
#include <algorithm>
#include <set>

#include "kernel/resources.h"
#include "propsheet/sheet_private.h"

namespace {

std::set<Sheet*>& live() {
  static std::set<Sheet*> s;
  return s;
}

std::u16string title_of(const PROPSHEETPAGEW& p) {
  if (p.dwFlags & PSP_USETITLE) {
    if (!p.pszTitle) return u"";
    if (!IS_INTRESOURCE(p.pszTitle)) return p.pszTitle;
    WCHAR buf[128] = {};
    LoadStringW(p.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(p.pszTitle)), buf, 128);
    return buf;
  }
  return u"";
}

LONG_PTR add_page(Sheet* s, const PROPSHEETPAGEW* desc, std::size_t at) {
  if (!desc || desc->dwSize < sizeof(PROPSHEETPAGEW) || !desc->pszTemplate) return 0;
  if (s->pages.size() >= 64) return 0;
  SheetPage page;
  page.desc = *desc;
  page.title = title_of(*desc);
  page.handle = reinterpret_cast<HANDLE>(s->next_handle++);
  s->pages.insert(s->pages.begin() + static_cast<long>(std::min(at, s->pages.size())), page);
  return reinterpret_cast<LONG_PTR>(page.handle);
}

long index_of(Sheet* s, HANDLE page) {
  for (std::size_t i = 0; i < s->pages.size(); ++i) {
    if (s->pages[i].handle == page) return static_cast<long>(i);
  }
  return -1;
}

LONG_PTR insert_page(Sheet* s, LPARAM where, const PSUIPAGEINSERT* ins) {
  if (!ins || ins->cbSize < sizeof(PSUIPAGEINSERT) || ins->Type != PSUIPAGEINSERT_PROPSHEETPAGE) return 0;
  const auto* desc = reinterpret_cast<const PROPSHEETPAGEW*>(ins->dwData1);
  std::size_t at = s->pages.size();
  switch (ins->Mode) {
    case INSPSUIPAGE_MODE_INDEX: at = static_cast<std::size_t>(ins->dwData2); break;
    case INSPSUIPAGE_MODE_FIRST_CHILD: at = 0; break;
    case INSPSUIPAGE_MODE_LAST_CHILD: break;
    case INSPSUIPAGE_MODE_BEFORE:
    case INSPSUIPAGE_MODE_AFTER: {
      const long i = index_of(s, reinterpret_cast<HANDLE>(where));
      if (i < 0) break;
      at = static_cast<std::size_t>(i) + (ins->Mode == INSPSUIPAGE_MODE_AFTER ? 1 : 0);
      break;
    }
    default: return 0;
  }
  return add_page(s, desc, at);
}

}  // namespace

void sheet_register(Sheet* s) { live().insert(s); }
void sheet_unregister(Sheet* s) { live().erase(s); }

LONG_PTR sheet_callback(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* s = static_cast<Sheet*>(handle);
  if (!live().count(s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (function) {
    case CPSFUNC_ADD_PROPSHEETPAGEW:
      return add_page(s, reinterpret_cast<const PROPSHEETPAGEW*>(lParam1), s->pages.size());
    case CPSFUNC_INSERT_PSUIPAGEW:
      return insert_page(s, lParam1, reinterpret_cast<const PSUIPAGEINSERT*>(lParam2));
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(s->pages.size());
    case CPSFUNC_SET_RESULT: {
      SETRESULT_INFO sr{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(lParam1), static_cast<LRESULT>(lParam2)};
      s->info.Reason = PROPSHEETUI_REASON_SET_RESULT;
      s->function(&s->info, reinterpret_cast<LPARAM>(&sr));
      return 1;
    }
    default:
      SetLastError(ERROR_NOT_SUPPORTED);
      return 0;
  }
}
