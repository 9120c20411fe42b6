// Global, local and heap memory on malloc. Each block has a small header
// holding its size, so the size queries answer and a moveable block's handle
// can be its pointer (the stand-in never moves a block while it is locked,
// because it never moves blocks at all).
#include "kernel/memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "kernel/errors.h"
#include "kernel/fault.h"

namespace {

struct alignas(16) BlockHeader {
  SIZE_T size;
  SIZE_T magic;
};
constexpr SIZE_T kBlockMagic = 0x4B4C4D454D424C4BULL;  // "KLBMEMLK"

BlockHeader* header_of(const void* p) {
  return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(p) - 1);
}

void* block_alloc(SIZE_T bytes, bool zero) {
  if (KlFaultHit(KlFault::Memory) || bytes > (SIZE_T(1) << 40)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  h->size = bytes;
  h->magic = kBlockMagic;
  if (zero) std::memset(h + 1, 0, bytes);
  return h + 1;
}

bool block_valid(const void* p) { return p && header_of(p)->magic == kBlockMagic; }

void block_free(void* p) {
  BlockHeader* h = header_of(p);
  h->magic = 0;
  std::free(h);
}

void* block_realloc(void* p, SIZE_T bytes, bool zero) {
  SIZE_T old = header_of(p)->size;
  void* q = block_alloc(bytes, false);
  if (!q) return nullptr;
  std::memcpy(q, p, old < bytes ? old : bytes);
  if (zero && bytes > old) std::memset(static_cast<BYTE*>(q) + old, 0, bytes - old);
  block_free(p);
  return q;
}

// Heaps: a heap handle is a tag; blocks come from the same allocator. Heap
// destruction does not free outstanding blocks one by one on Windows either
// for our uses (owners free their blocks first), but we track them so that
// HeapDestroy releases everything, as Windows does.
struct alignas(16) HeapNode {
  HeapNode* prev;
  HeapNode* next;
};
struct Heap {
  SIZE_T magic;
  HeapNode* head;
};
constexpr SIZE_T kHeapMagic = 0x4B4C484541504B4CULL;
Heap g_process_heap{kHeapMagic, nullptr};

bool heap_valid(HANDLE h) { return h && static_cast<Heap*>(h)->magic == kHeapMagic; }

// Guards every heap's block list: the process heap is used from any thread.
std::mutex g_heap_mutex;

}  // namespace

extern "C" HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  return block_alloc(bytes, (flags & GMEM_ZEROINIT) != 0);
}

extern "C" HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  if (!block_valid(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  block_free(mem);
  return nullptr;
}

extern "C" SIZE_T GlobalSize(HGLOBAL mem) {
  if (!block_valid(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return header_of(mem)->size;
}

extern "C" LPVOID GlobalLock(HGLOBAL mem) {
  if (!block_valid(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return mem;
}

extern "C" BOOL GlobalUnlock(HGLOBAL mem) {
  // Windows returns FALSE with ERROR_SUCCESS once the lock count reaches zero.
  if (!block_valid(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

extern "C" HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  if (!block_valid(mem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return block_realloc(mem, bytes, (flags & GMEM_ZEROINIT) != 0);
}

extern "C" HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
extern "C" HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
extern "C" SIZE_T LocalSize(HLOCAL mem) { return GlobalSize(mem); }

extern "C" HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  if (KlFaultHit(KlFault::Memory)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* h = new (std::nothrow) Heap{kHeapMagic, nullptr};
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

extern "C" HANDLE GetProcessHeap() { return &g_process_heap; }

extern "C" LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  if (!heap_valid(heap)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto* node = static_cast<HeapNode*>(block_alloc(sizeof(HeapNode) + bytes,
                                                  (flags & HEAP_ZERO_MEMORY) != 0));
  if (!node) return nullptr;
  auto* hp = static_cast<Heap*>(heap);
  std::lock_guard lock(g_heap_mutex);
  node->prev = nullptr;
  node->next = hp->head;
  if (hp->head) hp->head->prev = node;
  hp->head = node;
  return node + 1;
}

namespace {
HeapNode* node_of(LPCVOID mem) {
  return const_cast<HeapNode*>(static_cast<const HeapNode*>(mem) - 1);
}
void heap_unlink(Heap* hp, HeapNode* node) {
  if (node->prev) node->prev->next = node->next;
  else hp->head = node->next;
  if (node->next) node->next->prev = node->prev;
}
}  // namespace

extern "C" BOOL HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (!mem) return TRUE;
  if (!heap_valid(heap) || !block_valid(node_of(mem))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HeapNode* node = node_of(mem);
  {
    std::lock_guard lock(g_heap_mutex);
    heap_unlink(static_cast<Heap*>(heap), node);
  }
  block_free(node);
  return TRUE;
}

extern "C" SIZE_T HeapSize(HANDLE heap, DWORD, LPCVOID mem) {
  if (!heap_valid(heap) || !mem || !block_valid(node_of(mem))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<SIZE_T>(-1);
  }
  return header_of(node_of(mem))->size - sizeof(HeapNode);
}

extern "C" LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID mem, SIZE_T bytes) {
  if (!heap_valid(heap) || !mem || !block_valid(node_of(mem))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SIZE_T old = HeapSize(heap, 0, mem);
  LPVOID fresh = HeapAlloc(heap, flags, bytes);
  if (!fresh) return nullptr;
  std::memcpy(fresh, mem, old < bytes ? old : bytes);
  HeapFree(heap, 0, mem);
  return fresh;
}

extern "C" BOOL HeapDestroy(HANDLE heap) {
  if (!heap_valid(heap) || heap == &g_process_heap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto* hp = static_cast<Heap*>(heap);
  std::lock_guard lock(g_heap_mutex);
  HeapNode* node = hp->head;
  while (node) {
    HeapNode* next = node->next;
    block_free(node);
    node = next;
  }
  hp->magic = 0;
  delete hp;
  return TRUE;
}
