// ON_NurbsCurve shape tests as the toolkit of May 2004 answers them (linear, arc, planar,
// polyline, closed, periodic) and the end-point edits.
#include <cmath>
#include <vector>

#include "opennurbs_arc.h"
#include "opennurbs_knot.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_plane.h"

namespace {

// The control points in Euclidean form; on the stack for curves of up to 16 of them, so that
// a shape test of a small curve allocates nothing.
class EuclideanCVs {
public:
  explicit EuclideanCVs(const ON_NurbsCurve& c) : m_points(m_local), m_count(c.m_cv_count) {
    if (m_count > kLocal) {
      m_heap.resize(m_count);
      m_points = m_heap.data();
    }
    for (int i = 0; i < m_count; ++i)
      c.GetCV(i, m_points[i]);
  }
  EuclideanCVs(const EuclideanCVs&) = delete;
  EuclideanCVs& operator=(const EuclideanCVs&) = delete;
  const ON_3dPoint& operator[](int i) const { return m_points[i]; }
  const ON_3dPoint& front() const { return m_points[0]; }
  const ON_3dPoint& back() const { return m_points[m_count - 1]; }
  const ON_3dPoint* begin() const { return m_points; }
  const ON_3dPoint* end() const { return m_points + m_count; }

private:
  static const int kLocal = 16;
  ON_3dPoint m_local[kLocal];
  std::vector<ON_3dPoint> m_heap;
  ON_3dPoint* m_points;
  int m_count;
};

// Distance from p to the infinite line through a and b (a != b).
double DistanceToLine(const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& p,
                      double* t = nullptr) {
  const ON_3dVector d = b - a;
  const double s = ((p - a) * d) / (d * d);
  if (t) *t = s;
  return p.DistanceTo(a + s * d);
}

} // namespace

bool ON_NurbsCurve::IsLinear(double tolerance) const {
  // The 2004 test: every control point on the line through the first and the last one. A
  // curve that doubles back along that line still counts as linear.
  if (tolerance <= 0.0) tolerance = ON_ZERO_TOLERANCE;
  if (!IsValid() || (m_dim != 2 && m_dim != 3)) return false;
  const EuclideanCVs p(*this);
  const ON_3dPoint& a = p.front();
  const ON_3dPoint& b = p.back();
  if (!(a.DistanceTo(b) > tolerance)) return false;
  for (int i = 1; i + 1 < m_cv_count; ++i)
    if (DistanceToLine(a, b, p[i]) > tolerance) return false;
  return true;
}

bool ON_NurbsCurve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  if (tolerance <= ON_ZERO_TOLERANCE) {
    // At the zero tolerance only exact conics qualify: rational, piecewise Bezier.
    const int degree = Degree();
    if ((m_dim != 2 && m_dim != 3) || degree < 2 || !m_is_rat || !IsValid()) return false;
    const int knot_count = KnotCount();
    if (knot_count % degree != 0) return false;
    for (int i = 0; i < knot_count; i += degree)
      for (int j = 1; j < degree; ++j)
        if (m_knot[i + j] != m_knot[i]) return false;
  }
  return ON_Curve::IsArc(plane, arc, tolerance);
}

bool ON_NurbsCurve::IsPlanar(ON_Plane* plane, double tolerance) const {
  if (tolerance <= 0.0) tolerance = ON_ZERO_TOLERANCE;
  if (!IsValid()) return false;
  if (m_dim == 2) {
    if (plane) *plane = ON_Plane();
    return true;
  }
  const EuclideanCVs p(*this);
  // Spread the frame over the points: the farthest point from the first, then the point
  // farthest from that line.
  int far1 = 0;
  for (int i = 1; i < m_cv_count; ++i)
    if (p[i].DistanceTo(p[0]) > p[far1].DistanceTo(p[0])) far1 = i;
  ON_Plane result;
  result.origin = p[0];
  if (p[far1].DistanceTo(p[0]) <= tolerance) {
    result.UpdateEquation();
    if (plane) *plane = result;
    return true;
  }
  int far2 = 0;
  double far2_distance = 0.0;
  for (int i = 0; i < m_cv_count; ++i) {
    const double d = DistanceToLine(p[0], p[far1], p[i]);
    if (d > far2_distance) {
      far2 = i;
      far2_distance = d;
    }
  }
  ON_3dVector x = p[far1] - p[0];
  x.Unitize();
  ON_3dVector z;
  if (far2_distance <= tolerance) {
    // Collinear points: any plane through the line.
    z.PerpendicularTo(x);
  } else {
    z = ON_CrossProduct(x, p[far2] - p[0]);
  }
  if (!z.Unitize()) return false;
  for (int i = 0; i < m_cv_count; ++i)
    if (std::fabs((p[i] - p[0]) * z) > tolerance) return false;
  result.xaxis = x;
  result.zaxis = z;
  result.yaxis = ON_CrossProduct(z, x);
  result.yaxis.Unitize();
  result.UpdateEquation();
  if (plane) *plane = result;
  return true;
}

int ON_NurbsCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pline_points,
                              ON_SimpleArray<double>* pline_t) const {
  if (pline_points) pline_points->SetCount(0);
  if (pline_t) pline_t->SetCount(0);
  if ((m_dim != 2 && m_dim != 3) || !IsValid()) return 0;
  const EuclideanCVs p(*this);
  std::vector<ON_3dPoint> points;
  std::vector<double> params;
  if (m_order == 2) {
    points.assign(p.begin(), p.end());
    params.assign(m_knot, m_knot + m_cv_count);
  } else {
    const int degree = Degree();
    const double abs_tol = 2.3283064365386962890625e-10;
    for (int i = 0; i + degree < m_cv_count; ++i) {
      const double k0 = m_knot[i + degree - 1];
      const double k1 = m_knot[i + degree];
      if (!(k0 < k1)) continue;
      // A Bezier span: both end knots of full multiplicity.
      for (int j = 0; j < degree; ++j)
        if (m_knot[i + j] != k0 || m_knot[i + degree + j] != k1) return 0;
      const ON_3dPoint& a = p[i];
      const ON_3dPoint& b = p[i + degree];
      if (a == b) return 0;
      for (int j = 1; j < degree; ++j) {
        double t = 0.0;
        DistanceToLine(a, b, p[i + j], &t);
        if (std::fabs(t * degree - j) > 0.01) return 0;
        const ON_3dPoint q = a + t * (b - a);
        for (int m = 0; m < 3; ++m) {
          const double size =
              std::fabs(q[m]) > std::fabs(p[i + j][m]) ? std::fabs(q[m]) : std::fabs(p[i + j][m]);
          if (std::fabs(q[m] - p[i + j][m]) > 1.0e-5 * size + abs_tol) return 0;
        }
      }
      if (points.empty()) {
        points.push_back(a);
        params.push_back(k0);
      }
      points.push_back(b);
      params.push_back(k1);
    }
  }
  const int count = (int)points.size();
  if (count < 2) return 0;
  if (count >= 4 && IsClosed()) points.back() = points.front();
  if (pline_points) pline_points->Append(count, points.data());
  if (pline_t) pline_t->Append(count, params.data());
  return count;
}

bool ON_NurbsCurve::IsClosed() const {
  if (m_dim < 1 || m_cv_count < 4 || !IsValid()) return false;
  return IsPeriodic() || ON_Curve::IsClosed();
}

bool ON_NurbsCurve::IsPeriodic() const {
  if (!IsValid() || !ON_IsKnotVectorPeriodic(m_order, m_cv_count, m_knot)) return false;
  // The first degree control points repeat at the end.
  const int degree = Degree();
  for (int i = 0; i < degree; ++i)
    if (!ON_PointsAreCoincident(CVSize(), CV(i), CV(m_cv_count - degree + i))) return false;
  return true;
}

bool ON_NurbsCurve::SetStartPoint(ON_3dPoint start_point) {
  if (!IsValid() || !IsClamped(0)) return false;
  const double w = Weight(0);
  return SetCV(0, ON_4dPoint(w * start_point.x, w * start_point.y, w * start_point.z, w));
}

bool ON_NurbsCurve::SetEndPoint(ON_3dPoint end_point) {
  if (!IsValid() || !IsClamped(1)) return false;
  const int last = m_cv_count - 1;
  const double w = Weight(last);
  return SetCV(last, ON_4dPoint(w * end_point.x, w * end_point.y, w * end_point.z, w));
}
