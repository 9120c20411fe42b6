// Countdown fault points shared by the whole platform.
#include "kernel/fault.h"

#include <atomic>

namespace {
std::atomic<LONG> g_countdown[static_cast<int>(KlFault::Count)] = {};
std::atomic<bool> g_armed_any{false};

std::atomic<LONG>& slot(KlFault f) { return g_countdown[static_cast<int>(f)]; }
}  // namespace

extern "C" void KlFaultArm(KlFault fault, LONG successes) {
  // Stored as successes + 1 so that 0 means disarmed.
  slot(fault).store(successes < 0 ? 0 : successes + 1);
  if (successes >= 0) g_armed_any.store(true);
}

extern "C" void KlFaultDisarmAll() {
  for (auto& c : g_countdown) c.store(0);
  g_armed_any.store(false);
}

extern "C" BOOL KlFaultHit(KlFault fault) {
  if (!g_armed_any.load(std::memory_order_relaxed)) return FALSE;
  auto& c = slot(fault);
  LONG v = c.load();
  while (v > 0) {
    if (c.compare_exchange_weak(v, v - 1)) {
      // Reaching 1 means the countdown of successes is used up: this pass
      // fails, and the point stays armed so every later pass fails too.
      if (v == 1) {
        c.store(1);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}
