// ON_BoundingBox: an axis-aligned box; the default box (min (1,0,0), max (-1,0,0)) is invalid.
#pragma once

#include "opennurbs_point.h"

class ON_BoundingBox {
public:
  ON_BoundingBox() : m_min(1.0, 0.0, 0.0), m_max(-1.0, 0.0, 0.0) {}
  ON_BoundingBox(const ON_3dPoint& min_pt, const ON_3dPoint& max_pt)
      : m_min(min_pt), m_max(max_pt) {}

  void Destroy() {
    m_min.Set(1.0, 0.0, 0.0);
    m_max.Set(-1.0, 0.0, 0.0);
  }
  // Valid when min <= max in every coordinate and both corners are valid points.
  bool IsValid() const;

  const ON_3dPoint& Min() const { return m_min; }
  const ON_3dPoint& Max() const { return m_max; }
  ON_3dPoint Center() const { return 0.5 * (m_min + m_max); }
  ON_3dVector Diagonal() const { return m_max - m_min; }
  ON_3dPoint Corner(int x_index, int y_index, int z_index) const;

  // Grows the box (or, without bGrowBox or when the box is invalid, starts it) to hold P.
  bool Set(const ON_3dPoint& P, bool bGrowBox = false);
  bool Set(int dim, bool is_rat, int count, int stride, const double* points,
           bool bGrowBox = false);
  bool Set(const ON_SimpleArray<ON_3dPoint>& points, bool bGrowBox = false);
  // Makes this box the union of itself and other; invalid boxes are ignored.
  bool Union(const ON_BoundingBox& other);
  bool IsPointIn(const ON_3dPoint& P, bool bStrictlyIn = false) const;
  bool Transform(const ON_Xform& xform);

  ON_3dPoint m_min;
  ON_3dPoint m_max;
};
