// KLGR64's entry points: DllMain, DrvQueryDriverInfo, DrvEnableDriver and
// DrvDisableDriver, and the process-wide state they create and free.
//
// Lifecycle: loaded -> DrvQueryDriverInfo (may come first) ->
// DrvEnableDriver (once per process; not guarded against a second call) ->
// any number of device contexts -> DrvDisableDriver -> unloaded.
#include <cstring>

#include "entry/ddi.h"
#include "entry/ddi_table.h"
#include "entry/process_state.h"
#include "kernel/errors.h"
#include "kernel/memory.h"
#include "kernel/modules.h"

namespace {
constexpr ULONG kDrvEnableDataSize = sizeof(DRVENABLEDATA);
constexpr DWORD kUserModeAnswerSize = sizeof(DWORD);
}  // namespace

KL_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) graphics_process_state().module = instance;
  return TRUE;
}

namespace {
// Hands DllMain to the platform's loader when the module is loaded.
const KlModuleEntryRegistration kEntryRegistration(DllMain);
}  // namespace

KL_EXPORT BOOL DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD size, PDWORD needed) {
  if (mode != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (needed) *needed = kUserModeAnswerSize;
  if (!buffer || size < kUserModeAnswerSize) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  const DWORD runsInUserMode = 1;
  std::memcpy(buffer, &runsInUserMode, sizeof runsInUserMode);
  return TRUE;
}

KL_EXPORT BOOL DrvEnableDriver(ULONG engineVersion, ULONG size, DRVENABLEDATA* enableData) {
  if (engineVersion < DDI_DRIVER_VERSION_NT5 || size < kDrvEnableDataSize || !enableData) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  enableData->iDriverVersion = DDI_DRIVER_VERSION_NT5;
  enableData->c = kDdiTableSize;
  enableData->pdrvfn = const_cast<DRVFN*>(kDdiTable);

  GraphicsProcessState& state = graphics_process_state();
  InitializeCriticalSection(&state.modelDataLock);
  state.osVersion = {};
  state.osVersion.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
  if (!GetVersionExW(&state.osVersion)) state.osVersion = {};
  state.deviceGlyphSet = EngComputeGlyphSet(0, 0, 256);
  return state.deviceGlyphSet ? TRUE : FALSE;
}

KL_EXPORT void DrvDisableDriver() {
  GraphicsProcessState& state = graphics_process_state();
  if (state.deviceGlyphSet) GlobalFree(state.deviceGlyphSet);
  state.deviceGlyphSet = nullptr;
  DeleteCriticalSection(&state.modelDataLock);
}
