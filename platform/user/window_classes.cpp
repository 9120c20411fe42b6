// Window classes: RegisterClassW and friends, the class lookup that
// CreateWindowExW uses (the module's own classes, then global classes,
// then the system's), and the system classes themselves. Class atoms come
// from one counter starting at 0xC000, as registered atoms do on Windows.
#include <algorithm>
#include <cstring>
#include <list>

#include "gdi/gdi.h"
#include "kernel/strings.h"
#include "user/commctrl.h"
#include "user/user_private.h"

namespace {

// The container is a std::list, so adding or erasing one class moves no other. The WindowClass
// pointers held by windows and returned by find therefore stay valid.
std::list<WindowClass>& classes() {
  static std::list<WindowClass> list;
  return list;
}

// Each registration takes the next atom, and atoms are never given back. System classes are always
// registered before any other class, so they hold 0xC000 to 0xC00A.
ATOM g_next_atom = 0xC000;

bool same_name(const std::u16string& a, LPCWSTR b) {
  return lstrcmpiW(a.c_str(), b) == 0;
}

// The dialog class is known by its atom 0x8002 and by "#32770".
std::u16string name_of(LPCWSTR name) {
  // Any other atom gives an empty name, so a lookup by atom must compare atoms, as find does.
  if (IS_INTRESOURCE(name)) {
    if (reinterpret_cast<ULONG_PTR>(name) == 0x8002) return u"#32770";
    return std::u16string();
  }
  return std::u16string(name);
}

// A matching class of `instance`, or of any module when any_module is set, is returned at once.
// Failing that, the last matching global class is returned, then the system class. A module's own
// class of the same name is therefore found ahead of a system class such as "Button".
WindowClass* find(HINSTANCE instance, LPCWSTR name, bool any_module) {
  // 0x8002 is looked up by its name, so it finds the "#32770" system class rather than a
  // registered atom.
  const bool by_atom = IS_INTRESOURCE(name) && reinterpret_cast<ULONG_PTR>(name) != 0x8002;
  const std::u16string text = name_of(name);
  WindowClass* global = nullptr;
  WindowClass* system = nullptr;
  for (WindowClass& c : classes()) {
    const bool match = by_atom ? c.atom == reinterpret_cast<ULONG_PTR>(name) : same_name(c.name, text.c_str());
    if (!match) continue;
    if (c.system) {
      system = &c;
    } else if (c.style & CS_GLOBALCLASS) {
      global = &c;
    } else if (c.instance == instance || any_module) {
      return &c;
    }
  }
  return global ? global : system;
}

// The class extra bytes start zeroed. The returned pointer is to the copy held in the list.
WindowClass* register_class(const WNDCLASSW& wc, bool system) {
  WindowClass c;
  c.atom = g_next_atom++;
  c.name = name_of(wc.lpszClassName);
  c.style = wc.style;
  c.proc = wc.lpfnWndProc;
  c.class_extra = wc.cbClsExtra;
  c.window_extra = wc.cbWndExtra;
  c.instance = wc.hInstance;
  c.background = wc.hbrBackground;
  c.cursor = wc.hCursor;
  c.system = system;
  c.extra.assign(static_cast<std::size_t>(std::max(0, wc.cbClsExtra)), 0);
  classes().push_back(std::move(c));
  return &classes().back();
}

// One row per built-in class. Each is registered as a global class that receives double-click
// messages.
struct SystemClass {
  const WCHAR* name;
  WNDPROC proc;
  int window_extra;
  int background;  // COLOR_ index + 1, 0 for none
};

const SystemClass kSystemClasses[] = {
    {u"Button", button_proc, 0, 0},
    {u"Static", static_proc, 0, 0},
    {u"Edit", edit_proc, 0, 0},
    {u"ListBox", listbox_proc, 0, 0},
    {u"ComboBox", combobox_proc, 0, 0},
    {u"ComboLBox", combolist_proc, 0, 0},
    {u"ScrollBar", scrollbar_proc, 0, 0},
    {u"#32770", dialog_class_proc, DLGWINDOWEXTRA, COLOR_BTNFACE + 1},
    {TRACKBAR_CLASSW, trackbar_proc, 0, 0},
    {UPDOWN_CLASSW, updown_proc, 0, 0},
    {WC_TABCONTROLW, tab_proc, 0, 0},
};

}  // namespace

// Every entry point calls this first, so the system classes exist before any lookup or
// registration.
void user_register_system_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const SystemClass& s : kSystemClasses) {
    WNDCLASSW wc{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = s.proc;
    wc.cbWndExtra = s.window_extra;
    // The COLOR_ index + 1 is stored as the brush handle, which is the usual form for a class
    // background; 0 stays a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(s.background));
    wc.lpszClassName = s.name;
    register_class(wc, true);
  }
}

WindowClass* user_find_class(HINSTANCE instance, LPCWSTR name) {
  user_register_system_classes();
  return find(instance, name, false);
}

extern "C" {

ATOM RegisterClassW(const WNDCLASSW* wc) {
  user_register_system_classes();
  // Limits: at most 40 class extra bytes, at most 40 plus DLGWINDOWEXTRA window extra bytes, and a
  // string name of 1 to 255 characters.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
      wc->cbClsExtra > 40 || wc->cbWndExtra > 40 + DLGWINDOWEXTRA ||
      (!IS_INTRESOURCE(wc->lpszClassName) && (wc->lpszClassName[0] == 0 || lstrlenW(wc->lpszClassName) > 255))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (WindowClass& c : classes()) {
    if (c.system) continue;
    // A name clashes when either class is global or both belong to the same module. Names compare
    // without regard to case, and system classes never clash.
    const bool same_scope = (c.style & CS_GLOBALCLASS) || (wc->style & CS_GLOBALCLASS) || c.instance == wc->hInstance;
    if (same_scope && same_name(c.name, name_of(wc->lpszClassName).c_str())) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  return register_class(*wc, false)->atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  user_register_system_classes();
  for (auto it = classes().begin(); it != classes().end(); ++it) {
    if (it->system) continue;
    const bool match = IS_INTRESOURCE(className) ? it->atom == reinterpret_cast<ULONG_PTR>(className)
                                                 : same_name(it->name, className);
    // The module must match exactly, even for a global class.
    if (!match || it->instance != instance) continue;
    if (it->windows > 0) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
    // The loop returns right after the erase, so the erased iterator is never advanced.
    classes().erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* wc) {
  // Uses the same lookup as CreateWindowExW. A null wc only tests whether the class exists.
  WindowClass* c = className ? user_find_class(instance, className) : nullptr;
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) {
    *wc = WNDCLASSW{};
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->class_extra;
    wc->cbWndExtra = c->window_extra;
    wc->hInstance = c->instance;
    wc->hbrBackground = c->background;
    wc->hCursor = c->cursor;
    // The caller's own pointer or atom is handed back, not the stored name.
    wc->lpszClassName = className;
  }
  return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int count) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  if (!name || count <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The name is cut to count - 1 characters: "Button" with a count of 4 gives "But" and returns 3.
  const int n = std::min<int>(static_cast<int>(w->cls->name.size()), count - 1);
  std::memcpy(name, w->cls->name.data(), static_cast<std::size_t>(n) * sizeof(WCHAR));
  name[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->background);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->window_extra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->class_extra);
    case GCL_STYLE: return c->style;
    default: break;
  }
  // Any other index is a byte offset into the class extra bytes and needs a whole ULONG_PTR inside
  // them. With 16 extra bytes and an 8-byte ULONG_PTR, offsets 0 to 8 are valid.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > c->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  ULONG_PTR v = 0;
  std::memcpy(&v, c->extra.data() + index, sizeof v);
  return v;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  Window* w = user_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  // The old value is read first. For a bad extra offset, this read already sets
  // ERROR_INVALID_INDEX.
  const ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  switch (index) {
    case GCLP_HBRBACKGROUND: c->background = reinterpret_cast<HBRUSH>(value); return old;
    case GCLP_WNDPROC: c->proc = reinterpret_cast<WNDPROC>(value); return old;
    case GCL_STYLE: c->style = static_cast<UINT>(value); return old;
    case GCL_CBWNDEXTRA:
    // The extra sizes cannot change after registration.
    case GCL_CBCLSEXTRA: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    default: break;
  }
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > c->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(c->extra.data() + index, &value, sizeof value);
  return old;
}

}  // extern "C"
