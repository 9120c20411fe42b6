// Driving windows as a person would, for tests and scripts: finding
// controls, clicking, pressing keys, typing, and taking a PNG picture of a
// window. Not part of the Windows interface.
//
// Input is queued as the system queues hardware input: its window is found
// when the message is read (mouse messages go to the capture window or the
// window under the point, key messages to the focus window), after the
// posted messages. A modal loop reads it through IsDialogMessageW; outside
// one, kl_user_pump() delivers it.
#pragma once

#include "user/winuser.h"

inline constexpr DWORD KL_KEY_SHIFT = 0x1;
inline constexpr DWORD KL_KEY_CONTROL = 0x2;
inline constexpr DWORD KL_KEY_ALT = 0x4;

extern "C" {
// A descendant of `root` with this control id (depth first, in z-order),
// or null with ERROR_CONTROL_ID_NOT_FOUND.
HWND kl_user_find_control(HWND root, int id);
// A visible descendant whose text, without mnemonic ampersands, equals
// `text` (case-insensitive); null with ERROR_NOT_FOUND.
HWND kl_user_find_text(HWND root, LPCWSTR text);
// A click of the left button at (x, y) of the window's client area, or at
// its centre when x is CW_USEDEFAULT. The messages go to the window the
// point falls on, as on the screen. FALSE for a hidden window.
BOOL kl_user_click(HWND hwnd, int x, int y);
BOOL kl_user_double_click(HWND hwnd, int x, int y);
// A key pressed and released (a virtual-key code), with modifiers held.
BOOL kl_user_key(int vk, DWORD modifiers);
// Characters typed into the focus window (WM_CHAR each).
BOOL kl_user_type(LPCWSTR text);
// Delivers everything waiting (dialog messages through IsDialogMessageW of
// their dialog), painting included; the number of messages handled.
int kl_user_pump();
// Paints the window's tree and writes its picture (the whole window, frame
// included) as an 8-bit RGB PNG. FALSE with the last error on failure.
BOOL kl_user_shot(HWND hwnd, const char* path);
// The colour at (x, y) of the window (frame included), after painting; -1
// (CLR_INVALID) outside it.
COLORREF kl_user_pixel(HWND hwnd, int x, int y);
}
