// ON_CurveProxy: a curve that stands for part of another curve (possibly reversed) without
// owning it; brep edges and trims are proxies. Never stored in archives.
#pragma once

#include "opennurbs_curve.h"

class ON_CurveProxy : public ON_Curve {
  ON_OBJECT_DECLARE(ON_CurveProxy);

public:
  ON_CurveProxy() = default;
  explicit ON_CurveProxy(const ON_Curve* real_curve);
  ON_CurveProxy(const ON_Curve* real_curve, ON_Interval real_curve_subdomain);
  ON_CurveProxy(const ON_CurveProxy&) = default;
  ON_CurveProxy& operator=(const ON_CurveProxy&) = default;
  ~ON_CurveProxy() override = default;

  // The proxy covers real_curve over its whole domain, with the same parameters.
  void SetProxyCurve(const ON_Curve* real_curve);
  // The proxy covers real_curve over real_curve_subdomain (inside its domain), with the same
  // parameters until SetDomain or Reverse changes them.
  bool SetProxyCurve(const ON_Curve* real_curve, ON_Interval real_curve_subdomain);
  const ON_Curve* ProxyCurve() const { return m_real_curve; }
  ON_Interval ProxyCurveDomain() const { return m_real_curve_domain; }
  bool ProxyCurveIsReversed() const { return m_bReversed; }
  // Parameter maps between the proxy and the real curve.
  double RealCurveParameter(double t) const;
  double ThisCurveParameter(double real_curve_parameter) const;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // Proxies have no archive form: both report failure.
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  int Dimension() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;

  ON_Interval Domain() const override { return m_this_domain; }
  bool SetDomain(double t0, double t1) override;
  using ON_Curve::SetDomain;
  int SpanCount() const override;
  bool GetSpanVector(double* span_vector) const override;
  int Degree() const override;
  bool Evaluate(double t, int der_count, int v_stride, double* v, int side = 0,
                int* hint = nullptr) const override;
  bool Reverse() override;
  // The real curve's form over the proxy's part, reversed when the proxy is, given the proxy's
  // domain, and with its ends snapped onto the proxy's end points.
  int GetNurbForm(ON_NurbsCurve& nurbs, double tolerance = 0.0,
                  const ON_Interval* subdomain = nullptr) const override;
  int HasNurbForm() const override;
  ON_Curve* DuplicateCurve() const override;

protected:
  const ON_Curve* m_real_curve = nullptr;
  bool m_bReversed = false;
  ON_Interval m_real_curve_domain;
  ON_Interval m_this_domain;
};
