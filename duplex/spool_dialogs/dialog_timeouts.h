// KLSPOOL's settings, kept per user under HKEY_CURRENT_USER
// "Software\velmora\klsplprc" (created when missing), each a REG_DWORD
// written with its default when missing:
//   countryCode    the user's default language, for other programs
//   RawDlgTimeout  life of the settings warning in ms (default 0)
//   ErrDlgTimeout  life of the memory and disk messages in ms (default one
//                  hour; a stored 0xFFFFFFFF is replaced by the default)
// Each user can change his own time-outs and no printer event removes
// them. When the key cannot be had the time-outs stay 0.
#pragma once

#include "kernel/windef.h"

namespace spool_dialogs {

constexpr DWORD kDefaultErrorTimeout = 3600000;

struct DialogTimeouts {
  DWORD raw = 0;
  DWORD error = 0;
};

DialogTimeouts load_dialog_timeouts();

}  // namespace spool_dialogs
