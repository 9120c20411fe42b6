// Raw printer data through PASSTHROUGH escapes (raw_page_source.h).
#include "host/raw_page_source.h"

#include <algorithm>
#include <cstring>

#include "gdi/gdi_types.h"
#include "kernel/errors.h"

namespace {

// A block's byte count travels in a 16-bit field, so no block carries more than this.
constexpr std::size_t kBlockMax = 0xFFFF;

}  // namespace

bool RawPageSource::draw_page(int, HDC dc, const PageInfo&, std::string* error) {
  std::vector<char> block;
  // Each pass sends one block: a two-byte little-endian count, then up to kBlockMax data bytes.
  // For 70000 bytes the blocks hold 65535 and 4465 bytes, the second headed 0x71, 0x11. Empty data
  // sends nothing and succeeds.
  for (std::size_t at = 0; at < bytes_.size(); at += kBlockMax) {
    const std::size_t n = std::min(kBlockMax, bytes_.size() - at);
    block.resize(n + 2);
    block[0] = static_cast<char>(n & 0xFF);
    block[1] = static_cast<char>(n >> 8);
    std::memcpy(block.data() + 2, bytes_.data() + at, n);
    // Cleared first so the error code in the message belongs to this escape. Success means
    // ExtEscape reports exactly n data bytes, not counting the two count bytes.
    SetLastError(ERROR_SUCCESS);
    const int sent = ExtEscape(dc, PASSTHROUGH, static_cast<int>(block.size()), block.data(), 0, nullptr);
    if (sent != static_cast<int>(n)) {
      *error = "the printer did not take the raw data (PASSTHROUGH sent " + std::to_string(sent) + " of " +
               std::to_string(n) + " bytes, error " + std::to_string(GetLastError()) + ")";
      return false;
    }
  }
  return true;
}
