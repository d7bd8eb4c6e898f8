// The brep that version-2 archives receive: every edge and trim over the whole of an
// unreversed, clamped NURBS curve with end weights 1, loops closed exactly, and every surface
// a NURBS surface. Version-2 readers know nothing of sub-domains or reversed proxies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "opennurbs_brep.h"
#include "opennurbs_brep_io.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_nurbssurface.h"
#include "opennurbs_revsurface.h"

namespace {

// Consecutive trims of a loop must meet this closely in version-2 readers.
constexpr double kLoopGapTolerance = 2.3283064365386963e-10;

bool EndWeightsAreOne(const ON_NurbsCurve& c) {
  return !c.IsRational() || (c.Weight(0) == 1.0 && c.Weight(c.CVCount() - 1) == 1.0);
}

bool ProxyIsV2Ready(const ON_CurveProxy& proxy, int dim) {
  const ON_NurbsCurve* c = ON_NurbsCurve::Cast(proxy.ProxyCurve());
  if (!c) return false;
  const ON_Interval whole = c->Domain();
  return !proxy.ProxyCurveIsReversed() && proxy.ProxyCurveDomain() == whole &&
         proxy.Domain() == whole && c->Dimension() == dim && c->IsClamped(2) &&
         EndWeightsAreOne(*c);
}

// Gives a clamped rational curve end weights 1 without changing its locus or domain. A
// Moebius reparameterisation u = s / (s + k (1 - s)) of the normalised domain keeps the degree;
// by blossoming, the homogeneous CV i is multiplied by the product of (k + (1 - k) s) over its
// p knots, which scales the first CV by k^p and leaves the last one: k = (w_last / w_first)^(1/p)
// makes the end weights equal, and one common factor then makes them 1.
bool NormaliseEndWeights(ON_NurbsCurve& c) {
  if (EndWeightsAreOne(c)) return true;
  const int n = c.CVCount(), order = c.Order(), p = order - 1, cvdim = c.Dimension() + 1;
  const double w0 = c.Weight(0), wn = c.Weight(n - 1);
  if (!(w0 > 0.0) || !(wn > 0.0) || p < 1 || !c.IsClamped(2)) return false;
  const ON_Interval domain = c.Domain();
  const double a = domain[0], len = domain.Length();
  if (!(len > 0.0)) return false;
  const double k = std::pow(wn / w0, 1.0 / p);
  const int knot_count = c.KnotCount();
  std::vector<double> s(knot_count);
  for (int i = 0; i < knot_count; i++) {
    const double u = std::min(1.0, std::max(0.0, (c.Knot(i) - a) / len));
    s[i] = k * u / ((1.0 - u) + k * u);
  }
  for (int i = 0; i < n; i++) {
    double factor = 1.0;
    for (int j = 0; j < p; j++)
      factor *= k + (1.0 - k) * s[i + j];
    double* cv = c.CV(i);
    for (int d = 0; d < cvdim; d++)
      cv[d] *= factor;
  }
  const double scale = 1.0 / c.Weight(n - 1);
  for (int i = 0; i < n; i++) {
    double* cv = c.CV(i);
    for (int d = 0; d < cvdim; d++)
      cv[d] *= scale;
  }
  // The domain's ends stay exactly where they were; inner knots move.
  for (int i = 0; i < knot_count; i++) {
    const double t = c.Knot(i);
    if (t != domain[0] && t != domain[1]) c.SetKnot(i, a + s[i] * len);
  }
  // Rounding may leave the end weights a hair away from 1; they are 1 by construction.
  for (int i : {0, n - 1}) {
    double* cv = c.CV(i);
    const double w = cv[cvdim - 1];
    for (int d = 0; d + 1 < cvdim; d++)
      cv[d] /= w;
    cv[cvdim - 1] = 1.0;
  }
  return true;
}

// The proxy's NURBS form over its own domain, as a stand-alone curve of dimension dim.
ON_NurbsCurve* V2Curve(const ON_CurveProxy& proxy, int dim) {
  ON_NurbsCurve* nurbs = new ON_NurbsCurve();
  if (proxy.GetNurbForm(*nurbs) < 1 || !nurbs->ChangeDimension(dim) || !nurbs->ClampEnd(2) ||
      !NormaliseEndWeights(*nurbs)) {
    delete nurbs;
    return nullptr;
  }
  return nurbs;
}

// Moves the last CV of a curve onto point, keeping its weight.
void MoveEndCV(ON_NurbsCurve& c, const ON_3dPoint& point) {
  const int last = c.CVCount() - 1;
  const double w = c.Weight(last);
  c.SetCV(last, ON_4dPoint(point.x * w, point.y * w, point.z * w, w));
}

// Moves a trim's CVs from the revolution surface's parameters to its NURBS form's. Exact for
// the iso trims such surfaces carry (seams, poles, sides); other trims keep their CVs' images.
void MapTrimToNurbsForm(const ON_RevSurface& rev, ON_NurbsCurve& trim) {
  for (int i = 0; i < trim.CVCount(); i++) {
    ON_4dPoint cv;
    if (!trim.GetCV(i, cv) || cv.w == 0.0) continue;
    double s = cv.x / cv.w, t = cv.y / cv.w;
    if (!rev.GetNurbFormParameterFromSurfaceParameter(s, t, &s, &t)) continue;
    trim.SetCV(i, ON_4dPoint(s * cv.w, t * cv.w, 0.0, cv.w));
  }
}

} // namespace

bool ON_BrepArchiveIO::IsV2Ready(const ON_Brep& brep) {
  for (int i = 0; i < brep.m_E.Count(); i++) {
    const ON_BrepEdge& e = brep.m_E[i];
    if (e.m_edge_index != -1 && !ProxyIsV2Ready(e, 3)) return false;
  }
  for (int i = 0; i < brep.m_T.Count(); i++) {
    const ON_BrepTrim& t = brep.m_T[i];
    if (t.m_trim_index != -1 && !ProxyIsV2Ready(t, 2)) return false;
  }
  for (int i = 0; i < brep.m_S.Count(); i++)
    if (brep.m_S[i] && !ON_NurbsSurface::Cast(brep.m_S[i])) return false;
  return true;
}

bool ON_BrepArchiveIO::MakeV2Copy(const ON_Brep& src, ON_Brep& dst) {
  dst = src;
  // New curve arrays: one curve per live element, used whole; old curves go with the arrays.
  ON_CurveArray c2, c3;
  for (int i = 0; i < dst.m_E.Count(); i++) {
    ON_BrepEdge& e = dst.m_E[i];
    if (e.m_edge_index == -1 || !e.ProxyCurve()) {
      e.m_c3i = -1;
      continue;
    }
    ON_NurbsCurve* curve = V2Curve(e, 3);
    if (!curve) return false;
    e.m_c3i = c3.Count();
    c3.Append(curve);
  }
  for (int i = 0; i < dst.m_T.Count(); i++) {
    ON_BrepTrim& t = dst.m_T[i];
    if (t.m_trim_index == -1 || !t.ProxyCurve()) {
      t.m_c2i = -1;
      continue;
    }
    ON_NurbsCurve* curve = V2Curve(t, 2);
    if (!curve) return false;
    t.m_c2i = c2.Count();
    c2.Append(curve);
  }
  // Trims on revolution surfaces must follow the NURBS form's parameter around the axis.
  for (int i = 0; i < dst.m_T.Count(); i++) {
    const ON_BrepTrim& t = dst.m_T[i];
    const ON_BrepFace* face = t.m_c2i >= 0 ? t.Face() : nullptr;
    const ON_RevSurface* rev = face ? ON_RevSurface::Cast(face->SurfaceOf()) : nullptr;
    ON_NurbsCurve* curve = rev ? ON_NurbsCurve::Cast(c2[t.m_c2i]) : nullptr;
    if (curve) MapTrimToNurbsForm(*rev, *curve);
  }
  // Close each loop exactly: a trim's end goes onto the next trim's start.
  for (int li = 0; li < dst.m_L.Count(); li++) {
    const ON_BrepLoop& loop = dst.m_L[li];
    const int n = loop.m_ti.Count();
    for (int k = 0; k < n && n > 1; k++) {
      const int a = dst.m_T[loop.m_ti[k]].m_c2i;
      const int b = dst.m_T[loop.m_ti[(k + 1) % n]].m_c2i;
      if (a < 0 || b < 0) continue;
      ON_NurbsCurve* ca = ON_NurbsCurve::Cast(c2[a]);
      const ON_3dPoint next_start = c2[b]->PointAtStart();
      if (ca && ca->PointAtEnd().DistanceTo(next_start) > kLoopGapTolerance)
        MoveEndCV(*ca, next_start);
    }
  }
  ON_SurfaceArray surfaces;
  for (int i = 0; i < dst.m_S.Count(); i++) {
    const ON_Surface* s = dst.m_S[i];
    if (!s) {
      surfaces.Append(nullptr);
      continue;
    }
    ON_NurbsSurface* nurbs = s->NurbsSurface();
    if (!nurbs) return false;
    surfaces.Append(nurbs);
  }
  // Swap the arrays in; the element proxies are then pointed at the new curves, whole.
  for (int i = 0; i < dst.m_E.Count(); i++)
    dst.m_E[i].SetProxyCurve(nullptr);
  for (int i = 0; i < dst.m_T.Count(); i++)
    dst.m_T[i].SetProxyCurve(nullptr);
  dst.m_C2 = c2;
  dst.m_C3 = c3;
  dst.m_S = surfaces;
  for (int i = 0; i < dst.m_E.Count(); i++) {
    ON_BrepEdge& e = dst.m_E[i];
    if (e.m_c3i >= 0) e.SetProxyCurve(dst.m_C3[e.m_c3i]);
  }
  for (int i = 0; i < dst.m_T.Count(); i++) {
    ON_BrepTrim& t = dst.m_T[i];
    if (t.m_c2i >= 0) t.SetProxyCurve(dst.m_C2[t.m_c2i]);
  }
  for (int i = 0; i < dst.m_F.Count(); i++) {
    ON_BrepFace& f = dst.m_F[i];
    f.SetProxySurface(f.m_si >= 0 ? dst.m_S[f.m_si] : nullptr);
  }
  return IsV2Ready(dst);
}
