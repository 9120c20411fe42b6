// The message queue of the window system's one thread: sent messages call
// the window procedure at once; posted messages wait in the queue; a read
// takes posted messages first, then input (user/user_driver.h), then
// WM_QUIT, then WM_PAINT for a window that needs painting, then WM_TIMER
// for a due timer, as Windows orders them. WM_QUIT ends GetMessageW. Key
// state follows the key messages read. The posted queue has a lock and a
// condition so that a blocked GetMessageW wakes for a post, but windows
// themselves belong to the one thread.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "user/user_private.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC proc;
  Clock::time_point due;
};

struct Queue {
  std::mutex lock;
  std::condition_variable posted_cv;
  std::deque<MSG> posted;
  // Input from the input player: its window is found when it is read (the
  // focus for keys, the capture or the window under the point for the
  // mouse), as hardware input is. Only the window system's thread adds to
  // it, so it needs no lock.
  std::deque<MSG> input;
  bool quit = false;
  int quit_code = 0;
  std::vector<Timer> timers;
  DWORD last_time = 0;
  BYTE keys[256] = {};
  POINT cursor{0, 0};
  UINT_PTR next_timer_id = 1;
};

Queue& queue() {
  static Queue q;
  return q;
}

DWORD now_ms() {
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

bool in_range(UINT msg, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return msg >= first && msg <= last;
}

bool window_matches(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return hwnd == nullptr;
  return filter == hwnd || IsChild(filter, hwnd);
}

bool take_posted(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = queue();
  std::lock_guard<std::mutex> g(q.lock);
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!window_matches(filter, it->hwnd) || !in_range(it->message, first, last)) continue;
    *out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  return false;
}

bool is_mouse(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_RBUTTONUP; }

// The window an input message goes to now; null when none takes it.
HWND input_target(const MSG& m) {
  if (!is_mouse(m.message)) {
    if (HWND f = GetFocus()) return f;
    return GetActiveWindow();
  }
  if (HWND c = GetCapture()) return c;
  HWND w = WindowFromPoint(m.pt);
  // A disabled window's mouse input goes nowhere, as on the screen.
  return w && IsWindowEnabled(w) ? w : nullptr;
}

bool take_input(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = queue();
  while (!q.input.empty()) {
    MSG m = q.input.front();
    m.hwnd = input_target(m);
    if (!m.hwnd) {
      q.input.pop_front();
      continue;
    }
    if (is_mouse(m.message)) {
      POINT p = m.pt;
      ScreenToClient(m.hwnd, &p);
      m.lParam = MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
      q.cursor = m.pt;
    }
    // Input is read in order: a filter that leaves the first out reads none.
    if (!window_matches(filter, m.hwnd) || !in_range(m.message, first, last)) return false;
    *out = m;
    if (remove) q.input.pop_front();
    return true;
  }
  return false;
}

bool take_timer(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  if (!in_range(WM_TIMER, first, last)) return false;
  Queue& q = queue();
  const auto now = Clock::now();
  for (Timer& t : q.timers) {
    if (t.due > now || !window_matches(filter, t.hwnd)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now_ms(), q.cursor};
    if (remove) t.due = now + std::chrono::milliseconds(t.elapse);
    return true;
  }
  return false;
}

bool take_paint(MSG* out, HWND filter, UINT first, UINT last) {
  if (!in_range(WM_PAINT, first, last)) return false;
  HWND hwnd = user_next_paint_window();
  if (!hwnd || !window_matches(filter, hwnd)) return false;
  *out = MSG{hwnd, WM_PAINT, 0, 0, now_ms(), queue().cursor};
  return true;
}

void track_keys(const MSG* msg) {
  Queue& q = queue();
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    q.keys[msg->wParam & 0xFF] |= 0x80;
  } else if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) {
    q.keys[msg->wParam & 0xFF] &= 0x7F;
  }
}

bool peek(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  Queue& q = queue();
  if (take_posted(msg, filter, first, last, remove) || take_input(msg, filter, first, last, remove)) {
    q.last_time = msg->time;
    if (remove) track_keys(msg);
    return true;
  }
  {
    // WM_QUIT comes when no posted message is left, before paint and timers.
    std::lock_guard<std::mutex> g(q.lock);
    if (q.quit && in_range(WM_QUIT, first, last)) {
      *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, now_ms(), q.cursor};
      if (remove) q.quit = false;
      return true;
    }
  }
  if (take_paint(msg, filter, first, last) || take_timer(msg, filter, first, last, remove)) {
    q.last_time = msg->time;
    return true;
  }
  return false;
}

}  // namespace

void user_kill_window_timers(HWND hwnd) {
  auto& t = queue().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

void user_drop_posted(HWND hwnd) {
  Queue& q = queue();
  std::lock_guard<std::mutex> g(q.lock);
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 q.posted.end());
}

void user_set_key_state(int vk, bool down) {
  BYTE& k = queue().keys[vk & 0xFF];
  k = down ? static_cast<BYTE>(k | 0x80) : static_cast<BYTE>(k & 0x7F);
}

void user_set_cursor_pos(POINT pt) { queue().cursor = pt; }

void user_post_input(UINT msg, WPARAM wParam, LPARAM lParam, POINT screen) {
  queue().input.push_back(MSG{nullptr, msg, wParam, lParam, now_ms(), screen});
}

// Milliseconds until the next timer is due (0 when one is due now), or -1
// when there is no timer.
long user_next_timer_wait() {
  Queue& q = queue();
  if (q.timers.empty()) return -1;
  const auto now = Clock::now();
  auto next = q.timers.front().due;
  for (const Timer& t : q.timers) next = std::min(next, t.due);
  if (next <= now) return 0;
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()) + 1;
}

// Waits up to `ms` for a post from another thread.
void user_wait_for_post(long ms) {
  Queue& q = queue();
  std::unique_lock<std::mutex> g(q.lock);
  if (!q.posted.empty() || q.quit) return;
  q.posted_cv.wait_for(g, std::chrono::milliseconds(ms));
}

extern "C" {

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = user_window(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !user_window(hwnd)) return FALSE;
  Queue& q = queue();
  {
    std::lock_guard<std::mutex> g(q.lock);
    q.posted.push_back(MSG{hwnd, msg, wParam, lParam, now_ms(), q.cursor});
  }
  q.posted_cv.notify_one();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Queue& q = queue();
  std::lock_guard<std::mutex> g(q.lock);
  q.quit = true;
  q.quit_code = exitCode;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return peek(msg, hwnd, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT first, UINT last) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hwnd && !user_window(hwnd)) return -1;
  while (!peek(msg, hwnd, first, last, true)) {
    const long wait = user_next_timer_wait();
    Queue& q = queue();
    std::unique_lock<std::mutex> g(q.lock);
    if (!q.posted.empty() || q.quit || !q.input.empty()) continue;
    if (wait < 0) {
      q.posted_cv.wait(g);
    } else {
      q.posted_cv.wait_for(g, std::chrono::milliseconds(wait));
    }
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const int vk = static_cast<int>(msg->wParam);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  WCHAR ch = 0;
  if (vk >= 'A' && vk <= 'Z') {
    ch = static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
  } else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) {
    ch = static_cast<WCHAR>(vk);
  } else if (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB || vk == VK_BACK) {
    ch = static_cast<WCHAR>(vk);
  }
  if (!ch) return FALSE;
  PostMessageW(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, now_ms());
    return 0;
  }
  if (!msg->hwnd) return 0;
  if (msg->message == WM_PAINT) {
    const LRESULT r = SendMessageW(msg->hwnd, WM_PAINT, 0, 0);
    // A window procedure that left the window invalid would be asked
    // again forever; Windows validates it after a second refusal.
    if (Window* w = user_window_quiet(msg->hwnd)) {
      if (w->update_pending) ValidateRect(msg->hwnd, nullptr);
    }
    return r;
  }
  return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

DWORD GetMessageTime() { return queue().last_time; }

SHORT GetKeyState(int key) {
  return (queue().keys[key & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int key) { return GetKeyState(key); }

BOOL GetCursorPos(POINT* pt) {
  if (!pt) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pt = queue().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  queue().cursor = POINT{x, y};
  return TRUE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !user_window(hwnd)) return 0;
  Queue& q = queue();
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  if (!hwnd) id = q.next_timer_id++;
  for (Timer& t : q.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = Clock::now() + std::chrono::milliseconds(elapse);
      return hwnd ? 1 : id;
    }
  }
  q.timers.push_back(Timer{hwnd, id, elapse, proc, Clock::now() + std::chrono::milliseconds(elapse)});
  return hwnd ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& t = queue().timers;
  auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
  if (it == t.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t.erase(it);
  {
    Queue& q = queue();
    std::lock_guard<std::mutex> g(q.lock);
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(),
                                  [&](const MSG& m) { return m.hwnd == hwnd && m.message == WM_TIMER && m.wParam == id; }),
                   q.posted.end());
  }
  return TRUE;
}

}  // extern "C"
