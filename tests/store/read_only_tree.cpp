// Clearing and restoring write bits under a folder (see read_only_tree.h).
#include "read_only_tree.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

ReadOnlyTree::ReadOnlyTree(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> paths{folder};
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink()) paths.push_back(it->path().string());
  for (const std::string& p : paths) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) continue;
    saved_.emplace_back(p, st.st_mode & 07777);
    ::chmod(p.c_str(), st.st_mode & 07777 & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH));
  }
}

ReadOnlyTree::~ReadOnlyTree() {
  // Folders first in the list, so restore them before what lies in them.
  for (const auto& [path, mode] : saved_) ::chmod(path.c_str(), mode);
}
