// The device context's memory pool: a singly linked list of GlobalAlloc
// blocks, each carrying the link in its first 8 bytes. The DriverPdev is
// the pool's first block, so destroying the pool frees the record too.
#pragma once

#include <cstddef>

#include "kernel/windef.h"

struct PdevPoolBlock;

struct PdevPool {
  PdevPoolBlock* head;
};

// A new, empty pool (GlobalAlloc), or null.
PdevPool* pool_create();
// `size` zeroed bytes from the pool, or null.
void* pool_alloc(PdevPool* pool, std::size_t size);
// Unlinks and frees a block of the pool; a pointer not from it is ignored.
void pool_free(PdevPool* pool, void* p);
// Frees every block, then the pool head.
void pool_destroy(PdevPool* pool);
