// A folder tree made read-only for one test: every write permission bit
// under it is cleared, and set back by the destructor so the tree can be
// removed. Tests run as root, which such bits do not stop; the store honours
// them anyway (registry/store.h), as a read-only attribute stops every user.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

class ReadOnlyTree {
 public:
  explicit ReadOnlyTree(const std::string& folder);
  ~ReadOnlyTree();
  ReadOnlyTree(const ReadOnlyTree&) = delete;
  ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

 private:
  std::vector<std::pair<std::string, mode_t>> saved_;
};
