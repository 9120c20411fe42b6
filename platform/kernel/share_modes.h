// Private to the kernel: the share modes of the files this process has
// open, by file identity. An open is refused when its access collides with
// the share mode of an earlier open, or its share mode with the access of
// an earlier open.
#pragma once

#include <sys/types.h>

#include <mutex>

#include "kernel/windef.h"

// Access bits as the share table sees them.
constexpr DWORD kKlAccessRead = 0x1;
constexpr DWORD kKlAccessWrite = 0x2;
constexpr DWORD kKlAccessDelete = 0x4;

// Held around a check and the open that follows it.
std::mutex& kl_share_mutex();
// True when an open with `access` and `share` may join the opens of the file.
bool kl_share_allows(dev_t device, ino_t inode, DWORD access, DWORD share);
void kl_share_add(dev_t device, ino_t inode, DWORD access, DWORD share);
void kl_share_remove(dev_t device, ino_t inode, DWORD access, DWORD share);
// True when the file is open in this process at all.
bool kl_share_is_open(dev_t device, ino_t inode);
