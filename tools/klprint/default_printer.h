// The printer klprint prints on when none is named, and the system root
// it lives in.
#pragma once

#include <string>

#include "kernel/windef.h"

// The name of the printer klprint creates when the system root has none.
inline constexpr char kBuiltInPrinterName[] = "Default";

// Makes sure drive C: exists: KL_SYSTEM_ROOT, or a per-user state folder
// (made on first use). False when neither can be had.
bool ensure_system_root();

// The printer marked default, else the first one; empty when there is none.
std::string existing_default_printer();

// The default printer (the one marked default, else the first), created
// on the built-in model when the system root has no printer. Empty with a
// message on failure.
std::string default_printer_name(std::string* error);

// Opens for use the printer a command names (`requested`), or the default
// printer when it names none, after making sure the system root exists.
// On failure the reason goes to stderr as "klprint COMMAND: ..." and the
// result is NULL. `name` gets the printer's name.
HANDLE open_command_printer(const char* command, const std::string& requested, std::string* name);
