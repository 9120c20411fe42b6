// Finding the bounding box of an EPS and its placement matrix.
#include "escape/bounding_box.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kToken[] = "%%BoundingBox:";
constexpr std::size_t kTokenSize = sizeof kToken - 1;
constexpr int kFractionDigits = 5;
// |value| below 2^23 keeps value × 256 inside a 32-bit integer.
constexpr double kFixedLimit = 8388608.0;
// Coordinates larger than this are no page's.
constexpr double kCoordinateLimit = 1e9;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads one number at text[*pos]; FALSE when none starts there.
bool read_number(const char* text, std::size_t size, std::size_t* pos, double* value) {
  std::size_t p = *pos;
  while (p < size && (text[p] == ' ' || text[p] == '\t')) ++p;
  bool negative = false;
  if (p < size && text[p] == '-') {
    negative = true;
    ++p;
  }
  if (p >= size || !(is_digit(text[p]) || text[p] == '.')) return false;
  double v = 0;
  for (; p < size && is_digit(text[p]); ++p)
    if (v < kCoordinateLimit) v = v * 10 + (text[p] - '0');
  if (p < size && text[p] == '.') {
    ++p;
    double scale = 1;
    for (int n = 0; p < size && is_digit(text[p]); ++p, ++n) {
      if (n >= kFractionDigits) continue;
      scale /= 10;
      v += (text[p] - '0') * scale;
    }
  }
  *value = negative ? -v : v;
  *pos = p;
  return true;
}

}  // namespace

bool find_bounding_box(const char* text, std::size_t size, BoundingBox* box) {
  std::size_t p = 0;
  while (size >= kTokenSize && p <= size - kTokenSize) {
    if (std::memcmp(text + p, kToken, kTokenSize) != 0) {
      ++p;
      continue;
    }
    std::size_t q = p + kTokenSize;
    double v[4];
    int read = 0;
    while (read < 4 && read_number(text, size, &q, &v[read])) ++read;
    if (read == 4) {
      *box = {v[0], v[1], v[2], v[3]};
      return true;
    }
    // Passed over: the scan goes on at the next '%' after the token.
    p += kTokenSize;
    while (p < size && text[p] != '%') ++p;
  }
  return false;
}

bool eps_matrix(const BoundingBox& box, const EpsCorners& c, LONG out[6]) {
  const float w = static_cast<float>(box.urx - box.llx);
  const float h = static_cast<float>(box.lly - box.ury);
  if (w == 0 || h == 0 || !std::isfinite(w) || !std::isfinite(h)) return false;
  const float llx = static_cast<float>(box.llx), ury = static_cast<float>(box.ury);
  const float a = (c.x1 - c.x0) / w;
  const float b = (c.y1 - c.y0) / w;
  const float cc = (c.x2 - c.x0) / h;
  const float d = (c.y2 - c.y0) / h;
  const float m[6] = {a, b, cc, d, c.x0 - llx * a - ury * cc, c.y0 - llx * b - ury * d};
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(m[i]) || std::fabs(m[i]) >= kFixedLimit) return false;
    out[i] = static_cast<LONG>(m[i] * 256.0f);
  }
  return true;
}
