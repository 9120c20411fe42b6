// Path objects made by the engine: building figures of lines and Béziers,
// enumerating them as runs of points, their bounds.
//
// Points live in one array; a run is a slice of it. A figure begins with a
// run holding its start point (then its first lines, when it starts with
// lines; alone, when it starts with curves). A figure is begun lazily by
// its first line or curve, so a move with nothing after it leaves no trace.
// The last run of a finished figure carries PD_ENDSUBPATH (and
// PD_CLOSEFIGURE when closed); the figure still open gets PD_ENDSUBPATH as
// it is enumerated.
#include <algorithm>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "engine/path_private.h"
#include "engine/pathobj.h"
#include "kernel/errors.h"

namespace {

struct Run {
  FLONG flags;
  size_t first;
  ULONG count;
};

struct Path {
  PATHOBJ po{};  // first, so the PATHOBJ* is the record's address
  std::vector<POINTFIX> points;
  std::vector<Run> runs;
  bool open = false;  // the last figure takes more lines
  POINTFIX current{0, 0};
  POINTFIX figure_start{0, 0};
  size_t next = 0;  // PATHOBJ_bEnum position
  KlClipLines clip_lines;
};

std::mutex g_path_mutex;
std::unordered_set<const Path*> g_paths;

Path* record_of(const PATHOBJ* ppo) {
  auto* p = reinterpret_cast<Path*>(const_cast<PATHOBJ*>(ppo));
  return ppo && g_paths.count(p) ? p : nullptr;
}

BOOL fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool whole(const POINTFIX& p) { return (p.x & 15) == 0 && (p.y & 15) == 0; }

void end_figure(Path* p) {
  if (p->open) p->runs.back().flags |= PD_ENDSUBPATH;
  p->open = false;
}

// Appends `n` points as a run of `kind` (0 for lines, PD_BEZIERS), begun
// by the figure's start point when no figure is open.
BOOL add_points(Path* p, FLONG kind, const POINTFIX* pts, ULONG n) {
  size_t extra = static_cast<size_t>(n) + (p->open ? 0 : 1);
  if (p->points.size() + extra > KL_PATH_MAX_POINTS) return fail(ERROR_NOT_ENOUGH_MEMORY);
  if (n == 0) return TRUE;
  try {
    p->points.reserve(p->points.size() + extra);
    p->runs.reserve(p->runs.size() + 2);
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (!p->open) {
    p->figure_start = p->current;
    // A figure after the first was begun by a move, which restarts the
    // style; the first continues the style the caller passes in.
    FLONG begin = p->runs.empty() ? PD_BEGINSUBPATH : PD_BEGINSUBPATH | PD_RESETSTYLE;
    p->runs.push_back({begin, p->points.size(), 1});
    p->points.push_back(p->current);
    if (!whole(p->current)) p->po.fl &= ~PO_ALL_INTEGERS;
    p->open = true;
  }
  Run& last = p->runs.back();
  bool extend = kind == 0 && !(last.flags & PD_BEZIERS) && last.first + last.count == p->points.size();
  if (!extend) p->runs.push_back({kind, p->points.size(), 0});
  for (ULONG i = 0; i < n; ++i) {
    p->points.push_back(pts[i]);
    if (!whole(pts[i])) p->po.fl &= ~PO_ALL_INTEGERS;
  }
  p->runs.back().count += n;
  p->current = pts[n - 1];
  p->po.cCurves += kind ? n / 3 : n;
  if (kind) p->po.fl |= PO_BEZIERS;
  return TRUE;
}

FLONG flags_at(const Path* p, size_t i) {
  FLONG f = p->runs[i].flags;
  if (i + 1 == p->runs.size() && p->open) f |= PD_ENDSUBPATH;
  return f;
}

}  // namespace

bool kl_path_figures(const PATHOBJ* ppo, std::vector<KlFigure>* out) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  const Path* p = record_of(ppo);
  if (!p) return fail(ERROR_INVALID_PARAMETER);
  out->clear();
  try {
    for (size_t i = 0; i < p->runs.size(); ++i) {
      FLONG f = flags_at(p, i);
      const Run& r = p->runs[i];
      if (f & PD_BEGINSUBPATH) out->emplace_back();
      KlFigure& fig = out->back();
      if (f & PD_BEGINSUBPATH) fig.reset_style = (f & PD_RESETSTYLE) != 0;
      for (ULONG k = 0; k < r.count; ++k) {
        fig.points.push_back(p->points[r.first + k]);
        fig.control.push_back((f & PD_BEZIERS) && k % 3 != 2);
      }
      if (f & PD_CLOSEFIGURE) fig.closed = true;
    }
  } catch (const std::bad_alloc&) {
    return fail(ERROR_NOT_ENOUGH_MEMORY);
  }
  return true;
}

bool kl_path_append(PATHOBJ* ppo, const std::vector<KlFigure>& figures) {
  for (const KlFigure& fig : figures) {
    if (fig.points.size() < 2) continue;
    if (!PATHOBJ_bMoveTo(ppo, fig.points[0])) return false;
    size_t i = 1;
    while (i < fig.points.size()) {
      size_t j = i;
      bool curve = fig.control[i];
      if (curve) {
        j = std::min(i + 3, fig.points.size());
      } else {
        while (j < fig.points.size() && !fig.control[j]) ++j;
      }
      auto* at = const_cast<POINTFIX*>(fig.points.data() + i);
      auto n = static_cast<ULONG>(j - i);
      BOOL ok = curve ? PATHOBJ_bPolyBezierTo(ppo, at, n) : PATHOBJ_bPolyLineTo(ppo, at, n);
      if (!ok) return false;
      i = j;
    }
    if (fig.closed && !PATHOBJ_bCloseFigure(ppo)) return false;
  }
  return true;
}

KlClipLines* kl_path_clip_lines(PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  return p ? &p->clip_lines : nullptr;
}

extern "C" PATHOBJ* EngCreatePath() {
  auto* p = new (std::nothrow) Path;
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->po.fl = PO_ALL_INTEGERS;
  std::lock_guard<std::mutex> lock(g_path_mutex);
  try {
    g_paths.insert(p);
  } catch (const std::bad_alloc&) {
    delete p;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return &p->po;
}

extern "C" void EngDeletePath(PATHOBJ* ppo) {
  Path* p = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_path_mutex);
    p = record_of(ppo);
    if (!p) return;
    g_paths.erase(p);
  }
  delete p;
}

extern "C" BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  if (!p) return fail(ERROR_INVALID_PARAMETER);
  end_figure(p);
  p->current = ptfx;
  return TRUE;
}

extern "C" BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  if (!p || (!pptfx && cptfx)) return fail(ERROR_INVALID_PARAMETER);
  return add_points(p, 0, pptfx, cptfx);
}

extern "C" BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  if (!p || (!pptfx && cptfx) || cptfx % 3 != 0) return fail(ERROR_INVALID_PARAMETER);
  return add_points(p, PD_BEZIERS, pptfx, cptfx);
}

extern "C" BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  if (!p) return fail(ERROR_INVALID_PARAMETER);
  if (p->open) {
    p->runs.back().flags |= PD_ENDSUBPATH | PD_CLOSEFIGURE;
    p->open = false;
    p->current = p->figure_start;
  }
  return TRUE;
}

extern "C" void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  if (Path* p = record_of(ppo)) p->next = 0;
}

extern "C" BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  Path* p = record_of(ppo);
  if (!p || !ppd) return fail(ERROR_INVALID_PARAMETER);
  if (p->next >= p->runs.size()) {
    *ppd = {0, 0, nullptr};
    return FALSE;
  }
  size_t i = p->next++;
  const Run& r = p->runs[i];
  *ppd = {flags_at(p, i), r.count, p->points.data() + r.first};
  return p->next < p->runs.size() ? TRUE : FALSE;
}

extern "C" void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  std::lock_guard<std::mutex> lock(g_path_mutex);
  const Path* p = record_of(ppo);
  if (!prectfx) return;
  *prectfx = {0, 0, 0, 0};
  if (!p || p->points.empty()) return;
  RECTFX r{p->points[0].x, p->points[0].y, p->points[0].x, p->points[0].y};
  for (const POINTFIX& q : p->points) {
    r.xLeft = std::min(r.xLeft, q.x);
    r.yTop = std::min(r.yTop, q.y);
    r.xRight = std::max(r.xRight, q.x);
    r.yBottom = std::max(r.yBottom, q.y);
  }
  *prectfx = r;
}
