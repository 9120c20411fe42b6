// The dialog manager with the "Job options" template: what the dialog
// procedure receives at creation and at a modal end, keyboard navigation
// (Tab, arrows in a radio group, mnemonics, Enter, Escape), the default
// button following the focus, a modal dialog driven by a script, and
// damaged or missing templates.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "job_dialog.h"
#include "user/modal_answer.h"
#include "user/user_driver.h"
#include "user/winuser.h"

namespace {

using Lines = std::vector<std::string>;

// Owns both the JobDialog and the modeless dialog whose DWLP_USER points at it; the destructor
// body runs before the members are destroyed, so the dialog goes while job still exists.
struct Modeless {
  JobDialog job;
  HWND dialog = nullptr;
  explicit Modeless(std::u16string name = u"") {
    job.initial_name = std::move(name);
    // Template 100 is the Job options dialog, and job's address reaches WM_INITDIALOG as lParam.
    dialog = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(100), nullptr, job_dialog_proc, reinterpret_cast<LPARAM>(&job));
    if (dialog) ShowWindow(dialog, SW_SHOW);
    // Pumping lets the creation and focus messages settle before a test looks.
    kl_user_pump();
  }
  ~Modeless() {
    // A test may already have ended the dialog.
    if (IsWindow(dialog)) DestroyWindow(dialog);
  }
  int focus_id() const { return GetDlgCtrlID(GetFocus()); }
  void key(int vk, DWORD mods = 0) const {
    kl_user_key(vk, mods);
    kl_user_pump();
  }
  HWND item(int id) const { return GetDlgItem(dialog, id); }
};

TEST(UserDialog, CreationSetsTheFontThenInitialisesAndFocusesTheFirstTabStop) {
  // The log is process-wide, so clearing it first keeps earlier tests out of the expected lines.
  message_log().clear();
  Modeless d(u"Report");
  ASSERT_NE(d.dialog, nullptr);
  // The font arrives before WM_INITDIALOG, and each is sent once.
  EXPECT_EQ(log_lines({{d.dialog, "dlg"}}, {WM_SETFONT, WM_INITDIALOG}), (Lines{"SETFONT@dlg", "INITDIALOG@dlg"}));
  for (const LoggedMessage& m : message_log()) {
    if (m.msg == WM_INITDIALOG) {
      // The wParam of WM_INITDIALOG names the control that will get the focus, the name edit 11.
      EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), d.item(11));
    }
  }
  EXPECT_EQ(d.focus_id(), 11);
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(d.item(11), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  // Focusing the edit selects all six characters of Report.
  EXPECT_EQ(end, 6u);
  // The high word DC_HASDEFID says a default id is set, and the low word is IDOK.
  EXPECT_EQ(SendMessageW(d.dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // Every control sits inside the dialog's client area.
  RECT client;
  GetClientRect(d.dialog, &client);
  for (HWND c = GetWindow(d.dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    // The right and bottom edges are exclusive, so the last pixel inside is one less.
    POINT br{r.right - 1, r.bottom - 1};
    ScreenToClient(d.dialog, &br);
    EXPECT_TRUE(PtInRect(&client, br)) << "control " << GetDlgCtrlID(c);
  }
}

TEST(UserDialog, TabAndShiftTabWalkTheTabStopsAndTheDefaultButtonFollows) {
  Modeless d;
  ASSERT_EQ(d.focus_id(), 11);
  struct Step {
    int vk;
    DWORD mods;
    int focus;
    int default_look;  // the push button drawn as the default
  };
  // Tab visits 11, 13, 15, OK and Cancel, then wraps; a focused push button takes the default
  // look, and any other focus hands the look back to OK.
  const Step steps[] = {
      {VK_TAB, 0, 13, IDOK},          {VK_TAB, 0, 15, IDOK},
      {VK_TAB, 0, IDOK, IDOK},        {VK_TAB, 0, IDCANCEL, IDCANCEL},
      {VK_TAB, 0, 11, IDOK},          {VK_TAB, KL_KEY_SHIFT, IDCANCEL, IDCANCEL},
      {VK_TAB, KL_KEY_SHIFT, IDOK, IDOK},
  };
  int i = 0;
  for (const Step& s : steps) {
    d.key(s.vk, s.mods);
    EXPECT_EQ(d.focus_id(), s.focus) << "step " << i;
    // At each step exactly one of the two buttons must look like the default.
    const int other = s.default_look == IDOK ? IDCANCEL : IDOK;
    EXPECT_EQ(GetWindowLongW(d.item(s.default_look), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON))
        << "step " << i;
    EXPECT_EQ(GetWindowLongW(d.item(other), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON)) << "step " << i;
    ++i;
  }
}

TEST(UserDialog, ArrowsMoveInsideARadioGroupAndCheckAsTheyGo) {
  Modeless d;
  d.key(VK_TAB);
  ASSERT_EQ(d.focus_id(), 13);
  struct Step {
    int vk;
    int focus;
    UINT small, large;
  };
  // Down and Right step forward and Up steps back within 13 and 14, checking the button that gets
  // the focus.
  const Step steps[] = {
      {VK_DOWN, 14, BST_UNCHECKED, BST_CHECKED},
      {VK_DOWN, 13, BST_CHECKED, BST_UNCHECKED},  // the group wraps round
      {VK_UP, 14, BST_UNCHECKED, BST_CHECKED},
      {VK_RIGHT, 13, BST_CHECKED, BST_UNCHECKED},
  };
  int i = 0;
  for (const Step& s : steps) {
    d.key(s.vk);
    EXPECT_EQ(d.focus_id(), s.focus) << "step " << i;
    EXPECT_EQ(IsDlgButtonChecked(d.dialog, 13), s.small) << "step " << i;
    EXPECT_EQ(IsDlgButtonChecked(d.dialog, 14), s.large) << "step " << i;
    ++i;
  }
  // The checked radio button is the group's tab stop.
  d.key(VK_TAB, KL_KEY_SHIFT);
  EXPECT_EQ(d.focus_id(), 11);
  d.key(VK_TAB);
  EXPECT_EQ(d.focus_id(), 13);
}

TEST(UserDialog, MnemonicsActAndLettersTypedIntoAnEditStayThere) {
  Modeless d;
  ASSERT_EQ(d.focus_id(), 11);
  // The letter is typed as a lowercase l instead of acting as a mnemonic.
  d.key('L');  // the edit wants characters
  EXPECT_EQ(d.focus_id(), 11);
  WCHAR text[16] = {};
  GetDlgItemTextW(d.dialog, 11, text, 16);
  EXPECT_EQ(std::u16string(text), u"l");
  EXPECT_EQ(IsDlgButtonChecked(d.dialog, 14), BST_UNCHECKED);

  struct Step {
    int vk;
    DWORD mods;
    int focus;
    int checked_id;  // 0: none to look at
    UINT state;
  };
  const Step steps[] = {
      {'D', KL_KEY_ALT, 15, 15, BST_CHECKED},  // a check box is clicked
      {'L', 0, 14, 14, BST_CHECKED},           // a check box takes no letters: the mnemonic acts
      {'N', KL_KEY_ALT, 11, 0, 0},             // a label hands the focus on
      {'S', KL_KEY_ALT, 13, 13, BST_CHECKED},  // so does a group box, to its first radio button
      {'D', KL_KEY_ALT, 15, 15, BST_UNCHECKED},
  };
  int i = 0;
  for (const Step& s : steps) {
    d.key(s.vk, s.mods);
    EXPECT_EQ(d.focus_id(), s.focus) << "step " << i;
    if (s.checked_id) {
      EXPECT_EQ(IsDlgButtonChecked(d.dialog, s.checked_id), s.state) << "step " << i;
    }
    ++i;
  }
}

// Steps run in order on the open modal dialog; next persists between hook calls, and
// owner_enabled_while_open records the owner's state as seen from inside the dialog.
struct Script {
  std::vector<std::function<void(HWND)>> steps;
  std::size_t next = 0;
  HWND owner = nullptr;
  bool owner_enabled_while_open = true;
};

// The owner is checked first, while the dialog is open; the loop stops once a step has ended the
// dialog, leaving any later steps unrun.
void run_script(HWND dialog, void* context) {
  auto* s = static_cast<Script*>(context);
  if (s->owner) s->owner_enabled_while_open = IsWindowEnabled(s->owner) != FALSE;
  while (s->next < s->steps.size() && IsWindow(dialog)) s->steps[s->next++](dialog);
}

INT_PTR run_modal(Script* script, JobDialog* job, HWND owner = nullptr) {
  // The hook is installed only around this one DialogBoxParamW and removed afterwards, so no later
  // dialog is scripted.
  kl_dialog_set_modal_hook(run_script, script);
  const INT_PTR r = DialogBoxParamW(nullptr, MAKEINTRESOURCEW(100), owner, job_dialog_proc, reinterpret_cast<LPARAM>(job));
  kl_dialog_set_modal_hook(nullptr, nullptr);
  return r;
}

TEST(UserDialog, AModalDialogDrivenByAScriptEndsWithItsButton) {
  struct Case {
    const char* what;
    std::vector<std::function<void(HWND)>> steps;
    INT_PTR result;
    std::u16string name;
    UINT duplex;
  };
  // The expected name and duplex are what the dialog procedure recorded on OK or Cancel; Escape
  // still records the typed x.
  const Case cases[] = {
      {"type, tick, Enter",
       {[](HWND) { kl_user_type(u"abc"); }, [](HWND d) { kl_user_click(GetDlgItem(d, 15), CW_USEDEFAULT, 0); },
        [](HWND) { kl_user_key(VK_RETURN, 0); }},
       IDOK, u"abc", BST_CHECKED},
      {"Escape", {[](HWND) { kl_user_type(u"x"); }, [](HWND) { kl_user_key(VK_ESCAPE, 0); }}, IDCANCEL, u"x", 0},
      {"Enter on the focused Cancel button",
       {[](HWND) { kl_user_key(VK_TAB, KL_KEY_SHIFT); }, [](HWND) { kl_user_key(VK_RETURN, 0); }}, IDCANCEL, u"", 0},
      {"a click on OK", {[](HWND d) { kl_user_click(GetDlgItem(d, IDOK), CW_USEDEFAULT, 0); }}, IDOK, u"", 0},
      {"Space on the check box, then Enter",
       {[](HWND) { kl_user_key(VK_TAB, 0); }, [](HWND) { kl_user_key(VK_TAB, 0); },
        [](HWND) { kl_user_key(VK_SPACE, 0); }, [](HWND) { kl_user_key(VK_RETURN, 0); }},
       IDOK, u"", BST_CHECKED},
  };
  for (const Case& c : cases) {
    // A fresh Script for each case, so next starts at 0.
    Script script{c.steps};
    JobDialog job;
    // DialogBoxParamW returns the id that the dialog passed to EndDialog.
    EXPECT_EQ(run_modal(&script, &job), c.result) << c.what;
    EXPECT_EQ(job.name, c.name) << c.what;
    EXPECT_EQ(job.duplex, c.duplex) << c.what;
  }
}

TEST(UserDialog, AModalEndReenablesAndReactivatesTheOwnerBeforeTheDialogGoes) {
  HWND owner = CreateWindowExW(0, logged_class(), u"Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_EQ(GetActiveWindow(), owner);
  HWND dialog = nullptr;
  // The log is cleared inside the open dialog, so only the messages of its ending are counted.
  Script script{{[&](HWND d) {
    dialog = d;
    message_log().clear();
    kl_user_key(VK_RETURN, 0);
  }}};
  script.owner = owner;
  JobDialog job;
  EXPECT_EQ(run_modal(&script, &job, owner), IDOK);
  // The owner was disabled while the dialog ran.
  EXPECT_FALSE(script.owner_enabled_while_open);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_FALSE(IsWindow(dialog));
  // The expected order is the owner enabled, then the dialog deactivated and the owner activated,
  // all before the dialog is destroyed.
  EXPECT_EQ(log_lines({{owner, "owner"}, {dialog, "dlg"}}, {WM_ENABLE, WM_ACTIVATE, WM_DESTROY, WM_NCDESTROY}),
            (Lines{"ENABLE@owner", "ACTIVATE@dlg", "ACTIVATE@owner", "DESTROY@dlg", "NCDESTROY@dlg"}));
  DestroyWindow(owner);
}

TEST(UserDialog, DamagedAndMissingTemplatesFailCleanly) {
  JobDialog job;
  SetLastError(0);
  // Template 900 fails with ERROR_INVALID_PARAMETER, and DialogBoxParamW signals the failure with
  // -1.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(900), nullptr, job_dialog_proc, reinterpret_cast<LPARAM>(&job)), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Template 901 is absent, so the error is resource name not found.
  EXPECT_EQ(CreateDialogParamW(nullptr, MAKEINTRESOURCEW(901), nullptr, job_dialog_proc, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // The ANSI call with a string name fails in the same way.
  EXPECT_EQ(DialogBoxParamA(nullptr, "NOSUCH", nullptr, job_dialog_proc, 0), -1);
  EXPECT_FALSE(EndDialog(nullptr, 1));
  // EndDialog on a null window fails with the invalid window handle error.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
