// ON_CurveProxy: parameter maps between a proxy and its real curve, evaluation through the
// real curve, and the proxy's NURBS form (the recipe brep edges and trims use).
#include "opennurbs_curveproxy.h"

#include <vector>

#include "opennurbs_knot.h"
#include "opennurbs_nurbscurve.h"

// A proxy maps its own domain m_this_domain onto the part m_real_curve_domain of a curve it only
// points to, linearly and, when m_bReversed, end to end. RealCurveParameter and ThisCurveParameter
// do the map, and Evaluate, GetSpanVector and GetNurbForm go through them. SetDomain and Reverse
// therefore change only the map, never the real curve. The real curve must stay alive while the
// proxy is used, and DuplicateCurve returns an owned NURBS copy instead of another proxy.
ON_OBJECT_IMPLEMENT(ON_CurveProxy, ON_Curve, "4ED7D4D9-E947-11d3-BFE5-0010830122F0");

ON_CurveProxy::ON_CurveProxy(const ON_Curve* real_curve) {
  SetProxyCurve(real_curve);
}

ON_CurveProxy::ON_CurveProxy(const ON_Curve* real_curve, ON_Interval real_curve_subdomain) {
  SetProxyCurve(real_curve, real_curve_subdomain);
}

void ON_CurveProxy::SetProxyCurve(const ON_Curve* real_curve) {
  m_real_curve = real_curve;
  // Setting a curve clears any reversal and makes both domains the real domain, so the map becomes
  // the identity.
  m_bReversed = false;
  m_real_curve_domain = real_curve ? real_curve->Domain() : ON_Interval();
  m_this_domain = m_real_curve_domain;
}

bool ON_CurveProxy::SetProxyCurve(const ON_Curve* real_curve, ON_Interval real_curve_subdomain) {
  SetProxyCurve(real_curve);
  // On failure the proxy still points at real_curve over its whole domain, as set just above.
  if (!real_curve) return false;
  const ON_Interval d = real_curve->Domain();
  // The subdomain must be increasing and inside the real domain: [2,5] in [0,10] passes, while
  // [5,2] or [-1,5] fails.
  if (!real_curve_subdomain.IsIncreasing() || real_curve_subdomain[0] < d[0] ||
      real_curve_subdomain[1] > d[1])
    return false;
  m_real_curve_domain = real_curve_subdomain;
  m_this_domain = real_curve_subdomain;
  return true;
}

double ON_CurveProxy::RealCurveParameter(double t) const {
  // The identity shortcut keeps parameters exact when nothing changed. Otherwise, for example with
  // this domain [0,1], real part [2,6] and reversed, t=0.25 gives s=0.25, which flips to 0.75 and
  // maps to real 5.
  if (m_this_domain == m_real_curve_domain && !m_bReversed) return t;
  double s = m_this_domain.NormalizedParameterAt(t);
  if (m_bReversed) s = 1.0 - s;
  return m_real_curve_domain.ParameterAt(s);
}

double ON_CurveProxy::ThisCurveParameter(double real_curve_parameter) const {
  // This is the inverse of RealCurveParameter: with the same example, real 5 gives back 0.25.
  if (m_this_domain == m_real_curve_domain && !m_bReversed) return real_curve_parameter;
  double s = m_real_curve_domain.NormalizedParameterAt(real_curve_parameter);
  if (m_bReversed) s = 1.0 - s;
  return m_this_domain.ParameterAt(s);
}

bool ON_CurveProxy::IsValid(ON_TextLog*) const {
  return m_real_curve && m_real_curve->IsValid() && m_this_domain.IsIncreasing() &&
         m_real_curve_domain.IsIncreasing();
}

bool ON_CurveProxy::Write(ON_BinaryArchive&) const {
  return false;
}

bool ON_CurveProxy::Read(ON_BinaryArchive&) {
  return false;
}

int ON_CurveProxy::Dimension() const {
  return m_real_curve ? m_real_curve->Dimension() : 0;
}

bool ON_CurveProxy::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return GetSampledBBox(boxmin, boxmax, bGrowBox);
}

bool ON_CurveProxy::SetDomain(double t0, double t1) {
  // Only the proxy's domain moves and the real part stays, so the map rescales; a non-increasing
  // pair, or NaN, is refused.
  if (!(t0 < t1)) return false;
  m_this_domain.Set(t0, t1);
  return true;
}

int ON_CurveProxy::SpanCount() const {
  if (!m_real_curve) return 0;
  const int real_spans = m_real_curve->SpanCount();
  std::vector<double> s(real_spans + 1);
  if (real_spans < 1 || !m_real_curve->GetSpanVector(s.data())) return 0;
  // The count is one span plus one for each real break strictly inside the part, and breaks at or
  // beyond its ends add nothing. For example, breaks 0,1,2,3 with part [0.5,2.5] give 3.
  int count = 1;
  for (int i = 1; i < real_spans; ++i)
    if (s[i] > m_real_curve_domain[0] && s[i] < m_real_curve_domain[1]) ++count;
  return count;
}

bool ON_CurveProxy::GetSpanVector(double* span_vector) const {
  if (!span_vector || !m_real_curve) return false;
  const int real_spans = m_real_curve->SpanCount();
  std::vector<double> s(real_spans + 1);
  if (real_spans < 1 || !m_real_curve->GetSpanVector(s.data())) return false;
  std::vector<double> inside;
  // The list holds the part's ends and the interior breaks in increasing real order.
  inside.push_back(m_real_curve_domain[0]);
  for (int i = 1; i < real_spans; ++i)
    if (s[i] > m_real_curve_domain[0] && s[i] < m_real_curve_domain[1]) inside.push_back(s[i]);
  inside.push_back(m_real_curve_domain[1]);
  const int n = (int)inside.size();
  for (int i = 0; i < n; ++i) {
    // A reversed proxy walks the list backwards so that the mapped values increase in this domain.
    const double t = ThisCurveParameter(inside[m_bReversed ? n - 1 - i : i]);
    span_vector[i] = t;
  }
  // The ends are set exactly to the domain so that rounding in the map cannot move them.
  span_vector[0] = m_this_domain[0];
  span_vector[n - 1] = m_this_domain[1];
  return true;
}

int ON_CurveProxy::Degree() const {
  return m_real_curve ? m_real_curve->Degree() : 0;
}

bool ON_CurveProxy::Evaluate(double t, int der_count, int v_stride, double* v, int side,
                             int* hint) const {
  // A zero-length domain would divide by zero in the derivative scale below.
  if (!m_real_curve || !v || !(m_this_domain.Length() != 0.0)) return false;
  const double s = RealCurveParameter(t);
  // Reversal swaps left and right, so the side is negated for the real curve.
  const int real_side = m_bReversed ? -side : side;
  if (!m_real_curve->Evaluate(s, der_count, v_stride, v, real_side, hint)) return false;
  // Derivatives change by the parameter scale, and their sign alternates when reversed.
  double rate = m_real_curve_domain.Length() / m_this_domain.Length();
  if (m_bReversed) rate = -rate;
  double factor = 1.0;
  const int dim = m_real_curve->Dimension();
  for (int k = 1; k <= der_count; ++k) {
    // The k-th derivative scales by rate to the power k. For example, real length 4, this length 1
    // and reversed give rate -4, so first derivatives are multiplied by -4 and second derivatives
    // by 16; only the first dim entries at each v_stride step are touched.
    factor *= rate;
    for (int m = 0; m < dim; ++m)
      v[k * v_stride + m] *= factor;
  }
  return true;
}

bool ON_CurveProxy::Reverse() {
  m_bReversed = !m_bReversed;
  // Negating and swapping the ends keeps the domain increasing, so [1,3] becomes [-3,-1]; the real
  // part is unchanged.
  m_this_domain.Set(-m_this_domain[1], -m_this_domain[0]);
  return true;
}

int ON_CurveProxy::HasNurbForm() const {
  return m_real_curve ? m_real_curve->HasNurbForm() : 0;
}

int ON_CurveProxy::GetNurbForm(ON_NurbsCurve& nurbs, double tolerance,
                               const ON_Interval* subdomain) const {
  if (!m_real_curve || !m_this_domain.IsIncreasing()) return 0;
  ON_Interval this_part = m_this_domain;
  if (subdomain) {
    // The requested subdomain is clipped to the proxy's domain, and an empty or reversed result
    // fails.
    this_part.Set((*subdomain)[0] > m_this_domain[0] ? (*subdomain)[0] : m_this_domain[0],
                  (*subdomain)[1] < m_this_domain[1] ? (*subdomain)[1] : m_this_domain[1]);
    if (!this_part.IsIncreasing()) return 0;
  }
  ON_Interval real_part(RealCurveParameter(this_part[0]), RealCurveParameter(this_part[1]));
  // When reversed, the proxy's start maps to the real part's end, so the ends are swapped to make
  // the interval increase.
  if (m_bReversed) real_part.Swap();
  // When the whole real domain is wanted, the real curve is asked without a subdomain.
  const bool bWhole = real_part == m_real_curve->Domain();
  ON_NurbsCurve result;
  const int rc = m_real_curve->GetNurbForm(result, tolerance, bWhole ? nullptr : &real_part);
  if (rc < 1) return 0;
  // The real form runs the real curve's way, so it is reversed before the proxy's domain is put on
  // it.
  if (m_bReversed && !result.Reverse()) return 0;
  if (!result.SetDomain(this_part[0], this_part[1])) return 0;
  // The form's ends must be exactly the proxy's end points.
  if (result.IsClamped(2) && result.m_dim <= 3) {
    const ON_3dPoint ends[2] = {PointAt(this_part[0]), PointAt(this_part[1])};
    const int index[2] = {0, result.m_cv_count - 1};
    for (int e = 0; e < 2; ++e) {
      ON_3dPoint cv;
      result.GetCV(index[e], cv);
      if (cv == ends[e]) continue;
      // The end CV is replaced in homogeneous form with its weight kept, so the rational end point
      // lands exactly on the proxy's point; only clamped forms of dimension 3 or less are snapped.
      const double w = result.Weight(index[e]);
      result.SetCV(index[e], ON_4dPoint(w * ends[e].x, w * ends[e].y, w * ends[e].z, w));
    }
  }
  // nurbs is written only on success, and rc is the real curve's answer passed on unchanged.
  nurbs = std::move(result);
  return rc;
}

ON_Curve* ON_CurveProxy::DuplicateCurve() const {
  // The copy must own its geometry, so it is the proxy's NURBS form.
  ON_NurbsCurve* nurbs = new ON_NurbsCurve();
  // Null is returned when no NURBS form can be made, and the empty curve is freed.
  if (GetNurbForm(*nurbs) > 0) return nurbs;
  delete nurbs;
  return nullptr;
}
