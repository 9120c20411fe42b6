// The device context's memory pool (see pdev_pool.h).
#include "pdev/pdev_pool.h"

#include "kernel/memory.h"

struct PdevPoolBlock {
  PdevPoolBlock* next;
};
// The 8-byte header holds only the link, and each payload begins directly after it.
static_assert(sizeof(PdevPoolBlock) == 8);

namespace {
// pool_free finds a block by comparing its payload address against the pointer it was given.
void* payload(PdevPoolBlock* b) { return b + 1; }
}  // namespace

PdevPool* pool_create() { return static_cast<PdevPool*>(GlobalAlloc(GPTR, sizeof(PdevPool))); }

void* pool_alloc(PdevPool* pool, std::size_t size) {
  // Rejects sizes where adding the header would wrap around.
  if (!pool || size > static_cast<std::size_t>(-1) - sizeof(PdevPoolBlock)) return nullptr;
  auto* block = static_cast<PdevPoolBlock*>(GlobalAlloc(GPTR, size + sizeof(PdevPoolBlock)));
  if (!block) return nullptr;
  // GPTR zeroes the block, and new blocks are pushed onto the head of the list.
  block->next = pool->head;
  pool->head = block;
  return payload(block);
}

void pool_free(PdevPool* pool, void* p) {
  if (!pool || !p) return;
  // Walking the address of each link lets the head and inner blocks be unlinked by the same code.
  // The search is linear in the number of blocks.
  for (PdevPoolBlock** link = &pool->head; *link; link = &(*link)->next) {
    if (payload(*link) == p) {
      PdevPoolBlock* block = *link;
      *link = block->next;
      GlobalFree(block);
      return;
    }
  }
}

void pool_destroy(PdevPool* pool) {
  if (!pool) return;
  PdevPoolBlock* block = pool->head;
  while (block) {
    PdevPoolBlock* next = block->next;
    GlobalFree(block);
    block = next;
  }
  // The pool head is freed last, after every block.
  GlobalFree(pool);
}
