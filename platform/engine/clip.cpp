// Clip objects made by the engine and the enumeration of their rectangles.
// A trivial or rectangular region is one rectangle (none when empty); the
// enumeration position lives in the engine's record behind the CLIPOBJ.
#include <atomic>
#include <mutex>
#include <new>
#include <unordered_set>

#include "engine/clip_control.h"
#include "engine/clipobj.h"
#include "kernel/errors.h"

namespace {

struct Clip {
  CLIPOBJ co{};  // first, so the CLIPOBJ* is the record's address
  ULONG count = 0;
  ULONG next = 0;
};

std::mutex g_clip_mutex;
std::unordered_set<Clip*> g_clips;
std::atomic<ULONG> g_clip_uniq{1};

bool empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

// The engine's record behind `pco`, or null for a foreign clip object.
// Called with g_clip_mutex held.
Clip* record_of(CLIPOBJ* pco) {
  auto* clip = reinterpret_cast<Clip*>(pco);
  return g_clips.count(clip) ? clip : nullptr;
}

}  // namespace

CLIPOBJ* kl_engine_create_clip(const RECTL& surface_bounds, const RECTL* clip) {
  auto* record = new (std::nothrow) Clip;
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  CLIPOBJ& co = record->co;
  co.iUniq = g_clip_uniq.fetch_add(1);
  co.rclBounds = clip ? *clip : surface_bounds;
  co.iDComplexity = clip ? DC_RECT : DC_TRIVIAL;
  co.iFComplexity = FC_RECT;
  co.iMode = TC_RECTANGLES;
  record->count = empty(co.rclBounds) ? 0 : 1;
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  try {
    g_clips.insert(record);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &record->co;
}

void kl_engine_delete_clip(CLIPOBJ* clip) {
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  Clip* record = record_of(clip);
  if (!record) return;
  g_clips.erase(record);
  delete record;
}

extern "C" ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG, ULONG cLimit) {
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  Clip* record = record_of(pco);
  if (!record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0xFFFFFFFF;
  }
  record->next = 0;
  if (cLimit == 0 || record->count > cLimit) return 0xFFFFFFFF;
  return record->count;
}

extern "C" BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  Clip* record = record_of(pco);
  if (!record || !pul || cj < sizeof(ENUMRECTS)) {
    if (pul && cj >= sizeof(ULONG)) *pul = 0;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* rects = reinterpret_cast<ENUMRECTS*>(pul);
  rects->c = 0;
  if (record->next < record->count) {
    rects->arcl[0] = record->co.rclBounds;
    rects->c = 1;
    ++record->next;
  }
  return record->next < record->count ? TRUE : FALSE;
}
