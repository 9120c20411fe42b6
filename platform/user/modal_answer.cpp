// The answer of a modal dialog when nothing is waiting in its loop: take
// the defaults, the modal hook, the terminal offering, a time-out, or the
// default at once (user/modal_answer.h gives the order and why).
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/strings.h"
#include "user/modal_answer.h"
#include "user/user_private.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
  bool env_read = false;
  bool take_defaults = false;
  bool terminal_set = false;  // set by the program: the environment is not asked
  int in_fd = -1;
  int out_fd = -1;
  DWORD default_timeout = KL_DIALOG_NO_TIMEOUT;
  KlModalHook hook = nullptr;
  void* hook_context = nullptr;
  // Stops a hook that runs a modal loop of its own from being called again inside it.
  bool in_hook = false;
  std::map<HWND, Clock::time_point> deadlines;
};

// The environment is read once, on the first call, and every setter below goes through this call
// first, so a value set by the program always overrides the environment. KL_DIALOG_DEFAULTS turns
// defaults on only when it is exactly "1". KL_DIALOG_TIMEOUT is used only when it is all digits
// and below KL_DIALOG_NO_TIMEOUT: "500" gives 500 ms, while "500ms" stops the parse at 'm' and is
// ignored.
Settings& settings() {
  static Settings s;
  if (!s.env_read) {
    s.env_read = true;
    if (const char* d = std::getenv("KL_DIALOG_DEFAULTS")) s.take_defaults = std::strcmp(d, "1") == 0;
    if (const char* t = std::getenv("KL_DIALOG_TIMEOUT")) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(t, &end, 10);
      if (end && *end == 0 && end != t && v < KL_DIALOG_NO_TIMEOUT) s.default_timeout = static_cast<DWORD>(v);
    }
  }
  return s;
}

// Descriptors given by the program win over the environment, and a -1 in either one turns the
// terminal off. Otherwise "1" needs standard input to be a terminal, and "force" takes descriptors
// 0 and 1 as they are.
bool terminal(int* in_fd, int* out_fd) {
  Settings& s = settings();
  if (s.terminal_set) {
    *in_fd = s.in_fd;
    *out_fd = s.out_fd;
    return s.in_fd >= 0 && s.out_fd >= 0;
  }
  const char* e = std::getenv("KL_DIALOG_TERMINAL");
  if (!e) return false;
  const bool force = std::strcmp(e, "force") == 0;
  if (!force && !(std::strcmp(e, "1") == 0 && isatty(0))) return false;
  *in_fd = 0;
  *out_fd = 1;
  return true;
}

// Partial writes are continued; an error or a zero-byte write ends the output without a report.
void write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// A line from the descriptor, without its end; false at the end of input.
bool read_line(int fd, std::string* line) {
  // Reading one byte at a time takes nothing past the newline from the descriptor.
  line->clear();
  for (;;) {
    char c = 0;
    const ssize_t n = read(fd, &c, 1);
    // A last line without a newline still counts; false comes only when nothing was read.
    if (n <= 0) return !line->empty();
    if (c == '\n') return true;
    // Carriage returns are dropped, and characters past 256 are read but discarded.
    if (c != '\r' && line->size() < 256) line->push_back(c);
  }
}

std::string utf8(const std::u16string& s) { return kl_utf16_to_utf8(std::u16string_view(s)); }

struct Offer {
  std::vector<std::string> texts;
  std::vector<HWND> buttons;
  HWND default_button = nullptr;
};

// Visible children are taken in child order: enabled push buttons with text become choices,
// statics with text become lines, and control-parent containers are searched in turn.
void collect(HWND parent, Offer* offer) {
  Window* w = user_window_quiet(parent);
  if (!w) return;
  for (HWND c : w->children) {
    Window* cw = user_window_quiet(c);
    if (!cw || !(cw->style & WS_VISIBLE)) continue;
    const LRESULT code = SendMessageW(c, WM_GETDLGCODE, 0, 0);
    const std::u16string text = user_strip_mnemonics(cw->text);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      if (!(cw->style & WS_DISABLED) && !text.empty()) offer->buttons.push_back(c);
    } else if ((code & DLGC_STATIC) && !text.empty()) {
      offer->texts.push_back(utf8(text));
    } else if (cw->ex_style & WS_EX_CONTROLPARENT) {
      collect(c, offer);
    }
  }
}

void offer_on_terminal(HWND dialog, int in_fd, int out_fd) {
  Offer offer;
  collect(dialog, &offer);
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  // When DM_GETDEFID reports DC_HASDEFID in its high word, its low word is the id; otherwise IDOK
  // is assumed.
  const int def_id = HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(def)) : IDOK;
  Window* dw = user_window_quiet(dialog);
  std::string out = "\n== " + (dw ? utf8(dw->text) : std::string()) + " ==\n";
  for (const std::string& t : offer.texts) out += t + "\n";
  std::size_t default_index = 0;
  for (std::size_t i = 0; i < offer.buttons.size(); ++i) {
    const bool is_default = GetDlgCtrlID(offer.buttons[i]) == def_id;
    // This index counts from 1; 0 means no listed button has the default id, so the prompt shows
    // no Enter hint.
    if (is_default) default_index = i + 1;
    out += "  " + std::to_string(i + 1) + ") " + utf8(user_strip_mnemonics(user_window_quiet(offer.buttons[i])->text)) +
           (is_default ? "  (default)" : "") + "\n";
  }
  if (offer.buttons.empty()) {
    write_all(out_fd, out + "(no buttons; taking the default)\n");
    user_press_default(dialog);
    return;
  }
  for (;;) {
    // With three buttons and the second as default, this writes "Choose 1-3 [Enter: 2]: ".
    write_all(out_fd, out + "Choose 1-" + std::to_string(offer.buttons.size()) + (default_index ? " [Enter: " + std::to_string(default_index) + "]" : "") + ": ");
    std::string line;
    if (!read_line(in_fd, &line)) {
      write_all(out_fd, "\n");
      user_press_default(dialog);
      return;
    }
    if (line.empty()) {
      user_press_default(dialog);
      return;
    }
    char* end = nullptr;
    const unsigned long n = std::strtoul(line.c_str(), &end, 10);
    // With three buttons, "2" clicks buttons[1], while "0", "4" and "2x" fail the test. After a
    // failed choice only the error and the prompt are written again, not the menu.
    if (end && *end == 0 && n >= 1 && n <= offer.buttons.size()) {
      // A button that leaves the dialog open is offered again next time
      // the loop runs dry.
      SendMessageW(offer.buttons[n - 1], BM_CLICK, 0, 0);
      return;
    }
    out = "Not a choice: " + line + "\n";
  }
}

// Peeks without removing, so a posted message, input, quit, paint or due timer all count.
bool something_waiting() {
  MSG m;
  return PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

}  // namespace

void user_modal_idle(HWND dialog) {
  Settings& s = settings();
  if (s.take_defaults) {
    user_press_default(dialog);
    return;
  }
  if (s.hook && !s.in_hook) {
    s.in_hook = true;
    s.hook(dialog, s.hook_context);
    s.in_hook = false;
    // When the hook destroyed or ended the dialog, or queued anything, the loop handles that
    // first; only a hook that did nothing falls through to the terminal.
    if (!IsWindow(dialog) || user_dialog_ended(dialog) || something_waiting()) return;
  }
  int in_fd = -1;
  int out_fd = -1;
  if (terminal(&in_fd, &out_fd)) {
    offer_on_terminal(dialog, in_fd, out_fd);
    return;
  }
  // The default time-out starts when the loop first runs dry, not when the dialog is created.
  auto it = s.deadlines.find(dialog);
  if (it == s.deadlines.end() && s.default_timeout != KL_DIALOG_NO_TIMEOUT) {
    it = s.deadlines.emplace(dialog, Clock::now() + std::chrono::milliseconds(s.default_timeout)).first;
  }
  if (it == s.deadlines.end()) {
    user_press_default(dialog);
    return;
  }
  const auto now = Clock::now();
  if (now >= it->second) {
    s.deadlines.erase(it);
    user_press_default(dialog);
    return;
  }
  // The added millisecond keeps truncation from waking early: 2.4 ms left gives 2 + 1 = 3. The
  // wait is then shortened to the next timer so that timers are still served.
  long wait = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(it->second - now).count()) + 1;
  const long timer = user_next_timer_wait();
  if (timer >= 0) wait = std::min(wait, timer);
  // A post ends the wait early, and the next idle pass checks everything again.
  user_wait_for_post(wait);
}

void user_modal_forget(HWND dialog) { settings().deadlines.erase(dialog); }

extern "C" {

void kl_dialog_take_defaults(BOOL on) { settings().take_defaults = on != FALSE; }

BOOL kl_dialog_taking_defaults() { return settings().take_defaults ? TRUE : FALSE; }

// terminal_set stays true even for -1, so the environment is not asked again.
void kl_dialog_use_terminal(int in_fd, int out_fd) {
  Settings& s = settings();
  s.terminal_set = true;
  s.in_fd = in_fd;
  s.out_fd = out_fd;
}

BOOL kl_dialog_set_timeout(HWND dialog, DWORD ms) {
  if (!user_window(dialog)) return FALSE;
  Settings& s = settings();
  if (ms == KL_DIALOG_NO_TIMEOUT) s.deadlines.erase(dialog);
  else s.deadlines[dialog] = Clock::now() + std::chrono::milliseconds(ms);
  return TRUE;
}

// Reaches only dialogs that have no deadline yet.
void kl_dialog_set_default_timeout(DWORD ms) { settings().default_timeout = ms; }

void kl_dialog_set_modal_hook(KlModalHook hook, void* context) {
  Settings& s = settings();
  s.hook = hook;
  s.hook_context = context;
}

}  // extern "C"
