// The display list of a printer page: drawing calls recorded as commands
// that hold copies of the state and data they need, replayed for every
// band (shifted by the band's origin and clipped to it) or once for a
// surface drawn whole. A memory DC runs each command at once on its
// bitmap. Lines, shapes, paths and text are more kinds of command.
#pragma once

#include <memory>
#include <vector>

#include "engine/winddi.h"
#include "gdi/ddi_functions.h"

// Where a command draws: the surface, the page position of its top-left
// pixel, the part of the page it shows (device coordinates, already cut
// to the page), and how the device takes drawing calls.
struct DrawTarget {
  SURFOBJ* so = nullptr;
  POINTL origin{0, 0};
  RECTL visible{0, 0, 0, 0};
  FLONG hooks = 0;                  // the driver's HOOK_ bits; 0 for a bitmap
  const DdiFunctions* ddi = nullptr;  // null: engine only
  HPALETTE palette = nullptr;       // the surface's palette
};

class DrawCommand {
 public:
  virtual ~DrawCommand() = default;
  // False with the last error set.
  virtual bool draw(const DrawTarget& target) const = 0;
};

class DisplayList {
 public:
  void add(std::unique_ptr<DrawCommand> c) { commands_.push_back(std::move(c)); }
  void clear() { commands_.clear(); }
  size_t size() const { return commands_.size(); }
  // Every command in order; stops at the first that fails.
  bool replay(const DrawTarget& target) const;

 private:
  std::vector<std::unique_ptr<DrawCommand>> commands_;
};
