// Clip objects made by the engine and the enumeration of their rectangles.
// A trivial or rectangular region is one rectangle (none when empty); a
// complex one is a list of rectangles kept in the order given. An
// enumeration sorts the list for the direction asked (rows by their top,
// then rectangles along the row) and walks it; the position lives in the
// engine's record behind the CLIPOBJ.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "engine/clip_control.h"
#include "engine/clip_private.h"
#include "engine/clipobj.h"
#include "kernel/errors.h"

namespace {

struct Clip {
  CLIPOBJ co{};  // first, so the CLIPOBJ* is the record's address
  std::vector<RECTL> rects;  // as given
  std::vector<RECTL> order;  // the current enumeration
  ULONG next = 0;
};

std::mutex g_clip_mutex;
std::unordered_set<Clip*> g_clips;
std::atomic<ULONG> g_clip_uniq{1};

bool empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }

// The engine's record behind `pco`, or null for a foreign clip object.
// Called with g_clip_mutex held.
Clip* record_of(const CLIPOBJ* pco) {
  auto* clip = reinterpret_cast<Clip*>(const_cast<CLIPOBJ*>(pco));
  return g_clips.count(clip) ? clip : nullptr;
}

CLIPOBJ* publish(Clip* record) {
  record->co.iUniq = g_clip_uniq.fetch_add(1);
  record->co.iMode = TC_RECTANGLES;
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  try {
    record->order = record->rects;
    g_clips.insert(record);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &record->co;
}

// Rectangles ordered for `direction`: downward rows first by top, upward
// ones by bottom from the last row; along a row left or right first.
void sort_for(std::vector<RECTL>& rects, ULONG direction) {
  if (direction == CD_ANY || direction > CD_LEFTUP) return;
  bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
  bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
  std::stable_sort(rects.begin(), rects.end(), [&](const RECTL& a, const RECTL& b) {
    if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
    return left ? a.left > b.left : a.left < b.left;
  });
}

}  // namespace

CLIPOBJ* kl_engine_create_clip(const RECTL& surface_bounds, const RECTL* clip) {
  auto* record = new (std::nothrow) Clip;
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  CLIPOBJ& co = record->co;
  co.rclBounds = clip ? *clip : surface_bounds;
  co.iDComplexity = clip ? DC_RECT : DC_TRIVIAL;
  co.iFComplexity = FC_RECT;
  try {
    if (!empty(co.rclBounds)) record->rects.push_back(co.rclBounds);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return publish(record);
}

CLIPOBJ* kl_engine_create_region_clip(const RECTL* rects, ULONG count) {
  if (!rects && count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* record = new (std::nothrow) Clip;
  if (!record) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  try {
    for (ULONG i = 0; i < count; ++i)
      if (!empty(rects[i])) record->rects.push_back(rects[i]);
  } catch (const std::bad_alloc&) {
    delete record;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  CLIPOBJ& co = record->co;
  co.rclBounds = {0, 0, 0, 0};
  for (size_t i = 0; i < record->rects.size(); ++i) {
    const RECTL& r = record->rects[i];
    co.rclBounds = i == 0 ? r
                          : RECTL{std::min(co.rclBounds.left, r.left), std::min(co.rclBounds.top, r.top),
                                  std::max(co.rclBounds.right, r.right),
                                  std::max(co.rclBounds.bottom, r.bottom)};
  }
  size_t n = record->rects.size();
  co.iDComplexity = n > 1 ? DC_COMPLEX : DC_RECT;
  co.iFComplexity = n <= 1 ? FC_RECT : n <= 4 ? FC_RECT4 : FC_COMPLEX;
  return publish(record);
}

void kl_engine_delete_clip(CLIPOBJ* clip) {
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  Clip* record = record_of(clip);
  if (!record) return;
  g_clips.erase(record);
  delete record;
}

bool kl_clip_rectangles(const CLIPOBJ* pco, std::vector<RECTL>* out) {
  out->clear();
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return true;
  try {
    if (pco->iDComplexity == DC_RECT) {
      if (!empty(pco->rclBounds)) out->push_back(pco->rclBounds);
      return true;
    }
    std::lock_guard<std::mutex> lock(g_clip_mutex);
    const Clip* record = record_of(pco);
    if (!record) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    *out = record->rects;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

extern "C" ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG iDirection, ULONG cLimit) {
  std::lock_guard<std::mutex> lock(g_clip_mutex);
  Clip* record = record_of(pco);
  if (!record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0xFFFFFFFF;
  }
  try {
    record->order = record->rects;
  } catch (const std::bad_alloc&) {
    record->order.clear();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0xFFFFFFFF;
  }
  sort_for(record->order, iDirection);
  record->next = 0;
  auto count = static_cast<ULONG>(record->order.size());
  if (cLimit == 0 || count > cLimit) return 0xFFFFFFFF;
  return count;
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
  size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  ULONG c = 0;
  // The caller's buffer runs past the one rectangle ENUMRECTS declares.
  BYTE* out = reinterpret_cast<BYTE*>(pul) + offsetof(ENUMRECTS, arcl);
  for (; c < room && record->next < record->order.size(); ++c)
    std::memcpy(out + c * sizeof(RECTL), &record->order[record->next++], sizeof(RECTL));
  rects->c = c;
  return record->next < record->order.size() ? TRUE : FALSE;
}
