// ON_LineCurve: a line segment as a parametric curve over an interval.
#pragma once

#include "opennurbs_curve.h"
#include "opennurbs_line.h"

// The curve keeps its segment (m_line) and its parameter interval (m_t) as separate public fields.
// The inline members here answer either from those fields or from constants.
class ON_LineCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_LineCurve);

public:
  ON_LineCurve();
  // Domain [0, length] (or [0, 1] for a line shorter than 2^-32), dimension 3.
  explicit ON_LineCurve(const ON_Line& line);
  ON_LineCurve(const ON_3dPoint& from, const ON_3dPoint& to);
  ON_LineCurve(const ON_Line& line, double t0, double t1);
  ON_LineCurve(const ON_LineCurve&) = default;
  ON_LineCurve& operator=(const ON_LineCurve&) = default;
  ON_LineCurve& operator=(const ON_Line& line);
  ~ON_LineCurve() override = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  // Reports m_dim rather than a fixed 3, so whatever value m_dim holds is the dimension callers
  // see.
  int Dimension() const override { return m_dim; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  // The domain is the stored m_t, not something derived from m_line, so the segment and its
  // interval can be changed independently of each other.
  ON_Interval Domain() const override { return m_t; }
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override { return 1; }
  bool GetSpanVector(double* span_vector) const override;
  // One span of degree 1: the whole domain is a single linear piece.
  int Degree() const override { return 1; }
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool IsLinear(double tolerance = ON_ZERO_TOLERANCE) const override;
  bool IsArc(const ON_Plane* plane = nullptr, ON_Arc* arc = nullptr,
             double tolerance = ON_ZERO_TOLERANCE) const override;
  int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                 ON_SimpleArray<double>* pline_t = nullptr) const override;
  // Always false, even when both ends of m_line coincide.
  bool IsClosed() const override { return false; }
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override { return 1; }
  // Copies through the defaulted copy constructor, so m_line, m_t and m_dim all carry over. The
  // caller owns the new object.
  ON_Curve* DuplicateCurve() const override { return new ON_LineCurve(*this); }

  ON_Line m_line;
  ON_Interval m_t;
  // Starts at 3, the dimension the line constructor's comment promises.
  int m_dim = 3;
};
