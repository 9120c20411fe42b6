// Marks a function as an entry point of a module: C linkage and visible in
// the module's dynamic symbol table. A module's export list (its version
// script) is what finally decides what is exported.
#pragma once

#define KL_EXPORT extern "C" __attribute__((visibility("default")))
