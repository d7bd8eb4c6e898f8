// ON_Line: the segment from one point to another.
#pragma once

#include "opennurbs_bounding_box.h"
#include "opennurbs_xform.h"

class ON_Line {
public:
  ON_Line() = default;
  ON_Line(const ON_3dPoint& from_pt, const ON_3dPoint& to_pt) : from(from_pt), to(to_pt) {}

  // Any index at or below 0 gives from, and any other gives to, so -1 selects from and 5 selects
  // to.
  ON_3dPoint& operator[](int i) { return i <= 0 ? from : to; }
  const ON_3dPoint& operator[](int i) const { return i <= 0 ? from : to; }
  bool operator==(const ON_Line& o) const { return from == o.from && to == o.to; }
  bool operator!=(const ON_Line& o) const { return !(*this == o); }

  // The points are stored even when they are equal. Such a zero-length segment is kept but
  // reported as invalid.
  bool Create(const ON_3dPoint& from_pt, const ON_3dPoint& to_pt) {
    from = from_pt;
    to = to_pt;
    return IsValid();
  }
  // Valid when both ends are valid points that differ in at least one coordinate.
  bool IsValid() const { return from != to && from.IsValid() && to.IsValid(); }
  double Length() const { return from.DistanceTo(to); }
  ON_3dVector Direction() const { return to - from; }
  ON_3dVector Tangent() const;
  ON_3dPoint PointAt(double t) const; // (1-t)*from + t*to
  bool ClosestPointTo(const ON_3dPoint& point, double* t) const;
  ON_3dPoint ClosestPointTo(const ON_3dPoint& point) const;
  double DistanceTo(ON_3dPoint point) const;
  ON_BoundingBox BoundingBox() const;
  bool Transform(const ON_Xform& xform);
  // Swaps the two ends so the direction flips and the length stays the same.
  void Reverse() {
    const ON_3dPoint p = from;
    from = to;
    to = p;
  }

  ON_3dPoint from;
  ON_3dPoint to;
};
