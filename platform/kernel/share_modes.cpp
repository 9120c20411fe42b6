// The per-process share table: a list of (identity, access, share) for
// every open file handle.
#include "kernel/share_modes.h"

#include <algorithm>
#include <vector>

namespace {

struct Open {
  dev_t device;
  ino_t inode;
  DWORD access;
  DWORD share;
};

std::vector<Open>& opens() {
  static auto* v = new std::vector<Open>();
  return *v;
}

// Share bits use the same positions as the access bits: read 1, write 2,
// delete 4 (FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_DELETE).
bool compatible(DWORD access, DWORD share, const Open& o) {
  return (access & ~o.share & 0x7) == 0 && (o.access & ~share & 0x7) == 0;
}

}  // namespace

std::mutex& kl_share_mutex() {
  static auto* m = new std::mutex();
  return *m;
}

bool kl_share_allows(dev_t device, ino_t inode, DWORD access, DWORD share) {
  if ((access & 0x7) == 0) return true;  // attribute-only opens meet no share mode
  for (const Open& o : opens())
    if (o.device == device && o.inode == inode && !compatible(access, share, o)) return false;
  return true;
}

void kl_share_add(dev_t device, ino_t inode, DWORD access, DWORD share) {
  opens().push_back({device, inode, access, share});
}

void kl_share_remove(dev_t device, ino_t inode, DWORD access, DWORD share) {
  auto& v = opens();
  auto it = std::find_if(v.begin(), v.end(), [&](const Open& o) {
    return o.device == device && o.inode == inode && o.access == access && o.share == share;
  });
  if (it != v.end()) v.erase(it);
}

bool kl_share_is_open(dev_t device, ino_t inode) {
  for (const Open& o : opens())
    if (o.device == device && o.inode == inode) return true;
  return false;
}
