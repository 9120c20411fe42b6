// The parser's block arena: every parse-time string and record comes from
// 4096-byte blocks (4072 usable bytes after the block header); a request
// larger than that gets a block of its own. Requests are rounded up to 4
// bytes and come back zero-filled. The whole arena is freed at once.
#pragma once

#include <cstddef>

constexpr std::size_t kArenaBlockSize = 4096;
constexpr std::size_t kArenaBlockUsable = 4072;

struct ArenaBlock;

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { release(); }

  // Zero-filled memory, 4-byte aligned; nullptr when memory runs out.
  void* allocate(std::size_t bytes);
  // A NUL-terminated copy of n bytes; nullptr when memory runs out.
  char* copy_string(const char* s, std::size_t n);
  void release();
  std::size_t block_count() const { return blocks_; }

 private:
  ArenaBlock* head_ = nullptr;  // the block being filled; big blocks go behind it
  std::size_t blocks_ = 0;
};
