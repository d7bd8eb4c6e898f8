// ON_Point: a single point object.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_point.h"

class ON_Point : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Point);

public:
  ON_Point() = default;
  // Not explicit, so an ON_3dPoint converts to an ON_Point wherever one is expected.
  ON_Point(const ON_3dPoint& location) : point(location) {}
  ON_Point(double x, double y, double z) : point(x, y, z) {}
  ON_Point(const ON_Point&) = default;
  ON_Point& operator=(const ON_Point&) = default;
  ON_Point& operator=(const ON_3dPoint& location);
  ~ON_Point() override = default;
  // The implicit conversion back returns the location by value.
  operator ON_3dPoint() const { return point; }

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // The only state. Archive I/O, the box, the transform and IsValid all act on this point alone.
  ON_3dPoint point;
};
