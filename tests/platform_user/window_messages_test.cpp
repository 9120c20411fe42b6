// Windows and messages against the order Windows sends them in: creation
// and destruction, showing a top-level window, focus and capture changes,
// the queue's order (posted, quit, paint, timer), sub-classing, window
// data with its errors, and painting with the control colours.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "message_log.h"
#include "user/user_driver.h"
#include "user/winuser.h"

namespace {

// Preset as the last error before failing calls, so a matching code afterwards can only have come
// from the call itself.
constexpr DWORD kJunk = 0xBADC0DE;

// The id travels in the hMenu argument, which Windows treats as the control id for child windows.
// By default windows are 200x100 at the origin.
HWND make(LPCWSTR text, DWORD style, HWND parent = nullptr, int id = 0, int x = 0, int y = 0, int w = 200, int h = 100) {
  return CreateWindowExW(0, logged_class(), text, style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, nullptr);
}

using Lines = std::vector<std::string>;

// The parent is created before the log is cleared, so only the child's creation is logged.
// PARENTNOTIFY goes to the parent between the child's MOVE and SHOWWINDOW. On destruction, DESTROY
// runs parent first, while NCDESTROY runs child first.
TEST(UserMessages, CreationAndDestructionComeInWindowsOrder) {
  HWND top = make(u"Top", WS_POPUP);
  ASSERT_NE(top, nullptr);
  message_log().clear();
  HWND child = make(u"c", WS_CHILD | WS_VISIBLE, top, 7, 5, 5, 50, 20);
  ASSERT_NE(child, nullptr);
  const std::vector<std::pair<HWND, std::string>> names{{top, "top"}, {child, "child"}};
  EXPECT_EQ(log_lines(names, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY,
                              WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
            (Lines{"NCCREATE@child", "NCCALCSIZE@child", "CREATE@child", "SIZE@child", "MOVE@child",
                   "PARENTNOTIFY@top", "SHOWWINDOW@child", "POSCHANGING@child", "POSCHANGED@child"}));
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), child);

  message_log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  EXPECT_EQ(log_lines(names, {WM_DESTROY, WM_NCDESTROY}),
            (Lines{"DESTROY@top", "DESTROY@child", "NCDESTROY@child", "NCDESTROY@top"}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
}

// The log is cleared before creation, because WS_VISIBLE at creation shows, activates and focuses
// the window within CreateWindowExW itself.
TEST(UserMessages, ShowingATopLevelWindowActivatesAndFocusesIt) {
  message_log().clear();
  HWND top = make(u"Shown", WS_POPUP | WS_VISIBLE);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(log_lines({{top, "top"}}, {WM_CREATE, WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
            (Lines{"CREATE@top", "SHOWWINDOW@top", "NCACTIVATE@top", "ACTIVATE@top", "SETFOCUS@top"}));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  DestroyWindow(top);
  // Destroying the only active window leaves neither an active nor a focused window.
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(UserMessages, FocusAndCaptureChangesTellBothWindows) {
  HWND top = make(u"Top", WS_POPUP | WS_VISIBLE);
  HWND a = make(u"a", WS_CHILD | WS_VISIBLE, top, 1);
  HWND b = make(u"b", WS_CHILD | WS_VISIBLE, top, 2);
  const std::vector<std::pair<HWND, std::string>> names{{top, "top"}, {a, "a"}, {b, "b"}};
  message_log().clear();
  // The top window holds the focus from being shown, so the first SetFocus returns it and
  // KILLFOCUS@top leads the log. SetFocus(nullptr) only takes focus from b.
  EXPECT_EQ(SetFocus(a), top);
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(SetFocus(nullptr), b);
  EXPECT_EQ(log_lines(names, {WM_SETFOCUS, WM_KILLFOCUS}),
            (Lines{"KILLFOCUS@top", "SETFOCUS@a", "KILLFOCUS@a", "SETFOCUS@b", "KILLFOCUS@b"}));
  // Each message names the other window.
  const auto& log = message_log();
  // Positions count from the end of the unfiltered log, so they hold only while nothing else is
  // logged after KILLFOCUS@a.
  EXPECT_EQ(reinterpret_cast<HWND>(log[log.size() - 3].wParam), b);  // KILLFOCUS@a
  EXPECT_EQ(reinterpret_cast<HWND>(log[log.size() - 2].wParam), a);  // SETFOCUS@b

  message_log().clear();
  // Only the window losing capture hears of it: a when b takes capture, and b when it is released.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log_lines(names, {WM_CAPTURECHANGED}), (Lines{"CAPTURECHANGED@a", "CAPTURECHANGED@b"}));
  DestroyWindow(top);
}

// The timer is due after the 30 ms sleep. The posted message comes out ahead of the earlier
// PostQuitMessage, and WM_QUIT makes GetMessageW return FALSE. Paint and then the timer follow.
TEST(UserMessages, TheQueueGivesPostedThenQuitThenPaintThenTimers) {
  HWND top = make(u"Queue", WS_POPUP | WS_VISIBLE);
  kl_user_pump();
  ASSERT_EQ(SetTimer(top, 5, 10, nullptr), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  InvalidateRect(top, nullptr, TRUE);
  PostQuitMessage(3);
  ASSERT_TRUE(PostMessageW(top, WM_USER + 1, 11, 22));
  MSG m{};
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.wParam, 11u);
  EXPECT_EQ(m.lParam, 22);
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_PAINT);
  // Dispatching lets the logged class's DefWindowProcW validate the update region. Otherwise
  // WM_PAINT would be generated again ahead of the timer.
  DispatchMessageW(&m);
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_TRUE(KillTimer(top, 5));
  SetLastError(kJunk);
  // A timer that is already killed fails with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(KillTimer(top, 5));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(top);
}

// Holds the procedure replaced by a subclass so the subclass can pass messages on. Each
// subclassing test sets it afresh.
WNDPROC g_logged_proc = nullptr;

// WM_SETTEXT is answered FALSE and never reaches the logged procedure, so the stored text stays.
LRESULT refuse_text(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) return FALSE;
  return CallWindowProcW(g_logged_proc, hwnd, msg, wParam, lParam);
}

TEST(UserMessages, ASubclassSeesMessagesFirstAndPassesTheRestOn) {
  HWND top = make(u"Old", WS_POPUP);
  g_logged_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(refuse_text)));
  ASSERT_NE(g_logged_proc, nullptr);
  EXPECT_FALSE(SetWindowTextW(top, u"New"));
  WCHAR text[8] = {};
  // The count excludes the terminator: "Old" in an 8-character buffer gives 3.
  EXPECT_EQ(GetWindowTextW(top, text, 8), 3);
  EXPECT_EQ(std::u16string(text), u"Old");
  // Truncation keeps the terminator.
  EXPECT_EQ(GetWindowTextW(top, text, 2), 1);
  EXPECT_EQ(std::u16string(text), u"O");
  DestroyWindow(top);
}

TEST(UserMessages, WindowDataAndErrorsFollowWindows) {
  HWND top = make(u"Data", WS_POPUP);
  HWND child = make(u"c", WS_CHILD, top, 42);
  SetLastError(kJunk);
  // Returns the previous value, 0 for bytes never set. Index 8 is within the class's extra bytes,
  // while index 16 below is past them.
  EXPECT_EQ(SetWindowLongPtrW(top, 8, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtrW(top, 8), 0x1234);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 42);
  EXPECT_EQ(SetWindowLongPtrW(top, GWLP_USERDATA, 99), 0);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 99);

  // Same name as the logged class, so registering it must fail.
  WNDCLASSW dup{};
  dup.lpfnWndProc = DefWindowProcW;
  dup.lpszClassName = logged_class();
  struct Case {
    const char* what;
    std::function<bool()> call;  // true when the call succeeded
    DWORD error;
  };
  // Each call must fail and leave its own error. Because kJunk differs from every expected code,
  // the call must have set the error.
  const Case cases[] = {
      {"extra bytes past the end", [&] { return GetWindowLongPtrW(top, 16) != 0; }, ERROR_INVALID_INDEX},
      {"a class registered twice", [&] { return RegisterClassW(&dup) != 0; }, ERROR_CLASS_ALREADY_EXISTS},
      {"a class with windows", [&] { return UnregisterClassW(logged_class(), nullptr) != 0; }, ERROR_CLASS_HAS_WINDOWS},
      {"an unknown class",
       [&] { return CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr) != nullptr; },
       ERROR_CANNOT_FIND_WND_CLASS},
      {"a child without a parent", [&] { return make(u"", WS_CHILD) != nullptr; }, ERROR_TLW_WITH_WSCHILD},
      {"a missing control", [&] { return GetDlgItem(top, 5) != nullptr; }, ERROR_CONTROL_ID_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SetLastError(kJunk);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Destroying top also destroys child, as the first test shows, so both old handles fail with
  // ERROR_INVALID_WINDOW_HANDLE.
  DestroyWindow(top);
  // Handles are not reused: the old one stays invalid.
  SetLastError(kJunk);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(GetWindowLongPtrW(top, GWL_STYLE), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(SetWindowTextW(child, u"x"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

HBRUSH g_red = nullptr;

// Installed on the parent: a Static asks its parent for its colour with WM_CTLCOLORSTATIC, and
// this answers with the red brush.
LRESULT red_statics(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(g_red);
  return CallWindowProcW(g_logged_proc, hwnd, msg, wParam, lParam);
}

// Top is 120x60, with the label at 10,10 and 40x20. (100,50) is outside the label and shows the
// class brush; (20,20) is inside and shows the button face.
TEST(UserMessages, PaintingErasesWithTheClassBrushAndAsksParentsForControlColours) {
  HWND top = make(u"Paint", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 0, 120, 60);
  HWND label = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, top, nullptr, nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  // Pumping before clearing finishes the creation painting, so the log holds only the repaint
  // below.
  kl_user_pump();
  message_log().clear();
  InvalidateRect(top, nullptr, TRUE);
  kl_user_pump();
  // The non-client paint and erase come during the top window's paint. The CTLCOLORSTATIC comes
  // when the label paints and asks its parent.
  EXPECT_EQ(log_lines({{top, "top"}}, {WM_PAINT, WM_NCPAINT, WM_ERASEBKGND, WM_CTLCOLORSTATIC}),
            (Lines{"PAINT@top", "NCPAINT@top", "ERASEBKGND@top", "CTLCOLORSTATIC@top"}));
  EXPECT_EQ(kl_user_pixel(top, 100, 50), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(kl_user_pixel(top, 20, 20), GetSysColor(COLOR_BTNFACE));

  g_red = CreateSolidBrush(RGB(255, 0, 0));
  g_logged_proc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(red_statics)));
  InvalidateRect(label, nullptr, TRUE);
  EXPECT_EQ(kl_user_pixel(top, 20, 20), RGB(255, 0, 0));
  EXPECT_EQ(kl_user_pixel(top, 100, 50), GetSysColor(COLOR_WINDOW));
  // x 120 is one past the right edge of a 120-wide window, and the test expects 0xFFFFFFFF there.
  EXPECT_EQ(kl_user_pixel(top, 120, 0), 0xFFFFFFFFu);
  DestroyWindow(top);
  DeleteObject(g_red);
}

}  // namespace
