// copy_devmode in its two forms.
#include "common/settings/devmode_copy.h"

#include <algorithm>
#include <cstring>

#include "common/settings/devmode_check.h"

namespace {

// The dmSpecVersion that goes with a public size; 0 for a size that has
// none of its own.
WORD spec_version_for_size(WORD size) {
  switch (size) {
    case DEVMODEW_SIZE_0320: return 0x0320;
    case DEVMODEW_SIZE_0400: return 0x0400;
    case DEVMODEW_SIZE_0401: return 0x0401;
    default: return 0;
  }
}

}  // namespace

int copy_devmode(const DEVMODEW* src, DEVMODEW* dst) {
  if (src == nullptr || dst == nullptr) return -1;
  // Both records must hold the header up to dmFields, because both headers are read or written
  // below.
  if (!devmode_public_size_accepted(src) || src->dmSize < kDevmodeMinPublicSize) return -1;
  if (dst->dmSize < kDevmodeMinPublicSize) return -1;

  const WORD dstSize = dst->dmSize;
  const WORD dstExtra = dst->dmDriverExtra;
  const WORD dstDriverVersion = dst->dmDriverVersion;
  // The size decides the version first. A size with no version of its own keeps dst's version, and
  // when that is also 0 nothing is copied.
  WORD dstSpec = spec_version_for_size(dstSize);
  if (dstSpec == 0) dstSpec = dst->dmSpecVersion;
  if (dstSpec == 0) return -1;

  // Each part copies only as much as the smaller record holds. For src 220 + 2364 into dst 188 +
  // 100, that is 188 public bytes and 100 private bytes, 288 in all.
  const size_t publicBytes = std::min(src->dmSize, dstSize);
  const size_t privateBytes = std::min(src->dmDriverExtra, dstExtra);
  const BYTE* srcBytes = reinterpret_cast<const BYTE*>(src);
  BYTE* dstBytes = reinterpret_cast<BYTE*>(dst);
  const WORD srcSize = src->dmSize;  // read before the copy, in case src == dst

  // memmove is used so that overlapping or identical buffers are copied correctly.
  std::memmove(dstBytes, srcBytes, publicBytes);
  // The copy has just overwritten dst's header with src's. These four writes put back the values
  // saved before it.
  dst->dmSpecVersion = dstSpec;
  dst->dmDriverVersion = dstDriverVersion;
  dst->dmSize = dstSize;
  dst->dmDriverExtra = dstExtra;
  // The private bytes land right after dst's own public part, which need not be where they sat in
  // src.
  std::memmove(dstBytes + dstSize, srcBytes + srcSize, privateBytes);
  return static_cast<int>(publicBytes + privateBytes);
}

BOOL copy_devmode(const DEVMODEW* src, DEVMODEW* dst, const DEVMODEW* tmpl) {
  if (src == nullptr || dst == nullptr) return FALSE;
  if (tmpl == nullptr) {
    const size_t whole = size_t{src->dmSize} + src->dmDriverExtra;
    if (whole == 0) return FALSE;
    std::memmove(dst, src, whole);
    return TRUE;
  }
  // The <= comparison makes the template win a tie.
  const DEVMODEW* bySize = tmpl->dmSize <= src->dmSize ? tmpl : src;
  const DEVMODEW* byExtra = tmpl->dmDriverExtra <= src->dmDriverExtra ? tmpl : src;
  const WORD spec = bySize->dmSpecVersion;
  const WORD size = bySize->dmSize;
  const WORD driverVersion = byExtra->dmDriverVersion;
  const WORD extra = byExtra->dmDriverExtra;
  // This check comes before dst is written, so a refused template leaves dst untouched.
  if (size < kDevmodeMinPublicSize) return FALSE;
  dst->dmSpecVersion = spec;
  dst->dmSize = size;
  dst->dmDriverVersion = driverVersion;
  dst->dmDriverExtra = extra;
  // The two-argument form now reads dst's sizes from the header written just above.
  return copy_devmode(src, dst) > 0 ? TRUE : FALSE;
}
