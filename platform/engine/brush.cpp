// Brushes made by the engine: solid, hatch and pattern brushes, the memory
// drivers realise them into, and the call to the driver's DrvRealizeBrush.
//
// The BRUSHOBJ is the first member of the engine's record. A brush is
// realised at most once: the first BRUSHOBJ_pvGetRbrush calls the driver,
// later ones return pvRbrush. The driver is called without the engine's
// lock held, since it allocates through BRUSHOBJ_pvAllocRbrush.
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "engine/brush_control.h"
#include "engine/brush_private.h"
#include "engine/device_private.h"
#include "engine/eng_surface.h"
#include "engine/winddi.h"
#include "engine/xlate_control.h"
#include "kernel/errors.h"
#include "kernel/memory.h"

namespace {

using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG);

// Rows of the standard hatches, top row first, hatch lines 0.
constexpr BYTE kHatchRows[HS_DDI_MAX][8] = {
    {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},  // HS_HORIZONTAL
    {0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF},  // HS_VERTICAL
    {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},  // HS_FDIAGONAL, down to the right
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},  // HS_BDIAGONAL, up to the right
    {0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF},  // HS_CROSS
    {0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E},  // HS_DIAGCROSS
};

struct Brush {
  BRUSHOBJ bo{};  // first, so the BRUSHOBJ* is the record's address
  ULONG color = 0xFFFFFFFF;
  ULONG hatch = 0;
  SURFOBJ* target = nullptr;
  SURFOBJ* pattern = nullptr;
  XLATEOBJ* xlate = nullptr;
  HSURF own_pattern = nullptr;  // hatch brushes: the engine's pattern and table
  XLATEOBJ* own_xlate = nullptr;
  std::vector<void*> blocks;  // BRUSHOBJ_pvAllocRbrush memory
  bool realizing = false;

  ~Brush() {
    for (void* b : blocks) GlobalFree(b);
    if (own_pattern) {
      EngUnlockSurface(pattern);
      EngDeleteSurface(own_pattern);
    }
    kl_engine_delete_xlate(own_xlate);
  }
};

std::mutex g_brush_mutex;
std::unordered_set<const Brush*> g_brushes;

Brush* record_of(const BRUSHOBJ* pbo) {
  auto* b = reinterpret_cast<Brush*>(const_cast<BRUSHOBJ*>(pbo));
  return g_brushes.count(b) ? b : nullptr;
}

Brush* new_brush() {
  auto* b = new (std::nothrow) Brush;
  if (!b) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return b;
}

BRUSHOBJ* publish(Brush* b) {
  std::lock_guard<std::mutex> lock(g_brush_mutex);
  try {
    g_brushes.insert(b);
  } catch (const std::bad_alloc&) {
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &b->bo;
}

// The 8x8 hatch bitmap of `style`, locked into b->pattern.
bool make_hatch(Brush* b, ULONG style) {
  b->own_pattern = reinterpret_cast<HSURF>(
      EngCreateBitmap({8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  if (!b->own_pattern) return false;
  b->pattern = EngLockSurface(b->own_pattern);
  if (!b->pattern) {
    EngDeleteSurface(b->own_pattern);
    b->own_pattern = nullptr;
    return false;
  }
  for (LONG y = 0; y < 8; ++y)
    *(static_cast<BYTE*>(b->pattern->pvScan0) + y * b->pattern->lDelta) = kHatchRows[style][y];
  return true;
}

}  // namespace

BRUSHOBJ* kl_engine_create_solid_brush(ULONG index, ULONG color) {
  Brush* b = new_brush();
  if (!b) return nullptr;
  b->bo.iSolidColor = index;
  b->color = color & 0x00FFFFFF;
  return publish(b);
}

BRUSHOBJ* kl_engine_create_hatch_brush(SURFOBJ* target, ULONG style, ULONG fore, ULONG back) {
  if (style >= HS_DDI_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = new_brush();
  if (!b) return nullptr;
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->hatch = style;
  b->target = target;
  ULONG table[2] = {fore, back};
  b->own_xlate = kl_engine_create_table_xlate(table, 2);
  if (!b->own_xlate || !make_hatch(b, style)) {
    delete b;
    return nullptr;
  }
  b->xlate = b->own_xlate;
  return publish(b);
}

BRUSHOBJ* kl_engine_create_pattern_brush(SURFOBJ* target, SURFOBJ* pattern, XLATEOBJ* xlate,
                                         ULONG hatch) {
  if (!pattern || !pattern->pvScan0 || pattern->sizlBitmap.cx <= 0 || pattern->sizlBitmap.cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Brush* b = new_brush();
  if (!b) return nullptr;
  b->bo.iSolidColor = 0xFFFFFFFF;
  b->hatch = hatch;
  b->target = target;
  b->pattern = pattern;
  b->xlate = xlate;
  return publish(b);
}

void kl_engine_delete_brush(BRUSHOBJ* brush) {
  Brush* b = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_brush_mutex);
    b = record_of(brush);
    if (!b) return;
    g_brushes.erase(b);
  }
  delete b;
}

bool kl_brush_pattern(const BRUSHOBJ* brush, KlBrushPattern* out) {
  std::lock_guard<std::mutex> lock(g_brush_mutex);
  const Brush* b = record_of(brush);
  if (!b || !b->pattern) return false;
  *out = {b->pattern, b->xlate};
  return true;
}

extern "C" PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  std::lock_guard<std::mutex> lock(g_brush_mutex);
  Brush* b = record_of(pbo);
  if (!b) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* block = GlobalAlloc(GPTR, cj ? cj : 1);
  if (!block) return nullptr;  // GlobalAlloc set the error
  try {
    b->blocks.push_back(block);
  } catch (const std::bad_alloc&) {
    GlobalFree(block);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return block;
}

extern "C" PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  Brush* b = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_brush_mutex);
    b = record_of(pbo);
    if (!b || b->bo.pvRbrush || !b->pattern || !b->target || b->realizing)
      return b ? b->bo.pvRbrush : nullptr;
    b->realizing = true;
  }
  // Through void (*)(): the table's PFN is a generic function pointer.
  auto realize = reinterpret_cast<PFN_DrvRealizeBrush>(reinterpret_cast<void (*)()>(
      kl_engine_device_function(b->target->hdev, INDEX_DrvRealizeBrush)));
  BOOL ok = realize && realize(pbo, b->target, b->pattern, nullptr, b->xlate, b->hatch);
  std::lock_guard<std::mutex> lock(g_brush_mutex);
  b->realizing = false;
  if (ok && !b->bo.pvRbrush && !b->blocks.empty()) b->bo.pvRbrush = b->blocks.back();
  return ok ? b->bo.pvRbrush : nullptr;
}

extern "C" ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo) {
  std::lock_guard<std::mutex> lock(g_brush_mutex);
  const Brush* b = record_of(pbo);
  return b && b->bo.iSolidColor != 0xFFFFFFFF ? b->color : 0xFFFFFFFF;
}
