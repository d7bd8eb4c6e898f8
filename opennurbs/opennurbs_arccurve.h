// ON_ArcCurve: a circular arc (or a whole circle) as a parametric curve; and
// ON__OBSOLETE__CircleCurve, the circle curve class of old version-2 files, read as an arc curve.
#pragma once

#include "opennurbs_arc.h"
#include "opennurbs_curve.h"

class ON_ArcCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_ArcCurve);

public:
  ON_ArcCurve();
  // Domain [0, arc length] (or [0, 1] when the length is not positive), dimension 3.
  explicit ON_ArcCurve(const ON_Arc& arc);
  ON_ArcCurve(const ON_Arc& arc, double t0, double t1);
  // The whole circle, starting and ending on the plane's x axis.
  explicit ON_ArcCurve(const ON_Circle& circle);
  ON_ArcCurve(const ON_Circle& circle, double t0, double t1);
  ON_ArcCurve(const ON_ArcCurve&) = default;
  ON_ArcCurve& operator=(const ON_ArcCurve&) = default;
  ON_ArcCurve& operator=(const ON_Arc& arc);
  ~ON_ArcCurve() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override { return m_dim; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Interval Domain() const override { return m_t; }
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override { return 1; }
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override { return 2; }
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool IsLinear(double = ON_ZERO_TOLERANCE) const override { return false; }
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsPlanar(ON_Plane* plane = nullptr, double tolerance = ON_ZERO_TOLERANCE) const override;
  int IsPolyline(ON_SimpleArray<ON_3dPoint>*, ON_SimpleArray<double>*) const override { return 0; }
  bool IsClosed() const override { return m_arc.IsCircle(); }
  bool Reverse() override;
  // Both keep the other end and the start tangent's circle: the arc is rebuilt through the
  // fixed end along its tangent to the new point. A whole circle stays a circle when its start
  // is moved (the arc through it would be degenerate) and becomes an arc when its end is.
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override { return 2; }
  ON_Curve* DuplicateCurve() const override { return new ON_ArcCurve(*this); }

  bool IsCircle() const { return m_arc.IsCircle(); }
  double Radius() const { return m_arc.radius; }
  double AngleRadians() const { return m_arc.AngleRadians(); }

  ON_Arc m_arc;
  ON_Interval m_t;
  int m_dim = 3;
};

// Only read: its record holds a circle, kept as the whole-circle arc; it is written back as
// an ON_ArcCurve.
class ON__OBSOLETE__CircleCurve : public ON_ArcCurve {
  ON_OBJECT_DECLARE(ON__OBSOLETE__CircleCurve);

public:
  ON__OBSOLETE__CircleCurve() = default;
  bool Read(ON_BinaryArchive& archive) override;
  bool Write(ON_BinaryArchive& archive) const override;
  ON_Object* ArchiveSubstitute(int archive_version) const override;
  ON_Curve* DuplicateCurve() const override { return new ON__OBSOLETE__CircleCurve(*this); }
};

// Arc through start along the unit tangent at start to end; false when degenerate.
bool ON_ArcFromPointTangentPoint(const ON_3dPoint& start, const ON_3dVector& tangent,
                                 const ON_3dPoint& end, ON_Arc& arc);

// The arc's rational quadratic form over its angle interval (dim 2 or 3).
bool ON_ArcNurbForm(const ON_Arc& arc, int dim, ON_NurbsCurve& nurbs);
