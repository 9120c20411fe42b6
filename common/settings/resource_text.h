// Texts of a module's string table for the settings defaults.
#pragma once

#include "kernel/windef.h"

// Copies string resource `id` of `module` into `buffer` (at most cap - 1
// characters, terminated) and returns its length; 0 when the module is NULL
// or has no such string (or it is empty), and the caller then uses its
// built-in text.
int load_resource_text(HMODULE module, UINT id, LPWSTR buffer, int cap);
