// A log of the messages windows receive, for tests that hold the window
// system to an expected order: a class whose procedure records every
// message before the default handling, and helpers to compare a log with
// a table of expected (window, message) pairs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "user/winuser.h"

struct LoggedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// The one log of the test program.
std::vector<LoggedMessage>& message_log();
// Registers (once) the class "KlLogged", whose windows log and then call
// DefWindowProcW.
const WCHAR* logged_class();
// The messages of the log in `filter` (all when empty), as "name@window"
// strings naming windows by the labels given.
std::vector<std::string> log_lines(const std::vector<std::pair<HWND, std::string>>& labels,
                                   std::initializer_list<UINT> filter = {});
std::string message_name(UINT msg);
