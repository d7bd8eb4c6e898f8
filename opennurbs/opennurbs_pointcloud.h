// ON_PointCloud: a list of points with optional normals and colours.
#pragma once

#include "opennurbs_color.h"
#include "opennurbs_geometry.h"
#include "opennurbs_plane.h"
#include "opennurbs_point.h"

class ON_PointCloud : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_PointCloud);

public:
  ON_PointCloud() = default;
  explicit ON_PointCloud(int capacity) : m_P(capacity) {}
  ON_PointCloud(const ON_PointCloud&) = default;
  ON_PointCloud& operator=(const ON_PointCloud&) = default;
  ~ON_PointCloud() override = default;

  void Destroy();
  int PointCount() const { return m_P.Count(); }
  void AppendPoint(const ON_3dPoint& point) { m_P.Append(point); }
  ON_3dPoint& operator[](int i) { return m_P[i]; }
  const ON_3dPoint& operator[](int i) const { return m_P[i]; }
  bool HasPointNormals() const { return m_N.Count() > 0 && m_N.Count() == m_P.Count(); }
  bool HasPointColors() const { return m_C.Count() > 0 && m_C.Count() == m_P.Count(); }

  // An empty cloud is valid: it is written and read back like any other.
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_3dPointArray m_P;
  ON_Plane m_plane;
  ON_BoundingBox m_bbox;        // of m_P; recomputed when written
  unsigned int m_flags = 0;     // bit 1: the points are in a meaningful order
  ON_3dVectorArray m_N;         // empty or one unit normal per point
  ON_SimpleArray<ON_Color> m_C; // empty or one colour per point
};
