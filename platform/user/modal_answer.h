// How a modal dialog gets its answer in a headless process. Not part of
// the Windows interface: programs of this system (klprint, KLDUPLEX, tests)
// call it to say how their dialogs are to be answered.
//
// When a modal loop (DialogBoxParamW, MessageBoxW) has no message waiting,
// it asks, in this order:
//  1. "take defaults" (kl_dialog_take_defaults, or KL_DIALOG_DEFAULTS=1 in
//     the environment): the default button is pressed at once;
//  2. the modal hook (kl_dialog_set_modal_hook): a test or script plays
//     input into the dialog (user/user_driver.h) or ends it; when it leaves
//     nothing to do, the next rule applies;
//  3. the terminal (kl_dialog_use_terminal, or KL_DIALOG_TERMINAL=1 in the
//     environment when standard input is a terminal; =force also for pipes):
//     the dialog's caption and texts are written, then its push buttons as
//     numbered choices, and a line is read: a number presses that button, an
//     empty line the default one, the end of input the default one too;
//  4. a time-out (kl_dialog_set_timeout for one dialog,
//     kl_dialog_set_default_timeout or KL_DIALOG_TIMEOUT=ms for all): the
//     loop waits, serving timers, and presses the default button when it
//     runs out;
//  5. otherwise nobody can answer, and the default button is pressed at
//     once rather than wait for ever.
// The default button is the dialog's default id (DM_GETDEFID), else OK,
// else Cancel. Pressing it sends WM_COMMAND BN_CLICKED as Enter does; a
// dialog that stays open after that is ended with the button's id.
#pragma once

#include "user/winuser.h"

using KlModalHook = void (*)(HWND dialog, void* context);

inline constexpr DWORD KL_DIALOG_NO_TIMEOUT = 0xFFFFFFFF;

extern "C" {
void kl_dialog_take_defaults(BOOL on);
BOOL kl_dialog_taking_defaults();
// Offers modal dialogs on these descriptors; -1 for either turns the
// terminal offering off (the environment is then no longer consulted).
void kl_dialog_use_terminal(int in_fd, int out_fd);
// Milliseconds a modal dialog waits before its default is taken
// (KL_DIALOG_NO_TIMEOUT, the value of INFINITE, clears it). FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a bad window.
BOOL kl_dialog_set_timeout(HWND dialog, DWORD ms);
void kl_dialog_set_default_timeout(DWORD ms);
// Null removes the hook.
void kl_dialog_set_modal_hook(KlModalHook hook, void* context);
}
