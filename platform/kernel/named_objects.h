// Private to the kernel: names of shared objects. A Windows object name
// becomes a POSIX shared-memory name "/kl-<root hash>-<name hash>-<text>",
// where the root hash is of the system root's path and the name hash of
// the name folded to upper case (without a "Local\" or "Global\" prefix).
// The per-process count of handles and views decides when the creator
// removes the name.
#pragma once

#include <string>

#include "kernel/windef.h"

// The POSIX name for a Windows object name, or "" for an empty name.
std::string kl_shared_name(LPCWSTR name);

// Counts one more holder of `posixName` in this process; `created` marks
// this process as the object's creator.
void kl_shared_name_hold(const std::string& posixName, bool created);
// Counts one holder less; the creator's last release removes the name.
void kl_shared_name_release(const std::string& posixName);
