// ON_PlaneSurface: a rectangle of a plane, parameterised over its own domain.
#pragma once

#include "opennurbs_plane.h"
#include "opennurbs_surface.h"

// A degree-1, single-span, open rectangular patch of m_plane. Its parameters are mapped linearly
// from m_domain onto the plane coordinates in m_extents. The cpp implementation keeps the plane's
// axes and these intervals consistent under Transpose and Reverse.
class ON_PlaneSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_PlaneSurface);

public:
  ON_PlaneSurface();
  explicit ON_PlaneSurface(const ON_Plane& plane);
  ON_PlaneSurface(const ON_PlaneSurface&) = default;
  ON_PlaneSurface& operator=(const ON_PlaneSurface&) = default;
  ~ON_PlaneSurface() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Interval Domain(int dir) const override;
  bool SetDomain(int dir, double t0, double t1) override;
  // One span per direction, so GetSpanVector writes just the two domain ends.
  int SpanCount(int) const override { return 1; }
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int) const override { return 1; }
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Transpose() override;
  bool Reverse(int dir) override;
  bool IsClosed(int) const override { return false; }

  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
  int HasNurbForm() const override { return 1; }
  // Copies the plane, both domains and both extents.
  ON_Surface* DuplicateSurface() const override { return new ON_PlaneSurface(*this); }

  // The plane's x (dir 0) or y (dir 1) coordinates the surface covers; the domain of that
  // parameter is mapped linearly onto them.
  bool SetExtents(int dir, ON_Interval extents, bool bSyncDomain = false);
  ON_Interval Extents(int dir) const;

  // Kept right handed by Transpose and Reverse. Code that changes origin or zaxis here must call
  // UpdateEquation.
  ON_Plane m_plane;

protected:
  // Parameter interval per direction; SetDomain requires its start to be below its end.
  ON_Interval m_domain[2];
  // Plane x (index 0) and y (index 1) coordinate ranges that the surface covers; GetBBox uses
  // their corners.
  ON_Interval m_extents[2];
};
