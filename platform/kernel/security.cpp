// File security descriptors and SetFileSecurityW; see kernel/security.h.
#include "kernel/security.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/errors.h"
#include "kernel/paths.h"
#include "kernel/posix_error.h"

namespace {

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// A descriptor counts as usable only when its Revision byte equals SECURITY_DESCRIPTOR_REVISION,
// which InitializeSecurityDescriptor writes; a null or uninitialised one gives null, and each
// caller maps that to its own error code.
SECURITY_DESCRIPTOR* descriptor_of(PSECURITY_DESCRIPTOR d) {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(d);
  return sd && sd->Revision == SECURITY_DESCRIPTOR_REVISION ? sd : nullptr;
}

}  // namespace

extern "C" BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor) return fail(ERROR_INVALID_PARAMETER);
  if (revision != SECURITY_DESCRIPTOR_REVISION) return fail(ERROR_UNKNOWN_REVISION);
  // Zeroing clears Control and every pointer, so a fresh descriptor has no DACL and
  // SetFileSecurityW refuses it until SetSecurityDescriptorDacl marks one present.
  std::memset(descriptor, 0, sizeof(SECURITY_DESCRIPTOR));
  static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Revision = SECURITY_DESCRIPTOR_REVISION;
  return TRUE;
}

extern "C" BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl,
                                          BOOL defaulted) {
  SECURITY_DESCRIPTOR* sd = descriptor_of(descriptor);
  if (!sd) return fail(ERROR_INVALID_SECURITY_DESCR);
  // Both flags are cleared first so a second call replaces the earlier state instead of merging
  // with it.
  sd->Control &= static_cast<WORD>(~(SE_DACL_PRESENT | SE_DACL_DEFAULTED));
  if (present) sd->Control |= SE_DACL_PRESENT;
  if (present && defaulted) sd->Control |= SE_DACL_DEFAULTED;
  sd->Dacl = present ? dacl : nullptr;
  return TRUE;
}

extern "C" BOOL SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor) {
  const SECURITY_DESCRIPTOR* sd = descriptor_of(descriptor);
  if (!fileName || !sd) return fail(ERROR_INVALID_PARAMETER);
  // Only the DACL is acted on, so a request without it succeeds without touching the file.
  if (!(info & DACL_SECURITY_INFORMATION)) return TRUE;
  // Only the null DACL (everyone, full access) is modelled.
  if (!(sd->Control & SE_DACL_PRESENT) || sd->Dacl != nullptr) return fail(ERROR_NOT_SUPPORTED);
  std::string posix;
  struct stat st{};
  if (!kl_resolve_file_path(fileName, posix)) return fail(ERROR_PATH_NOT_FOUND);
  // The current mode is read so that bits the file already has are kept.
  if (::stat(posix.c_str(), &st) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  // Bits are only added, never removed: 0640 becomes 0666 and 0750 becomes 0776.
  if (::chmod(posix.c_str(), (st.st_mode & 07777) | 0666) != 0) {
    kl_set_error_from_errno(errno);
    return FALSE;
  }
  return TRUE;
}
