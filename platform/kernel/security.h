// File security: the part of the Windows security model the driver uses,
// giving every account access to a shared file. A security descriptor
// carries only whether it has a DACL and whether that DACL is null; a
// present null DACL grants everyone full access, which on this platform
// makes the file readable and writable by all users (mode a+rw). Other
// DACLs are not modelled and are refused with ERROR_NOT_SUPPORTED.
#pragma once

#include "kernel/windef.h"

using SECURITY_INFORMATION = DWORD;
constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x00000004;
constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD SECURITY_DESCRIPTOR_MIN_LENGTH = 40;

struct ACL;
using PACL = ACL*;

struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  void* Owner;
  void* Group;
  PACL Sacl;
  PACL Dacl;
};
static_assert(sizeof(SECURITY_DESCRIPTOR) == SECURITY_DESCRIPTOR_MIN_LENGTH);
using PSECURITY_DESCRIPTOR = void*;

constexpr WORD SE_DACL_PRESENT = 0x0004;
constexpr WORD SE_DACL_DEFAULTED = 0x0008;

extern "C" {
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
BOOL SetFileSecurityW(LPCWSTR fileName, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor);
}
