// Even-odd fills by scanlines. FreeType's monochrome rasteriser fills by
// the non-zero rule only, so the alternate rule is done here, exactly: each
// row of pixel centres meets the flattened figures' edges, and the pixels
// between the first and second crossing, the third and fourth, ... are
// taken. An edge holds the rows from its top end (in) to its bottom end
// (out); a crossing at a whole pixel x starts a span there or ends one
// before it, so centres on left and top edges are in, on right and bottom
// edges out, as the non-zero fill gives them.
#include <algorithm>
#include <new>
#include <vector>

#include "engine/cosmetic_line.h"
#include "engine/path_raster.h"
#include "kernel/errors.h"

namespace {

struct EdgeFx {
  LONGLONG top, bottom;  // FIX, top < bottom
  LONGLONG x_top, x_bottom;
};

// The first pixel whose centre lies at or right of the edge in row y.
LONGLONG crossing(const EdgeFx& e, LONGLONG y) {
  KlWide dy = e.bottom - e.top;
  KlWide num = KlWide(e.x_top) * dy + (KlWide(y) * 16 - e.top) * (e.x_bottom - e.x_top);
  KlWide den = dy * 16;
  KlWide q = num / den;
  if (num % den != 0 && num > 0) ++q;
  if (q < -(KlWide(1) << 40)) return -(LONGLONG(1) << 40);
  if (q > (KlWide(1) << 40)) return LONGLONG(1) << 40;
  return static_cast<LONGLONG>(q);
}

}  // namespace

bool kl_fill_even_odd(const std::vector<KlFigure>& figures, const RECTL& area,
                      const std::function<void(LONG, LONG, LONG)>& span) {
  if (area.right <= area.left || area.bottom <= area.top) return true;
  std::vector<EdgeFx> edges;
  std::vector<LONGLONG> xs;
  try {
    std::vector<POINTFIX> flat;
    for (const KlFigure& fig : figures) {
      if (!kl_flatten_figure(fig, &flat)) return false;
      for (size_t i = 0; i < flat.size() && flat.size() > 1; ++i) {
        const POINTFIX& a = flat[i];
        const POINTFIX& b = flat[(i + 1) % flat.size()];
        if (a.y == b.y) continue;
        if (a.y < b.y)
          edges.push_back({a.y, b.y, a.x, b.x});
        else
          edges.push_back({b.y, a.y, b.x, a.x});
      }
    }
    std::sort(edges.begin(), edges.end(), [](const EdgeFx& a, const EdgeFx& b) { return a.top < b.top; });
    size_t next = 0;
    std::vector<const EdgeFx*> active;
    for (LONG y = area.top; y < area.bottom; ++y) {
      LONGLONG cy = LONGLONG(y) * 16;
      while (next < edges.size() && edges[next].top <= cy) active.push_back(&edges[next++]);
      active.erase(std::remove_if(active.begin(), active.end(),
                                  [&](const EdgeFx* e) { return e->bottom <= cy; }),
                   active.end());
      xs.clear();
      for (const EdgeFx* e : active)
        if (e->top <= cy) xs.push_back(crossing(*e, y));
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        LONGLONG x0 = std::max<LONGLONG>(xs[i], area.left), x1 = std::min<LONGLONG>(xs[i + 1], area.right);
        if (x0 < x1) span(y, static_cast<LONG>(x0), static_cast<LONG>(x1));
      }
    }
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}
