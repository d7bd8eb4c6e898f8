// ON_PolyCurve: a chain of curves joined end to start; segment i covers [m_t[i], m_t[i+1]].
#pragma once

#include "opennurbs_curve.h"

class ON_PolyCurve : public ON_Curve {
  ON_OBJECT_DECLARE(ON_PolyCurve);

public:
  ON_PolyCurve() = default;
  explicit ON_PolyCurve(int capacity);
  // Copies own copies of the segments.
  ON_PolyCurve(const ON_PolyCurve&) = default;
  ON_PolyCurve& operator=(const ON_PolyCurve&) = default;
  ~ON_PolyCurve() override = default;

  void Destroy();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  bool Transform(const ON_Xform& xform) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Interval Domain() const override;
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  int IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points = nullptr,
                 ON_SimpleArray<double>* pline_t = nullptr) const override;
  bool Reverse() override;
  bool SetStartPoint(ON_3dPoint start_point) override;
  bool SetEndPoint(ON_3dPoint end_point) override;
  // Each segment's form over its part of the domain, raised to a common degree, dimension
  // and rationality and joined (C0 joints); trimmed when a sub-domain is asked for.
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override;
  ON_Curve* DuplicateCurve() const override { return new ON_PolyCurve(*this); }

  int Count() const { return m_segment.Count(); }
  int SegmentCount() const { return m_segment.Count(); }
  ON_Curve* SegmentCurve(int segment_index) const;
  ON_Curve* operator[](int segment_index) const { return SegmentCurve(segment_index); }
  ON_Interval SegmentDomain(int segment_index) const;
  // The poly-curve takes ownership of the segment; its part of the domain has the segment's
  // own length and follows the current end.
  bool Append(ON_Curve* curve);
  bool Prepend(ON_Curve* curve);

  ON_CurveArray m_segment;
  ON_SimpleArray<double> m_t;

private:
  int SegmentIndex(double t, int side) const;
  void FlattenNestedSegments();
};
