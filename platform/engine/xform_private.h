// Private to the engine: a transform's matrix in double precision.
#pragma once

#include "engine/xformobj.h"

struct KlMatrix {
  double m11, m12, m21, m22, dx, dy;
};

inline void kl_matrix_apply(const KlMatrix& m, double x, double y, double* ox, double* oy) {
  *ox = x * m.m11 + y * m.m21 + m.dx;
  *oy = x * m.m12 + y * m.m22 + m.dy;
}

// False for a null or foreign transform.
bool kl_xform_matrix(const XFORMOBJ* pxo, KlMatrix* out);
// False for a singular matrix.
bool kl_matrix_invert(const KlMatrix& m, KlMatrix* out);
