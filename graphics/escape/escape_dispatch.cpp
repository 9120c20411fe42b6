// DrvEscape and DrvDrawEscape: the escape code picks the handler; codes the
// driver does not know answer 0. Codes that act on the job need the device
// context and fail with ERROR_INVALID_PARAMETER without one.
#include <cstring>

#include "entry/ddi.h"
#include "escape/escape_codes.h"
#include "kernel/errors.h"
#include "pdev/pdev_check.h"

namespace {

// The GETTECHNOLOGY answer, copied with its terminating zero, so technology() needs an output
// buffer of at least four bytes.
constexpr char kTechnology[4] = {'P', 'C', 'L', 0};

// QUERYESCSUPPORT's input is the WORD code being asked about; memcpy reads it from a buffer of any
// alignment, and a null or one-byte buffer fails with ERROR_INVALID_PARAMETER.
bool read_query_code(ULONG cjIn, const void* pvIn, WORD* code) {
  if (!pvIn || cjIn < sizeof(WORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::memcpy(code, pvIn, sizeof(WORD));
  return true;
}

ULONG query_escape(SURFOBJ* pso, ULONG cjIn, const void* pvIn) {
  WORD code = 0;
  if (!read_query_code(cjIn, pvIn, &code)) return 0;
  // The private codes do not fit in a WORD, so asking about them always falls to the default and
  // answers 0.
  switch (code) {
    case ESC_QUERYESCSUPPORT:
    case ESC_PASSTHROUGH:
    case ESC_GETTECHNOLOGY:
    case ESC_GETDEVICEUNITS:
      return 1;
    case ESC_SETCOPYCOUNT: {
      // Only SETCOPYCOUNT's support depends on the device context; without a valid one it answers
      // 0.
      DriverPdev* pdev = checked_pdev(pso);
      return pdev ? copy_count_support(pdev) : 0;
    }
    default:
      return 0;
  }
}

ULONG technology(ULONG cjOut, void* pvOut) {
  if (!pvOut || cjOut < sizeof kTechnology) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(pvOut, kTechnology, sizeof kTechnology);
  return 1;
}

// Flags only accumulate in jobFlags and nothing here clears them; answers 1, or 0 when pso carries
// no device context checked_pdev accepts.
ULONG set_job_flag(SURFOBJ* pso, DWORD flag) {
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return 0;
  pdev->jobFlags |= flag;
  return 1;
}

}  // namespace

// Codes answered without a device context, or that check it themselves, return from the switch;
// the three that act on the job fall through to one shared check below.
KL_EXPORT ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                          PVOID pvOut) {
  switch (iEsc) {
    case ESC_QUERYESCSUPPORT:
      return query_escape(pso, cjIn, pvIn);
    case ESC_GETTECHNOLOGY:
      return technology(cjOut, pvOut);
    case ESC_PRIVATE_FLAG_20000:
      return set_job_flag(pso, JOB_ESCAPE_MARK_A);
    case ESC_PRIVATE_FLAG_40000:
      return set_job_flag(pso, JOB_ESCAPE_MARK_B);
    case ESC_PRIVATE_NO_PAGES:
      return set_job_flag(pso, JOB_ESCAPE_NO_PAGES);
    case ESC_SETCOPYCOUNT:
    case ESC_PASSTHROUGH:
    case ESC_GETDEVICEUNITS:
      break;
    default:
      return 0;
  }
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return 0;
  if (iEsc == ESC_SETCOPYCOUNT) return set_copy_count(pdev, cjIn, pvIn, cjOut, pvOut);
  if (iEsc == ESC_PASSTHROUGH) return pass_through(pdev, cjIn, pvIn);
  // Only GETDEVICEUNITS can reach this line.
  return get_device_units(pdev, cjOut, pvOut);
}

// Only QUERYESCSUPPORT and the EPS escape are handled; the bounding rectangle is not used.
KL_EXPORT ULONG DrvDrawEscape(SURFOBJ* pso, ULONG iEsc, CLIPOBJ* pco, RECTL*, ULONG cjIn,
                              PVOID pvIn) {
  if (iEsc == ESC_QUERYESCSUPPORT) {
    WORD code = 0;
    if (!read_query_code(cjIn, pvIn, &code)) return 0;
    if (code == ESC_QUERYESCSUPPORT) return 1;
    if (code != ESC_ENCAPSULATED_POSTSCRIPT) return 0;
    // Only a printer that can take the EPS is offered it: an application
    // told no draws the picture itself.
    DriverPdev* pdev = checked_pdev(pso);
    return pdev && eps_supported(pdev) ? 1 : 0;
  }
  if (iEsc != ESC_ENCAPSULATED_POSTSCRIPT) return 0;
  DriverPdev* pdev = checked_pdev(pso);
  if (!pdev) return 0;
  return place_eps(pdev, pco, cjIn, pvIn);
}
