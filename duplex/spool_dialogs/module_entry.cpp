// KLSPOOL's module entry; the dialogs join this folder.
#include "kernel/modules.h"

BOOL spool_module_entry(HINSTANCE, DWORD, LPVOID) { return TRUE; }
