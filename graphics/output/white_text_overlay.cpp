// The white-text overlay's storage: one GlobalAlloc block of header and
// data, replaced by a larger block when an append does not fit.
#include "output/white_text_overlay.h"

#include <cstring>

#include "kernel/memory.h"
#include "pdev/driver_pdev.h"

namespace {

constexpr std::size_t kHeaderSize = offsetof(WhiteTextOverlay, data);

void reset_header(WhiteTextOverlay* overlay) {
  overlay->textState[0] = 0;
  overlay->textState[1] = 0;
  overlay->textState[2] = 0;
  overlay->textState[3] = -1;
}

WhiteTextOverlay* allocate(DWORD capacity) {
  auto* overlay = static_cast<WhiteTextOverlay*>(GlobalAlloc(GMEM_FIXED, kHeaderSize + capacity));
  if (!overlay) return nullptr;
  overlay->capacity = capacity;
  overlay->cursor = overlay->data;
  overlay->used = 0;
  return overlay;
}

// A larger copy of `old`, or null (the old block stays).
WhiteTextOverlay* grow(WhiteTextOverlay* old, DWORD needed) {
  DWORD growth = ((needed - old->capacity) / kOverlayGrowthStep + 1) * kOverlayGrowthStep;
  WhiteTextOverlay* bigger = allocate(old->capacity + growth);
  if (!bigger) return nullptr;
  std::memcpy(bigger->textState, old->textState, sizeof old->textState);
  std::memcpy(bigger->data, old->data, old->used);
  bigger->used = old->used;
  bigger->cursor = bigger->data + old->used;
  GlobalFree(old);
  return bigger;
}

}  // namespace

WhiteTextOverlay* overlay_create() {
  WhiteTextOverlay* overlay = allocate(kOverlayInitialCapacity);
  if (overlay) reset_header(overlay);
  return overlay;
}

void overlay_free(WhiteTextOverlay* overlay) {
  if (overlay) GlobalFree(overlay);
}

void overlay_append(DriverPdev* pdev, const void* bytes, DWORD length) {
  WhiteTextOverlay* overlay = pdev->out.overlay;
  if (!overlay || length == 0) return;
  DWORD needed = overlay->used + length;
  if (needed < overlay->used) return;  // would wrap: drop
  if (needed > overlay->capacity) {
    WhiteTextOverlay* bigger = grow(overlay, needed);
    if (!bigger) return;
    overlay = bigger;
    pdev->out.overlay = bigger;
  }
  std::memcpy(overlay->cursor, bytes, length);
  overlay->cursor += length;
  overlay->used += length;
}

void overlay_reset(DriverPdev* pdev, bool alsoTextState) {
  WhiteTextOverlay* overlay = pdev->out.overlay;
  if (!overlay) return;
  overlay->cursor = overlay->data;
  overlay->used = 0;
  reset_header(overlay);
  // What the overlay selected and where its cursor stood went with its
  // bytes: the next white text selects its font again.
  pdev->text.overlayFont = DeviceFontSelection{0, FALSE, FALSE};
  pdev->text.overlaySelection = SoftFontSelection{-1, 0};
  pdev->text.overlayX = -1;
  pdev->text.overlayY = -1;
  if (alsoTextState) {
    pdev->textCounters[0] = 0;
    pdev->textCounters[1] = 0;
    pdev->cachedFontId = -1;
    text_state_forget(&pdev->text);
  }
}
