// Each standard and common control driven by keys and the mouse, with the
// notifications its parent gets, on the "Controls" template: number and
// password edits, the drop-down list, the sorted list box, the scroll bar,
// the trackbar, the up-down with its buddy, the tab control, owner-drawn
// and three-state buttons; and a picture of the dialog.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gdi/gdi_draw.h"
#include "user/commctrl.h"
#include "user/user_driver.h"
#include "user/winuser.h"

namespace {

// One record per notification to the parent, kept in arrival order so that tests can compare whole
// sequences.
struct Note {
  UINT msg;
  int id;        // control id (WM_COMMAND, WM_NOTIFY) or 0
  UINT code;     // notification or scroll code
  int value;     // scroll position, up-down delta, draw state
};

// A function-local static, so controls_proc, which has no context pointer, and the tests share one
// list; tests clear it before each stretch they check.
std::vector<Note>& notes() {
  static std::vector<Note> v;
  return v;
}

// Zero lets the change go on and the tests set 1 to refuse it; because it is global, SetUp resets
// it so that a refusal never carries into the next test.
LRESULT g_refuse = 0;  // the answer to UDN_DELTAPOS and TCN_SELCHANGING

INT_PTR controls_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      // The low word of wParam is the control id and the high word is the notification code.
      notes().push_back(Note{msg, LOWORD(static_cast<DWORD>(wParam)), HIWORD(static_cast<DWORD>(wParam)), 0});
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam is the control's window; the high word is cast to SHORT so that the position is
      // read as signed.
      notes().push_back(Note{msg, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(static_cast<DWORD>(wParam)),
                             static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam)))});
      return TRUE;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      int value = 0;
      // Only UDN_DELTAPOS carries a value here: the step the up-down proposes.
      if (nm->code == UDN_DELTAPOS) value = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
      notes().push_back(Note{msg, static_cast<int>(nm->idFrom), nm->code, value});
      // A dialog procedure returns TRUE to claim the message and hands its real answer back
      // through DWLP_MSGRESULT; this is how g_refuse reaches the control.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, g_refuse);
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // Fills the item in two colours, highlight while it is selected and info background
      // otherwise, so the pushed state can be seen.
      FillRect(di->hDC, &di->rcItem, GetSysColorBrush((di->itemState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_INFOBK));
      notes().push_back(Note{msg, static_cast<int>(di->CtlID), di->CtlType, static_cast<int>(di->itemState)});
      return TRUE;
    }
    // FALSE leaves every other message to the dialog manager's default handling.
    default: return FALSE;
  }
}

class UserControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Template 200 is the Controls dialog, created modeless so that the test can drive it between
    // calls.
    dialog_ = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(200), nullptr, controls_proc, 0);
    ASSERT_NE(dialog_, nullptr);
    // Pumping delivers the messages from creation, and the clear then drops their notes, so each
    // test sees only what it causes.
    kl_user_pump();
    notes().clear();
    g_refuse = 0;
  }
  void TearDown() override { DestroyWindow(dialog_); }
  HWND item(int id) const { return GetDlgItem(dialog_, id); }
  // Sets the focus and pumps, then clears the notes, so the focus notifications this causes are
  // never part of an expected sequence.
  void focus(int id) {
    SetFocus(item(id));
    kl_user_pump();
    notes().clear();
  }
  static void key(int vk, DWORD mods = 0) {
    kl_user_key(vk, mods);
    kl_user_pump();
  }
  static void type(LPCWSTR text) {
    kl_user_type(text);
    kl_user_pump();
  }
  static void click(HWND hwnd, int x = CW_USEDEFAULT, int y = 0) {
    kl_user_click(hwnd, x, y);
    kl_user_pump();
  }
  // Reads up to 63 characters plus the terminator.
  std::u16string text(int id) const {
    WCHAR buf[64] = {};
    GetDlgItemTextW(dialog_, id, buf, 64);
    return buf;
  }
  // The notification codes of one message kind from one control.
  static std::vector<UINT> codes(UINT msg, int id) {
    std::vector<UINT> out;
    for (const Note& n : notes()) {
      // Order and repeats are both kept, so a sequence is compared exactly.
      if (n.msg == msg && n.id == id) out.push_back(n.code);
    }
    return out;
  }
  HWND dialog_ = nullptr;
};

TEST_F(UserControls, EditsKeepDigitsLimitsSelectionsAndPasswords) {
  focus(20);
  type(u"12a3");
  // The number edit drops the letter and keeps 123.
  EXPECT_EQ(text(20), u"123");
  // Each accepted character is one EN_UPDATE, EN_CHANGE pair.
  EXPECT_EQ(codes(WM_COMMAND, 20), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  SendMessageW(item(20), EM_LIMITTEXT, 4, 0);
  notes().clear();
  type(u"45");
  EXPECT_EQ(text(20), u"1234");
  // With the limit at 4, the 4 is accepted and the 5 is refused with EN_MAXTEXT and no update
  // pair.
  EXPECT_EQ(codes(WM_COMMAND, 20), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  // The caret sits after 1234; Left puts it before the 4, so Shift+Home selects 123 and typing 9
  // replaces the selection, giving 94.
  key(VK_LEFT);
  key(VK_HOME, KL_KEY_SHIFT);  // selects "123"
  type(u"9");
  EXPECT_EQ(text(20), u"94");
  // Backspace removes the 9 before the caret, and Delete then removes the 4 after it.
  key(VK_BACK);
  EXPECT_EQ(text(20), u"4");
  key(VK_DELETE);
  EXPECT_EQ(text(20), u"");

  focus(21);
  type(u"pin");
  EXPECT_EQ(text(21), u"pin");
  // The text reads back as typed, while the password character is *.
  EXPECT_EQ(SendMessageW(item(21), EM_GETPASSWORDCHAR, 0, 0), u'*');
  // Focus changes are told to the parent.
  focus(20);
  // There is no pump after SetFocus, so both notifications are expected to arrive during the call
  // itself.
  SetFocus(item(21));
  EXPECT_EQ(codes(WM_COMMAND, 20), (std::vector<UINT>{EN_KILLFOCUS}));
  EXPECT_EQ(codes(WM_COMMAND, 21), (std::vector<UINT>{EN_SETFOCUS}));
}

TEST_F(UserControls, TheDropDownListDropsTakesAndCancels) {
  HWND combo = item(22);
  // The combo keeps the order of adding: Letter is 0, A4 is 1 and Legal is 2, which the wrap on L
  // below relies on.
  for (const char16_t* s : {u"Letter", u"A4", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(notes().empty());  // CB_SETCURSEL tells nobody
  click(combo);
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // The dropped list is a window of its own, of class ComboLBox.
  HWND list = FindWindowW(u"ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  RECT lr;
  GetClientRect(list, &lr);
  // With three equal rows filling the list, 5/6 of its height lies in the third row, which spans
  // 2/3 to 3/3.
  click(list, 5, lr.bottom * 5 / 6);  // the third item
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(text(22), u"Legal");
  // The click on the closed combo also gives it the focus, so CBN_SETFOCUS comes first; an
  // accepted pick reports SELENDOK and CLOSEUP before SELCHANGE.
  EXPECT_EQ(codes(WM_COMMAND, 22),
            (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

  notes().clear();
  // Up on the closed combo moves straight from 2 to 1 with one CBN_SELCHANGE.
  key(VK_UP);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  // F4 drops the list, Down moves only the highlight, and Escape cancels, so the selection stays
  // at 1.
  key(VK_F4);
  key(VK_DOWN);
  key(VK_ESCAPE);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindow(dialog_));  // Escape went to the dropped list, not the dialog
  // Alt+Down drops the list too; Down and then Return accept index 2.
  key(VK_DOWN, KL_KEY_ALT);
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  key('L');  // the next item from the selection that starts with L, wrapping
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  // Nine codes: one for Up, three for the cancelled drop, four for the accepted drop and one for
  // the letter key.
  EXPECT_EQ(codes(WM_COMMAND, 22),
            (std::vector<UINT>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_DROPDOWN, CBN_SELENDOK,
                               CBN_CLOSEUP, CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(UserControls, TheListBoxSortsAndFollowsKeysAndClicks) {
  HWND list = item(23);
  // The list box sorts, so these end up as apple, banana, fig and pear.
  for (const char16_t* s : {u"pear", u"apple", u"fig", u"banana"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  WCHAR buf[16] = {};
  SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(std::u16string(buf), u"banana");
  // A start index of -1 searches from the top, and the match ignores case.
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 2);
  // Index 9 is past the four items.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 9, 0), LB_ERR);
  const int h = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  // One and a half row heights down is the middle of row 1, banana.
  click(list, 5, h + h / 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  // Down goes to 2, End to 3 and Home to 0, then P finds pear at 3; each move is one
  // LBN_SELCHANGE.
  key(VK_DOWN);
  key(VK_END);
  key(VK_HOME);
  key('P');
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  // The click also focuses the list, so LBN_SETFOCUS comes before the five changes.
  EXPECT_EQ(codes(WM_COMMAND, 23), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE,
                                                       LBN_SELCHANGE, LBN_SELCHANGE}));
  notes().clear();
  // A double click on row 0 selects it first and then reports the double click.
  kl_user_double_click(list, 5, h / 2);
  kl_user_pump();
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(codes(WM_COMMAND, 23), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(UserControls, TheScrollBarReportsAndTheParentMovesIt) {
  HWND bar = item(24);
  // The range is 0 to 10; the keys below report codes but do not move the bar.
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  focus(24);
  key(VK_RIGHT);
  key(VK_NEXT);
  key(VK_HOME);
  // Each key gives its own scroll code followed by SB_ENDSCROLL.
  EXPECT_EQ(codes(WM_HSCROLL, 24), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_TOP,
                                                       SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);  // nothing moves until the parent says so
  // SetScrollPos answers the old position, 0, and clamps 99 to the top of the range, 10.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10);
  notes().clear();
  RECT r;
  GetClientRect(bar, &r);
  // Two pixels in from the left at half height lands on the left arrow.
  click(bar, 2, r.bottom / 2);  // the left arrow
  EXPECT_EQ(codes(WM_HSCROLL, 24), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL}));
  SetLastError(0);
  // SB_VERT asks about a standard scroll bar of the window, and this control has none.
  EXPECT_EQ(GetScrollPos(bar, SB_VERT), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
}

TEST_F(UserControls, TheTrackbarMovesItselfAndTellsTheParent) {
  HWND track = item(25);
  // The range is 0 to 10 with a page of 4.
  SendMessageW(track, TBM_SETRANGE, FALSE, MAKELONG(0, 10));
  SendMessageW(track, TBM_SETPAGESIZE, 0, 4);
  focus(25);
  struct Step {
    int vk;
    int pos;
    UINT code;
  };
  // Next adds a page, 1 + 4 = 5; Right at 10 stays there but still reports TB_LINEDOWN; Up moves
  // toward 0 and reports TB_LINEUP.
  const Step steps[] = {{VK_RIGHT, 1, TB_LINEDOWN}, {VK_NEXT, 5, TB_PAGEDOWN}, {VK_END, 10, TB_BOTTOM},
                        {VK_RIGHT, 10, TB_LINEDOWN}, {VK_UP, 9, TB_LINEUP},    {VK_HOME, 0, TB_TOP}};
  int i = 0;
  for (const Step& s : steps) {
    notes().clear();
    key(s.vk);
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), s.pos) << "step " << i;
    // Each key ends with TB_ENDTRACK after its own code.
    EXPECT_EQ(codes(WM_HSCROLL, 25), (std::vector<UINT>{s.code, TB_ENDTRACK})) << "step " << i;
    ++i;
  }
  notes().clear();
  RECT r;
  GetClientRect(track, &r);
  // With the thumb at 0 after Home, a click near the right end moves one page of 4 toward the
  // click, to 4, not to the point clicked.
  click(track, r.right - 3, r.bottom / 2);  // beside the thumb: one page toward the click
  EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), 4);
  EXPECT_EQ(codes(WM_HSCROLL, 25), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
}

TEST_F(UserControls, TheUpDownStepsItsBuddyAsksFirstAndStopsAtTheEnds) {
  HWND spin = item(27);
  HWND buddy = item(26);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), buddy);
  RECT sr;
  RECT br;
  GetWindowRect(spin, &sr);
  GetWindowRect(buddy, &br);
  // The up-down overlaps its buddy by 2 pixels.
  EXPECT_EQ(sr.left, br.right - 2);  // aligned to the buddy's right edge
  // The range is 0 to 3.
  SendMessageW(spin, UDM_SETRANGE32, 0, 3);
  RECT r;
  GetClientRect(spin, &r);
  // A click in the upper half steps up by 1, to 1.
  click(spin, r.right / 2, 1);  // the upper half
  EXPECT_EQ(text(26), u"1");
  // focus clears the notes, so the UDN_DELTAPOS from the click is not among the deltas below.
  focus(26);
  key(VK_UP);
  key(VK_UP);
  // The third Up still asks with a delta of +1, but the position stays at the top, 3.
  key(VK_UP);  // stops at 3
  EXPECT_EQ(text(26), u"3");
  key(VK_DOWN);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 2);
  std::vector<int> deltas;
  for (const Note& n : notes()) {
    if (n.msg == WM_NOTIFY && n.code == UDN_DELTAPOS) deltas.push_back(n.value);
  }
  // Three asks of +1 for the Ups and one of -1 for the Down.
  EXPECT_EQ(deltas, (std::vector<int>{1, 1, 1, -1}));
  // A nonzero answer to UDN_DELTAPOS refuses the step, so the buddy keeps 2.
  g_refuse = 1;
  key(VK_UP);
  EXPECT_EQ(text(26), u"2");
  // A buddy that holds no number is an error of UDM_GETPOS.
  SetWindowTextW(buddy, u"");
  // A nonzero high word marks the failure; the low word is not checked.
  EXPECT_EQ(HIWORD(static_cast<DWORD>(SendMessageW(spin, UDM_GETPOS, 0, 0))), 1);
}

TEST_F(UserControls, TheTabControlAsksBeforeChangingTabs) {
  HWND tabs = item(28);
  for (const char16_t* s : {u"Basic", u"Advanced", u"Support"}) {
    TCITEMW t{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(s), 0, -1, 0};
    // Index 9 is past the end, so each tab is appended: Basic is 0, Advanced 1 and Support 2.
    SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&t));
  }
  EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
  RECT second;
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  // Clicks the centre of the second tab.
  click(tabs, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 1);
  key(VK_RIGHT);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  // A key brings TCN_KEYDOWN before the TCN_SELCHANGING that asks the parent.
  EXPECT_EQ(codes(WM_NOTIFY, 28), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_KEYDOWN, TCN_SELCHANGING,
                                                      TCN_SELCHANGE}));
  // Refusing TCN_SELCHANGING leaves tab 2 selected.
  g_refuse = 1;
  key(VK_LEFT);
  EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessageW(tabs, TCM_SETCURSEL, 0, 0), 2);  // silent, answers the old tab
  WCHAR name[16] = {};
  TCITEMW get{TCIF_TEXT, 0, 0, name, 16, 0, 0};
  ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_EQ(std::u16string(name), u"Basic");
}

TEST_F(UserControls, ButtonsClickOnReleaseInsideAndCycleTheirStates) {
  HWND three = item(30);
  // Three clicks cycle through checked, indeterminate and unchecked, and each one is a BN_CLICKED.
  click(three);
  click(three);
  EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  click(three);
  EXPECT_EQ(SendMessageW(three, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(codes(WM_COMMAND, 30), (std::vector<UINT>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));

  // Pressed inside, released outside: no click.
  HWND push = item(31);
  notes().clear();
  POINT inside{5, 5};
  ClientToScreen(push, &inside);
  // The messages are sent straight to the button, so that the move and the release can be placed
  // at x 500, outside it.
  SendMessageW(push, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
  // The press captures the mouse, so the release outside still reaches the button.
  EXPECT_EQ(GetCapture(), push);
  EXPECT_TRUE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(push, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(500, 5));
  // Leaving the button while the mouse is held drops the pushed look.
  EXPECT_FALSE(SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(push, WM_LBUTTONUP, 0, MAKELONG(500, 5));
  // The release frees the capture without a click.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(codes(WM_COMMAND, 31).empty());
  key(VK_SPACE);  // the focused button
  EXPECT_EQ(codes(WM_COMMAND, 31), (std::vector<UINT>{BN_CLICKED}));

  // The owner-drawn button is drawn by its parent, pushed while held.
  notes().clear();
  HWND picture = item(29);
  SendMessageW(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(2, 2));
  // Painting after the press and again after the release gives each state its own WM_DRAWITEM.
  kl_user_pixel(dialog_, 0, 0);  // paints what is pending
  SendMessageW(picture, WM_LBUTTONUP, 0, MAKELONG(2, 2));
  kl_user_pixel(dialog_, 0, 0);
  std::vector<int> states;
  for (const Note& n : notes()) {
    // Only the selected and focus bits are compared; all other itemState bits are masked off.
    if (n.msg == WM_DRAWITEM && n.id == 29) states.push_back(n.value & (ODS_SELECTED | ODS_FOCUS));
  }
  // While held the button is selected with focus; after the release it has focus only.
  EXPECT_EQ(states, (std::vector<int>{ODS_SELECTED | ODS_FOCUS, ODS_FOCUS}));
  EXPECT_EQ(codes(WM_COMMAND, 29), (std::vector<UINT>{BN_CLICKED}));
}

TEST_F(UserControls, AShotIsAPngOfTheWholeWindow) {
  const std::string path = ::testing::TempDir() + "controls_shot.png";
  ASSERT_TRUE(kl_user_shot(dialog_, path.c_str()));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[24] = {};
  // Twenty-four bytes reach the end of the height field in the IHDR chunk.
  ASSERT_EQ(std::fread(head, 1, 24, f), 24u);
  std::fclose(f);
  std::remove(path.c_str());
  // The PNG signature carries the letters PNG at bytes 1 to 3.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
  RECT r;
  GetWindowRect(dialog_, &r);
  // PNG integers are big-endian, and the IHDR width and height sit at bytes 16 and 20 of the file.
  const auto be32 = [&](int at) {
    return static_cast<LONG>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
  };
  // The picture covers the whole window, frame and caption included, not just the client area.
  EXPECT_EQ(be32(16), r.right - r.left);
  EXPECT_EQ(be32(20), r.bottom - r.top);
  // The dialog's face is the button face; its caption bar the active caption.
  RECT client;
  GetClientRect(dialog_, &client);
  // A point 2 pixels in from the client's bottom-right corner, turned into window coordinates by
  // subtracting the window origin.
  POINT corner{client.right - 2, client.bottom - 2};
  ClientToScreen(dialog_, &corner);
  EXPECT_EQ(kl_user_pixel(dialog_, corner.x - r.left, corner.y - r.top), GetSysColor(COLOR_BTNFACE));
  // A point 8 pixels in from the top-right corner, inside the caption bar.
  EXPECT_EQ(kl_user_pixel(dialog_, (r.right - r.left) - 8, 8), GetSysColor(COLOR_ACTIVECAPTION));
  // A path in a missing directory makes the shot fail.
  EXPECT_FALSE(kl_user_shot(dialog_, "/no/such/dir/x.png"));
}

}  // namespace
