// Recognition of the driver's own record and checks on stored bytes.
#include "common/settings/devmode_check.h"

#include <cstring>

#include "common/settings/driver_devmode.h"

BOOL is_driver_devmode(const DEVMODEW* dm) {
  if (dm == nullptr) return FALSE;
  // All four header fields must match before the private part is touched. A record of another size
  // therefore never causes a read past its header.
  if (dm->dmSpecVersion != kDevmodeSpecVersion || dm->dmDriverVersion != kDevmodeDriverVersion ||
      dm->dmSize != kDevmodePublicSize || dm->dmDriverExtra != kDevmodePrivateSize)
    return FALSE;
  // Because dmSize has just matched kDevmodePublicSize, the private part starts at that fixed
  // offset, and the signature lies inside the dmDriverExtra bytes the record claims to have.
  const BYTE* priv = reinterpret_cast<const BYTE*>(dm) + dm->dmSize;
  return std::memcmp(priv + offsetof(PrivateSettings, signature), "PRIV", 4) == 0 ? TRUE : FALSE;
}

BOOL devmode_public_size_accepted(const DEVMODEW* dm) {
  if (dm == nullptr) return FALSE;
  switch (dm->dmSize) {
    case DEVMODEW_SIZE_0320:
    case DEVMODEW_SIZE_0400:
    case DEVMODEW_SIZE_0401:
      return TRUE;
    default:
      // A public size outside the three known ones is accepted only when dmSpecVersion is
      // non-zero. A record of size 100 with version 0 is refused.
      return dm->dmSpecVersion != 0 ? TRUE : FALSE;
  }
}

namespace {
WORD read_word(const BYTE* p, size_t offset) {
  // The word is built byte by byte in little-endian order, so the stored bytes need no alignment.
  return static_cast<WORD>(p[offset] | (p[offset + 1] << 8));
}
}  // namespace

DevmodeBytesInfo inspect_devmode_bytes(const void* data, size_t size) {
  // This starting value is returned unchanged when the header is cut off, which is why publicSize
  // reads 0 in that case.
  DevmodeBytesInfo info{DevmodeBytesKind::TooShort, 0, 0, 0};
  const BYTE* bytes = static_cast<const BYTE*>(data);
  if (bytes == nullptr || size < kDevmodeMinPublicSize) return info;
  info.publicSize = read_word(bytes, offsetof(DEVMODEW, dmSize));
  info.privateSize = read_word(bytes, offsetof(DEVMODEW, dmDriverExtra));
  // The sum is taken in size_t, so 65535 + 65535 cannot wrap to a small record size.
  info.recordSize = size_t{info.publicSize} + info.privateSize;
  const WORD spec = read_word(bytes, offsetof(DEVMODEW, dmSpecVersion));
  const bool knownSize = info.publicSize == DEVMODEW_SIZE_0320 ||
                         info.publicSize == DEVMODEW_SIZE_0400 ||
                         info.publicSize == DEVMODEW_SIZE_0401;
  // The public size is judged before any length comparison. A header that is too small is reported
  // as BadPublicSize, not as TooShort or TooLong.
  if (info.publicSize < kDevmodeMinPublicSize || (!knownSize && spec == 0)) {
    info.kind = DevmodeBytesKind::BadPublicSize;
  } else if (size < info.recordSize) {
    info.kind = DevmodeBytesKind::TooShort;
  } else if (size > info.recordSize) {
    info.kind = DevmodeBytesKind::TooLong;
  } else {
    // This branch is reached only when size equals recordSize, and the && order compares the
    // signature only after both sizes have matched the driver's own. The memcmp therefore stays
    // inside the given bytes.
    const bool own = spec == kDevmodeSpecVersion &&
                     read_word(bytes, offsetof(DEVMODEW, dmDriverVersion)) == kDevmodeDriverVersion &&
                     info.publicSize == kDevmodePublicSize &&
                     info.privateSize == kDevmodePrivateSize &&
                     std::memcmp(bytes + kDevmodePublicSize + offsetof(PrivateSettings, signature),
                                 "PRIV", 4) == 0;
    info.kind = own ? DevmodeBytesKind::Own : DevmodeBytesKind::Foreign;
  }
  return info;
}

const char* devmode_bytes_kind_text(DevmodeBytesKind kind) {
  switch (kind) {
    case DevmodeBytesKind::Own: return "the driver's own settings record";
    case DevmodeBytesKind::Foreign: return "a foreign settings record";
    case DevmodeBytesKind::TooShort: return "truncated settings record";
    case DevmodeBytesKind::TooLong: return "bytes after the end of the settings record";
    case DevmodeBytesKind::BadPublicSize: return "settings record with an invalid public size";
  }
  // Reached only for a value that is none of the listed enumerators.
  return "unknown";
}
