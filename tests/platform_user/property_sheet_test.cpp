// The common property sheet library, loaded as a driver loads it (by its
// full path in the system folder, entry found by name), with a sheet
// function of two pages: the order of the sheet reasons and the page
// notifications for OK, Cancel and a page that refuses to be left; page
// insertion by index; and the sheet's title and buttons.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "propsheet/compstui.h"
#include "temp_system_root.h"
#include "user/commctrl.h"
#include "user/modal_answer.h"
#include "user/user_driver.h"

namespace {

// State of one sheet run, shared by sheet_function, page_proc and the modal hook. The first three
// fields steer the run, events records the order of calls, and the pointers kept at INIT serve
// later callbacks. The last three fields are filled by look() while the sheet is shown.
struct SheetRun {
  int pages = 2;
  bool fail_init = false;
  bool refuse_leaving_first = false;
  std::vector<std::string> events;
  PROPSHEETUI_INFO* info = nullptr;  // while the sheet runs
  PFNCOMPROPSHEET callback = nullptr;
  HANDLE sheet = nullptr;
  // Indexed by page number, with room for two; pages must not exceed 2.
  HANDLE handles[2] = {};
  std::u16string sheet_title;
  bool has_apply = true;
  std::vector<std::u16string> tabs;
};

// The sheet function and the page procedure get no pointer to the run, so run() stores it here
// before calling the entry.
SheetRun* g_run = nullptr;

// The page index comes from DWLP_USER, which WM_INITDIALOG sets from the page's lParam (0 or 1). n
// is therefore stale during WM_INITDIALOG itself.
INT_PTR page_proc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
  const auto index = static_cast<int>(GetWindowLongPtrW(page, DWLP_USER));
  const std::string n = std::to_string(index);
  switch (msg) {
    case WM_INITDIALOG: {
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
      SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
      // Logs psp->lParam rather than n, because n was computed before DWLP_USER held the index.
      g_run->events.push_back("INIT " + std::to_string(psp->lParam));
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const PSHNOTIFY*>(lParam);
      // Every handled notification answers through DWLP_MSGRESULT. PSNRET_NOERROR stands unless a
      // case changes it.
      LRESULT answer = PSNRET_NOERROR;
      switch (nm->hdr.code) {
        case PSN_SETACTIVE: g_run->events.push_back("SETACTIVE " + n); break;
        case PSN_KILLACTIVE:
          g_run->events.push_back("KILLACTIVE " + n);
          // TRUE in DWLP_MSGRESULT refuses the page change, so only page 0 with the flag set keeps
          // the sheet on itself.
          answer = (index == 0 && g_run->refuse_leaving_first) ? TRUE : FALSE;
          break;
        case PSN_APPLY:
          // A non-zero lParam in PSN_APPLY means the sheet is closing (OK rather than Apply), and
          // the log marks it as "closing".
          g_run->events.push_back("APPLY " + n + (nm->lParam ? " closing" : ""));
          // Each applied page reports CPSUI_OK with its own inserted handle. This is why every
          // APPLY in the expected log is followed by SHEET RESULT.
          g_run->info->pfnComPropSheet(g_run->info->hComPropSheet, CPSFUNC_SET_RESULT,
                                       reinterpret_cast<LPARAM>(g_run->handles[index]), CPSUI_OK);
          break;
        case PSN_RESET: g_run->events.push_back("RESET " + n); break;
        // Other notifications return FALSE and get the default handling, without touching
        // DWLP_MSGRESULT.
        default: return FALSE;
      }
      SetWindowLongPtrW(page, DWLP_MSGRESULT, answer);
      return TRUE;
    }
    default: return FALSE;
  }
}

LONG sheet_function(PROPSHEETUI_INFO* info, LPARAM lParam) {
  SheetRun* run = g_run;
  switch (info->Reason) {
    // INIT keeps the callback and sheet handle before any check that can fail, so the failed-init
    // test can still call them afterwards.
    case PROPSHEETUI_REASON_INIT: {
      run->events.push_back("SHEET INIT");
      run->info = info;
      run->callback = info->pfnComPropSheet;
      run->sheet = info->hComPropSheet;
      // Failing here leaves "SHEET INIT" as the only event: no header is asked for and no page is
      // created.
      if (run->fail_init) return -1;
      // Inserted at index 0 each time: the second page comes first.
      for (int i = run->pages - 1; i >= 0; --i) {
        // Page i uses template 300+i and carries i as its lParam, which becomes its DWLP_USER
        // index.
        PROPSHEETPAGEW psp{sizeof(PROPSHEETPAGEW), PSP_USETITLE, nullptr, MAKEINTRESOURCEW(300 + i), nullptr,
                           i ? u"Paper" : u"Basic", page_proc, i, nullptr, nullptr};
        PSUIPAGEINSERT ins{sizeof(PSUIPAGEINSERT), PSUIPAGEINSERT_PROPSHEETPAGE, INSPSUIPAGE_MODE_INDEX,
                           reinterpret_cast<ULONG_PTR>(&psp), 0, 0};
        run->handles[i] = reinterpret_cast<HANDLE>(
            info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_INSERT_PSUIPAGEW, 0, reinterpret_cast<LPARAM>(&ins)));
        // A zero handle means the insert failed, which fails INIT.
        if (!run->handles[i]) return -1;
      }
      // Only property-page inserts are taken.
      PSUIPAGEINSERT other{sizeof(PSUIPAGEINSERT), PSUIPAGEINSERT_DLL, INSPSUIPAGE_MODE_INDEX, 0, 0, 0};
      // Inserting a DLL-type page must return 0. If it succeeded, INIT would fail.
      if (info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_INSERT_PSUIPAGEW, 0, reinterpret_cast<LPARAM>(&other))) {
        return -1;
      }
      // The count must match exactly what was inserted above.
      if (info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_GET_PAGECOUNT, 0, 0) != run->pages) return -1;
      // The result starts as Cancel, so closing without OK leaves it. Only SET_RESULT from an
      // applied page replaces it.
      info->Result = CPSUI_CANCEL;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      // NOAPPLYNOW is why look() finds no Apply button. PROPTITLE turns the title "Office" into
      // "Office Properties".
      header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
      header->pTitle = u"Office";
      run->events.push_back("SHEET HEADER");
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT:
      run->events.push_back("SHEET RESULT");
      // Copies the result a page passed with CPSFUNC_SET_RESULT into the result the sheet returns.
      info->Result = static_cast<ULONG_PTR>(reinterpret_cast<const SETRESULT_INFO*>(lParam)->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY:
      run->events.push_back("SHEET DESTROY");
      return 1;
    default: return -1;
  }
}

class UserPropertySheet : public ::testing::Test {
 protected:
  void SetUp() override {
    WCHAR system[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    // The library is loaded by its full path under the temporary system folder, as a driver would
    // load it, and its entry is found by name.
    module_ = LoadLibraryW((std::u16string(system) + u"\\COMPSTUI.DLL").c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    entry_ = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(module_, "CommonPropertySheetUIW"));
    ASSERT_NE(entry_, nullptr);
  }
  void TearDown() override {
    // Clears the hook so a script cannot run in a later test's dialogs.
    kl_dialog_set_modal_hook(nullptr, nullptr);
    if (module_) FreeLibrary(module_);
  }
  // Runs the sheet, the hook playing `script` into it once it is shown.
  LONG run(SheetRun* r, KlModalHook script, DWORD* result) {
    // g_run must be set first, because sheet_function reads it on INIT.
    g_run = r;
    kl_dialog_set_modal_hook(script, r);
    return entry_(nullptr, sheet_function, 0, result);
  }
  TempSystemRoot root_;
  HMODULE module_ = nullptr;
  PFNCOMMONPROPERTYSHEETUIW entry_ = nullptr;
};

HWND tab_of(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }

// Records the title, whether an Apply button exists and each tab's text. The item count is asked
// again on every pass.
void look(HWND sheet, SheetRun* r) {
  WCHAR title[64] = {};
  GetWindowTextW(sheet, title, 64);
  r->sheet_title = title;
  r->has_apply = GetDlgItem(sheet, IDC_APPLY_NOW) != nullptr;
  HWND tab = tab_of(sheet);
  for (int i = 0; i < SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0); ++i) {
    WCHAR text[32] = {};
    TCITEMW item{TCIF_TEXT, 0, 0, text, 32, 0, 0};
    SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    r->tabs.push_back(text);
  }
}

// Clicks the centre of tab 1's rectangle; for example, left 60 and right 110 give x 85. The pump
// then lets the tab control deliver the page-change notifications before the script goes on.
void click_second_tab(HWND sheet) {
  HWND tab = tab_of(sheet);
  RECT second{};
  SendMessageW(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  kl_user_click(tab, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
  kl_user_pump();
}

// Page 1 is initialised only when its tab is first shown, so INIT 1 follows KILLACTIVE 0. OK first
// sends KILLACTIVE to the current page, then APPLY to each initialised page in index order, each
// followed by its SHEET RESULT.
TEST_F(UserPropertySheet, OkAppliesEveryPageShownAndTheResultComesBack) {
  SheetRun r;
  DWORD result = 99;
  const LONG ret = run(&r, [](HWND sheet, void* ctx) {
    look(sheet, static_cast<SheetRun*>(ctx));
    click_second_tab(sheet);
    kl_user_click(GetDlgItem(sheet, IDOK), CW_USEDEFAULT, 0);
  }, &result);
  EXPECT_EQ(ret, CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(r.sheet_title, u"Office Properties");
  EXPECT_FALSE(r.has_apply);
  EXPECT_EQ(r.tabs, (std::vector<std::u16string>{u"Basic", u"Paper"}));
  EXPECT_EQ(r.events, (std::vector<std::string>{"SHEET INIT", "SHEET HEADER", "INIT 0", "SETACTIVE 0", "KILLACTIVE 0",
                                                "INIT 1", "SETACTIVE 1", "KILLACTIVE 1", "APPLY 0 closing",
                                                "SHEET RESULT", "APPLY 1 closing", "SHEET RESULT", "SHEET DESTROY"}));
}

// Escape cancels before page 1 is ever shown, so only page 0 is reset. Both the return and the
// result stay at the CPSUI_CANCEL set during INIT.
TEST_F(UserPropertySheet, CancelResetsThePagesAndLeavesTheResult) {
  SheetRun r;
  DWORD result = 99;
  const LONG ret = run(&r, [](HWND, void*) { kl_user_key(VK_ESCAPE, 0); }, &result);
  EXPECT_EQ(ret, CPSUI_CANCEL);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(r.events, (std::vector<std::string>{"SHEET INIT", "SHEET HEADER", "INIT 0", "SETACTIVE 0", "RESET 0",
                                                "SHEET DESTROY"}));
}

// The tab click and then OK each ask page 0 to be left, and both are refused: the selection stays
// 0, the sheet stays open and nothing is applied. Cancel then resets page 0.
TEST_F(UserPropertySheet, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
  SheetRun r;
  r.refuse_leaving_first = true;
  DWORD result = 99;
  run(&r, [](HWND sheet, void*) {
    click_second_tab(sheet);
    EXPECT_EQ(SendMessageW(tab_of(sheet), TCM_GETCURSEL, 0, 0), 0);
    kl_user_click(GetDlgItem(sheet, IDOK), CW_USEDEFAULT, 0);
    kl_user_pump();
    EXPECT_TRUE(IsWindow(sheet));
    kl_user_click(GetDlgItem(sheet, IDCANCEL), CW_USEDEFAULT, 0);
  }, &result);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(r.events, (std::vector<std::string>{"SHEET INIT", "SHEET HEADER", "INIT 0", "SETACTIVE 0", "KILLACTIVE 0",
                                                "KILLACTIVE 0", "RESET 0", "SHEET DESTROY"}));
}

// The result is 99 on entry and is expected back as CPSUI_CANCEL even though INIT failed.
TEST_F(UserPropertySheet, AFailedInitShowsNothingAndReturnsTheFailure) {
  SheetRun r;
  r.fail_init = true;
  DWORD result = 99;
  EXPECT_LT(run(&r, nullptr, &result), 0);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_CANCEL));
  EXPECT_EQ(r.events, (std::vector<std::string>{"SHEET INIT"}));
  SetLastError(0);
  // A null sheet function is refused with ERR_CPSUI_GETLASTERROR, and the last error says why.
  EXPECT_EQ(entry_(nullptr, nullptr, 0, &result), ERR_CPSUI_GETLASTERROR);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A callback handle that is no live sheet is refused.
  EXPECT_EQ(r.callback(r.sheet, CPSFUNC_GET_PAGECOUNT, 0, 0), 0);
  // Loaded by its bare name it is the same module.
  HMODULE again = LoadLibraryW(u"compstui.dll");
  // FreeLibrary drops only the reference this call added; TearDown frees the one from SetUp.
  EXPECT_EQ(again, module_);
  FreeLibrary(again);
}

}  // namespace
