// The one instance of KLGR64's process-wide state.
#include "entry/process_state.h"

GraphicsProcessState& graphics_process_state() {
  static GraphicsProcessState state;
  return state;
}
