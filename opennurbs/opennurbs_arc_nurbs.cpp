// NURBS forms of the conic value classes: ON_Arc, ON_Circle and ON_Ellipse become rational
// quadratic piecewise-Bezier curves (1, 2 or 4 spans chosen by the sweep angle).
#include <cmath>

#include "opennurbs_arc.h"
#include "opennurbs_ellipse.h"
#include "opennurbs_nurbscurve.h"

namespace {

// Snaps a coordinate that is a multiple of 1/128 up to rounding noise onto that multiple,
// so that arcs through "round" points keep round control points.
double Defuzz(double x) {
  const double y = x * 128.0;
  const double r = y - std::nearbyint(y);
  if (r != 0.0 && std::fabs(r) <= 1024.0 * ON_EPSILON) return std::nearbyint(y) / 128.0;
  return x;
}

int SpanCountForSweep(double sweep) {
  const double h = (0.5 + ON_SQRT_EPSILON) * ON_PI;
  if (sweep <= h) return 1;
  if (sweep <= 2.0 * h) return 2;
  return 4;
}

} // namespace

bool ON_ArcNurbForm(const ON_Arc& arc, int dim, ON_NurbsCurve& nurbs) {
  if (!arc.IsValid() || (dim != 2 && dim != 3)) return false;
  const double a0 = arc.m_angle[0];
  const double a1 = arc.m_angle[1];
  const double sweep = a1 - a0;
  const int spans = SpanCountForSweep(sweep);
  const int cv_count = 2 * spans + 1;
  const double delta = sweep / spans;
  const double c = std::cos(0.5 * delta);
  const ON_3dPoint center = arc.Center();
  if (!nurbs.Create(dim, true, 3, cv_count)) return false;
  for (int j = 0; j <= spans; ++j) {
    ON_3dPoint p = arc.PointAt(a0 + j * delta);
    if (j == 0)
      p = arc.StartPoint();
    else if (j == spans)
      p = arc.IsCircle() ? arc.StartPoint() : arc.EndPoint();
    nurbs.SetCV(2 * j, p);
  }
  for (int j = 0; j < spans; ++j) {
    const ON_3dPoint mid = arc.PointAt(a0 + (j + 0.5) * delta);
    ON_3dPoint e = center + (mid - center) / c;
    e.x = Defuzz(e.x);
    e.y = Defuzz(e.y);
    e.z = Defuzz(e.z);
    nurbs.SetCV(2 * j + 1, ON_4dPoint(c * e.x, c * e.y, c * e.z, c));
  }
  // Knots: a0 a0, each interior span boundary twice, a1 a1.
  int k = 0;
  nurbs.m_knot[k++] = a0;
  nurbs.m_knot[k++] = a0;
  for (int j = 1; j < spans; ++j) {
    nurbs.m_knot[k++] = a0 + j * delta;
    nurbs.m_knot[k++] = a0 + j * delta;
  }
  nurbs.m_knot[k++] = a1;
  nurbs.m_knot[k++] = a1;
  return true;
}

int ON_Arc::GetNurbForm(ON_NurbsCurve& nurbs_curve) const {
  return ON_ArcNurbForm(*this, 3, nurbs_curve) ? 2 : 0;
}

int ON_Circle::GetNurbForm(ON_NurbsCurve& nurbs_curve) const {
  if (!IsValid()) return 0;
  return ON_Arc(*this, 2.0 * ON_PI).GetNurbForm(nurbs_curve);
}

int ON_Ellipse::GetNurbForm(ON_NurbsCurve& nurbs_curve) const {
  if (!IsValid()) return 0;
  // The unit circle's form, stretched along the plane's axes; domain 0 to 2pi.
  ON_NurbsCurve unit;
  if (!ON_ArcNurbForm(ON_Arc(ON_Circle(ON_Plane(), 1.0), 2.0 * ON_PI), 3, unit)) return 0;
  nurbs_curve = unit;
  for (int i = 0; i < unit.CVCount(); ++i) {
    ON_4dPoint h;
    unit.GetCV(i, h);
    const double x = h.x / h.w;
    const double y = h.y / h.w;
    const ON_3dPoint p =
        plane.origin + (radius[0] * x) * plane.xaxis + (radius[1] * y) * plane.yaxis;
    nurbs_curve.SetCV(i, ON_4dPoint(h.w * p.x, h.w * p.y, h.w * p.z, h.w));
  }
  return 2;
}
