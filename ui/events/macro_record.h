// The saved-macro list in the user's copy of the option INI, kept at
// CREATEDCPRE when a job saves a printer macro (macroMode 0x02 or 0x20)
// and the option file is an INI:
//   [MACROS]       IDLIST0, IDLIST1, ...: the macro numbers, ascending,
//                  ten to a key, comma-separated; a number not yet listed
//                  is added and the list rewritten
//   [MACROCONFIG]  "<id>" = the macro's name; "B<id>" deleted when
//                  extraFlags has 0x2
// An INI in the system directory is never written. The list holds at most
// 1000 numbers; beyond that a new number is not added (its name still is).
#pragma once

#include "kernel/windef.h"

struct DriverDevmode;

void macro_record(const DriverDevmode& settings);
