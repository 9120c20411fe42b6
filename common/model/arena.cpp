// Block arena of the model parser; blocks come from GlobalAlloc so the
// platform's memory fault point reaches the parser.
#include "common/model/arena.h"

#include <cstdint>
#include <cstring>

#include "kernel/memory.h"

struct ArenaBlock {
  ArenaBlock* next;
  std::size_t used;
  std::size_t capacity;
  // Payload follows; 24 bytes of header leave 4072 of a 4096-byte block.
};
static_assert(sizeof(ArenaBlock) == kArenaBlockSize - kArenaBlockUsable);

namespace {

std::uint8_t* payload(ArenaBlock* b) { return reinterpret_cast<std::uint8_t*>(b + 1); }

ArenaBlock* new_block(std::size_t capacity) {
  auto* b = static_cast<ArenaBlock*>(GlobalAlloc(GPTR, sizeof(ArenaBlock) + capacity));
  if (b == nullptr) return nullptr;
  b->capacity = capacity;
  return b;
}

}  // namespace

void* Arena::allocate(std::size_t bytes) {
  if (bytes > SIZE_MAX - 8) return nullptr;
  bytes = (bytes + 3) & ~std::size_t{3};
  if (bytes > kArenaBlockUsable) {
    // A block of its own, linked behind the current one so filling goes on.
    ArenaBlock* big = new_block(bytes);
    if (big == nullptr) return nullptr;
    big->used = bytes;
    if (head_ == nullptr) {
      big->next = nullptr;
      head_ = big;
    } else {
      big->next = head_->next;
      head_->next = big;
    }
    ++blocks_;
    return payload(big);
  }
  if (head_ == nullptr || head_->capacity - head_->used < bytes) {
    ArenaBlock* b = new_block(kArenaBlockUsable);
    if (b == nullptr) return nullptr;
    b->next = head_;
    head_ = b;
    ++blocks_;
  }
  void* p = payload(head_) + head_->used;
  head_->used += bytes;
  return p;
}

char* Arena::copy_string(const char* s, std::size_t n) {
  auto* p = static_cast<char*>(allocate(n + 1));
  if (p != nullptr && n != 0) std::memcpy(p, s, n);
  return p;
}

void Arena::release() {
  while (head_ != nullptr) {
    ArenaBlock* next = head_->next;
    GlobalFree(head_);
    head_ = next;
  }
  blocks_ = 0;
}
