// An affine transform of the plane as GDI composes them: world, then page
// (window to viewport). Points map as x' = m11 x + m21 y + dx,
// y' = m12 x + m22 y + dy, the XFORM convention.
#pragma once

#include "gdi/gdi_types.h"

struct Transform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  static Transform of(const XFORM& x) { return {x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }
  XFORM to_xform() const {
    return XFORM{static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m21),
                 static_cast<float>(m22), static_cast<float>(dx),  static_cast<float>(dy)};
  }
  // This transform followed by `then`.
  Transform then(const Transform& t) const {
    return {m11 * t.m11 + m12 * t.m21, m11 * t.m12 + m12 * t.m22, m21 * t.m11 + m22 * t.m21,
            m21 * t.m12 + m22 * t.m22, dx * t.m11 + dy * t.m21 + t.dx, dx * t.m12 + dy * t.m22 + t.dy};
  }
  double determinant() const { return m11 * m22 - m12 * m21; }
  bool invertible() const;
  // False when the transform cannot be inverted.
  bool inverse(Transform* out) const;
  void apply(double x, double y, double* ox, double* oy) const {
    *ox = m11 * x + m21 * y + dx;
    *oy = m12 * x + m22 * y + dy;
  }
  // Rounded to the nearest pixel, halves away from zero.
  POINT apply(POINT p) const;
};
