// ON_RevSurface: a profile curve revolved about an axis; it owns the profile curve.
#pragma once

#include "opennurbs_line.h"
#include "opennurbs_surface.h"

class ON_Curve;

class ON_RevSurface : public ON_Surface {
  ON_OBJECT_DECLARE(ON_RevSurface);

public:
  ON_RevSurface();
  ON_RevSurface(const ON_RevSurface& src);
  ON_RevSurface& operator=(const ON_RevSurface& src);
  ~ON_RevSurface() override;

  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override { return 3; }

  ON_Interval Domain(int dir) const override;
  bool SetDomain(int dir, double t0, double t1) override;
  int SpanCount(int dir) const override;
  bool GetSpanVector(int dir, double* span_vector) const override;
  int Degree(int dir) const override;
  bool Evaluate(double s, double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Transpose() override;
  bool Reverse(int dir) override;

  int GetNurbForm(ON_NurbsSurface& nurbs, double tolerance = 0.0) const override;
  int HasNurbForm() const override;
  // The NURBS form runs around the axis with a rational parameter, not with the angle: the
  // parameters of the NURBS form's point that equals this surface's point at (s, t).
  bool GetNurbFormParameterFromSurfaceParameter(double s, double t, double* nurbs_s,
                                                double* nurbs_t) const;
  ON_Surface* DuplicateSurface() const override { return new ON_RevSurface(*this); }

  ON_Curve* m_curve = nullptr; // the profile; owned
  ON_Line m_axis;              // from -> to is the direction of the rotation axis
  ON_Interval m_angle;         // radians, increasing, length <= 2 pi
  ON_Interval m_t;             // the surface parameter mapped onto m_angle
  // When true the first surface parameter runs along the profile and the second around the
  // axis.
  bool m_bTransposed = false;
  ON_BoundingBox m_bbox;

private:
  // Surface parameters as (angle parameter, profile parameter).
  void AngleAndProfileParams(double s, double t, double& a, double& c) const;
  int AngleDir() const { return m_bTransposed ? 1 : 0; }
};
