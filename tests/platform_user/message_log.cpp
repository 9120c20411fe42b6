/*
 * Keeps one process-wide list of messages that reach logged procedures and turns it into readable
 * lines. logged_proc appends every message to windows of the registered class before default
 * handling, and job_dialog_proc appends to the same list. log_lines filters the list by message
 * and labels the windows, giving lines such as ENABLE@owner. Nothing here empties the list, so
 * tests clear message_log() before the stretch they examine.
 */
#include "message_log.h"

#include <algorithm>

namespace {

// Logs the message, then hands it to DefWindowProcW unchanged.
LRESULT logged_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  message_log().push_back(LoggedMessage{hwnd, msg, wParam, lParam});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

struct Name {
  UINT msg;
  const char* name;
};

// Short names for the messages the tests compare.
constexpr Name kNames[] = {
    {WM_CREATE, "CREATE"},           {WM_DESTROY, "DESTROY"},
    {WM_MOVE, "MOVE"},               {WM_SIZE, "SIZE"},
    {WM_ACTIVATE, "ACTIVATE"},       {WM_SETFOCUS, "SETFOCUS"},
    {WM_KILLFOCUS, "KILLFOCUS"},     {WM_ENABLE, "ENABLE"},
    {WM_SETTEXT, "SETTEXT"},         {WM_PAINT, "PAINT"},
    {WM_CLOSE, "CLOSE"},             {WM_ERASEBKGND, "ERASEBKGND"},
    {WM_SHOWWINDOW, "SHOWWINDOW"},   {WM_SETFONT, "SETFONT"},
    {WM_WINDOWPOSCHANGING, "POSCHANGING"}, {WM_WINDOWPOSCHANGED, "POSCHANGED"},
    {WM_NCCREATE, "NCCREATE"},       {WM_NCDESTROY, "NCDESTROY"},
    {WM_NCCALCSIZE, "NCCALCSIZE"},   {WM_NCPAINT, "NCPAINT"},
    {WM_NCACTIVATE, "NCACTIVATE"},   {WM_INITDIALOG, "INITDIALOG"},
    {WM_COMMAND, "COMMAND"},         {WM_TIMER, "TIMER"},
    {WM_PARENTNOTIFY, "PARENTNOTIFY"}, {WM_CAPTURECHANGED, "CAPTURECHANGED"},
    {WM_CTLCOLORSTATIC, "CTLCOLORSTATIC"}, {WM_CTLCOLORDLG, "CTLCOLORDLG"},
    {WM_NOTIFY, "NOTIFY"},           {WM_HSCROLL, "HSCROLL"},
    {WM_VSCROLL, "VSCROLL"},         {WM_DRAWITEM, "DRAWITEM"},
};

}  // namespace

std::vector<LoggedMessage>& message_log() {
  static std::vector<LoggedMessage> log;
  return log;
}

// Registers KlLogged on first use; done stays false after a failed registration, so a later call
// tries again, and the class name is returned either way.
const WCHAR* logged_class() {
  static bool done = false;
  if (!done) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = logged_proc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"KlLogged";
    done = RegisterClassW(&wc) != 0;
  }
  return u"KlLogged";
}

// A message that is not listed falls back to text built from its number.
std::string message_name(UINT msg) {
  for (const Name& n : kNames) {
    if (n.msg == msg) return n.name;
  }
  return "0x" + std::to_string(msg);
}

// An empty filter keeps every message; a window with no label shows as ?, and when one handle has
// two labels the later one wins.
std::vector<std::string> log_lines(const std::vector<std::pair<HWND, std::string>>& labels,
                                   std::initializer_list<UINT> filter) {
  std::vector<std::string> out;
  for (const LoggedMessage& m : message_log()) {
    if (filter.size() && std::find(filter.begin(), filter.end(), m.msg) == filter.end()) continue;
    std::string who = "?";
    for (const auto& [h, label] : labels) {
      if (h == m.hwnd) who = label;
    }
    out.push_back(message_name(m.msg) + "@" + who);
  }
  return out;
}
