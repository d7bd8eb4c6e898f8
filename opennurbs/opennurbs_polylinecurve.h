// ON_PolylineCurve: a polyline as a parametric curve, one parameter per vertex.
#pragma once

#include "opennurbs_curve.h"
#include "opennurbs_polyline.h"

class ON_PolylineCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_PolylineCurve);

public:
  ON_PolylineCurve() = default;
  // Vertex i gets parameter i; dimension 3.
  ON_PolylineCurve(const ON_3dPointArray& points);
  ON_PolylineCurve(const ON_PolylineCurve&) = default;
  ON_PolylineCurve& operator=(const ON_PolylineCurve&) = default;
  ON_PolylineCurve& operator=(const ON_3dPointArray& points);
  ~ON_PolylineCurve() override = default;

  // Needs two or more points with strictly increasing parameters, one per point.
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  // Read keeps m_dim at 2 or 3.
  int Dimension() const override { return m_dim; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  // Always degree 1.
  int Degree() const override { return 1; }
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                 ON_SimpleArray<double>* pline_t = nullptr) const override;
  bool IsClosed() const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  // Follows IsValid, which already requires one parameter per point.
  int HasNurbForm() const override { return IsValid() ? 1 : 0; }
  ON_Curve* DuplicateCurve() const override { return new ON_PolylineCurve(*this); }

  // May differ from m_t.Count(); SpanCount uses the smaller of the two.
  int PointCount() const { return m_pline.Count(); }

  // Vertex i lies at parameter m_t[i].
  ON_Polyline m_pline;
  // One parameter per vertex, strictly increasing for IsValid.
  ON_SimpleArray<double> m_t;
  // Points are stored in 3d, but Evaluate, GetBBox and the NURBS form use only the first m_dim
  // coordinates.
  int m_dim = 3;
};
