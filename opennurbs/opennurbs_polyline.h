// ON_Polyline: a list of 3d points joined by straight segments.
#pragma once

#include "opennurbs_bounding_box.h"

class ON_Polyline : public ON_3dPointArray {
public:
  ON_Polyline() = default;
  ON_Polyline(const ON_3dPointArray& points) : ON_3dPointArray(points) {}
  ON_Polyline& operator=(const ON_3dPointArray& points) {
    ON_3dPointArray::operator=(points);
    return *this;
  }

  // At least two points and no two consecutive points closer than tolerance.
  bool IsValid(double tolerance = 0.0) const;
  int PointCount() const { return m_count; }
  int SegmentCount() const { return m_count > 0 ? m_count - 1 : 0; }
  // At least four points, last within tolerance of first (exactly equal when tolerance is
  // 0), and some point differs from both ends.
  bool IsClosed(double tolerance = 0.0) const;
  double Length() const;
  ON_3dVector SegmentDirection(int segment_index) const;
  ON_3dVector SegmentTangent(int segment_index) const;
  ON_3dPoint PointAt(double t) const; // t in [0, SegmentCount()]
  // Removes consecutive points within tolerance of each other; returns how many went.
  int Clean(double tolerance = 0.0);
};
