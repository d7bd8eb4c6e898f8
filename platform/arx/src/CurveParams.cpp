// Curve parameters of the entities the system only reads and of splines: start and end
// parameters, points and distances along the curve at a parameter, for rays, construction
// lines, ellipses, lightweight polylines and splines. Lengths of curved pieces come from
// Gauss-Legendre quadrature, accurate far beyond what a drawing needs.
#include <cmath>
#include <functional>

#include "EntityHelpers.h"
#include "arx/AcDbDrawnEntities.h"

namespace {

// Answers the curve-parameter queries for rays, construction lines, ellipses, lightweight
// polylines and splines: the parameter range, the point at a parameter, and the arc length from
// the start to a parameter. The bounded curves first fetch their start and end parameters and
// reject a parameter outside them by more than kParamSlack. Polylines and splines then clamp the
// parameter into the range before evaluating. The start and end points of these curves are found
// by evaluating at those end parameters. Ellipse and spline lengths integrate the curve's speed
// with Integrate, and splines are evaluated by SplinePoint.
const double kTwoPi = 6.283185307179586476925286766559;
// A parameter this far outside the range still counts as inside it (rounding of callers).
const double kParamSlack = 1e-10;

// The integral of f over [a, b]: five-point Gauss-Legendre on equal pieces.
double Integrate(const std::function<double(double)>& f, double a, double b, int pieces) {
  // The nodes lie on [-1, 1], symmetric about 0. Each node is mapped into a piece as mid +
  // (h/2)·node.
  static const double node[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                 0.9061798459386640};
  // These weights belong to the nodes above and sum to 2, the width of [-1, 1], so a constant f
  // integrates exactly to f·(b − a).
  static const double weight[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                   0.4786286704993665, 0.2369268850561891};
  // An empty interval returns 0 without calling f. When b < a, h is negative and the result
  // changes sign, so the integral keeps its orientation.
  if (b == a) return 0.0;
  // The pieces all have width h. For example, a = 0, b = π and pieces = 64 give h ≈ 0.0491.
  const double h = (b - a) / pieces;
  double sum = 0.0;
  for (int p = 0; p < pieces; ++p) {
    // mid is the centre of piece p. For example, p = 0 gives a + h/2.
    const double mid = a + (p + 0.5) * h;
    for (int k = 0; k < 5; ++k)
      sum += weight[k] * f(mid + 0.5 * h * node[k]);
  }
  // The rule of each piece is scaled by h/2, the ratio of the piece's width to the width 2 of [-1,
  // 1].
  return sum * 0.5 * h;
}

// Returns true when t lies in [start, end] widened by kParamSlack on both sides. A NaN t fails
// both comparisons and is rejected.
bool inRange(double t, double start, double end) {
  return t >= start - kParamSlack && t <= end + kParamSlack;
}

} // namespace

// ---- Ray ----------------------------------------------------------------------------------

Acad::ErrorStatus AcDbRay::getStartParam(double& param) const {
  // A ray starts at parameter 0, its base point, and has no end, so both end queries report
  // eNotApplicable.
  param = 0.0;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbRay::getEndParam(double&) const {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbRay::getStartPoint(AcGePoint3d& point) const {
  point = m_base;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbRay::getEndPoint(AcGePoint3d&) const {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbRay::getPointAtParam(double param, AcGePoint3d& point) const {
  // The negated comparison also catches NaN, so this rejects NaN, infinities and parameters below
  // zero by more than the slack. There is no upper bound.
  if (!(param >= -kParamSlack) || !std::isfinite(param)) return Acad::eInvalidInput;
  point = m_base + m_dir * param;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbRay::getDistAtParam(double param, double& dist) const {
  if (!(param >= -kParamSlack) || !std::isfinite(param)) return Acad::eInvalidInput;
  // The distance is the parameter itself, with no scaling by the length of m_dir.
  dist = param;
  return assertReadEnabled();
}

// ---- Construction line --------------------------------------------------------------------

Acad::ErrorStatus AcDbXline::getStartParam(double&) const {
  // A construction line is unbounded both ways, so every end query here is eNotApplicable and only
  // getPointAtParam yields a result.
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getEndParam(double&) const {
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getStartPoint(AcGePoint3d&) const {
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbXline::getEndPoint(AcGePoint3d&) const {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbXline::getPointAtParam(double param, AcGePoint3d& point) const {
  // Any finite parameter, negative ones included, maps to m_base + m_dir·param.
  if (!std::isfinite(param)) return Acad::eInvalidInput;
  point = m_base + m_dir * param;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbXline::getDistAtParam(double, double&) const {
  return Acad::eNotApplicable;
}

// ---- Ellipse ------------------------------------------------------------------------------

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const {
  // The start parameter is m_start converted by paramAtAngle.
  param = paramAtAngle(m_start);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const {
  const double start = paramAtAngle(m_start);
  param = paramAtAngle(m_end);
  // This keeps the end parameter strictly above the start. An end at or below the start, including
  // an equal one, is moved up by 2π. For example, start 5.0 and end 1.0 give an end of about
  // 7.283.
  if (param <= start) param += kTwoPi;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& point) const {
  double t = 0.0;
  getStartParam(t);
  return getPointAtParam(t, point);
}

Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& point) const {
  double t = 0.0;
  getEndParam(t);
  return getPointAtParam(t, point);
}

Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const {
  double start = 0.0, end = 0.0;
  getStartParam(start);
  getEndParam(end);
  // Parameters are not wrapped. A value below start is rejected even if it equals an accepted
  // value modulo 2π, unless it lies within the slack.
  if (!inRange(param, start, end)) return Acad::eInvalidInput;
  // This is the parametric ellipse: param 0 is the tip of m_major, and π/2 is the tip of
  // minorAxis(). Values inside the slack but outside the range are evaluated as they are.
  point = m_center + m_major * std::cos(param) + minorAxis() * std::sin(param);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbEllipse::getDistAtParam(double param, double& dist) const {
  double start = 0.0, end = 0.0;
  getStartParam(start);
  getEndParam(end);
  if (!inRange(param, start, end)) return Acad::eInvalidInput;
  const AcGeVector3d minor = minorAxis();
  // The length integrates the speed |−sin t·major + cos t·minor| from start to param over 64
  // pieces. When both axes are perpendicular and of length r, the speed is r, so a quarter turn
  // gives r·π/2.
  dist =
      Integrate([&](double t) { return (m_major * -std::sin(t) + minor * std::cos(t)).length(); },
                start, param, 64);
  return assertReadEnabled();
}

// ---- Lightweight polyline -----------------------------------------------------------------

Acad::ErrorStatus AcDbPolyline::getStartParam(double& param) const {
  // Parameters count vertices: parameter i is vertex i, and each segment spans one unit.
  param = 0.0;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbPolyline::getEndParam(double& param) const {
  const size_t n = m_vertices.size();
  // An empty polyline has no parameter range. Every polyline query except getStartParam passes
  // this error on.
  if (n == 0) return Acad::eDegenerateGeometry;
  // An open polyline of n vertices has n − 1 segments, and a closed one adds a segment back to
  // vertex 0. A single vertex gives end 0 even when closed.
  param = (m_closed && n > 1) ? double(n) : double(n - 1);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbPolyline::getStartPoint(AcGePoint3d& point) const {
  return getPointAtParam(0.0, point);
}

Acad::ErrorStatus AcDbPolyline::getEndPoint(AcGePoint3d& point) const {
  double end = 0.0;
  Acad::ErrorStatus es = getEndParam(end);
  if (es != Acad::eOk) return es;
  return getPointAtParam(end, point);
}

Acad::ErrorStatus AcDbPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  double end = 0.0;
  Acad::ErrorStatus es = getEndParam(end);
  if (es != Acad::eOk) return es;
  if (!inRange(param, 0.0, end)) return Acad::eInvalidInput;
  // The clamp comes after the slack test, so −1e-11 becomes 0 and the segment index below is never
  // negative.
  param = std::fmin(std::fmax(param, 0.0), end);
  unsigned int i = static_cast<unsigned int>(param);
  // No segment starts at the end parameter, so the last segment is used with fraction 1. For
  // example, three open vertices give end 2, then i = 1 and fraction 1, which yields vertex 2.
  // With end 0, i stays 0.
  if (double(i) >= end) i = end > 0.0 ? static_cast<unsigned int>(end) - 1 : 0;
  const double fraction = param - double(i);
  unsigned int next = 0;
  // When nextOf gives no following vertex, the answer is vertex i itself.
  if (!nextOf(i, next)) return getPointAt(i, point);
  AcGePoint3d a, b;
  getPointAt(i, a);
  getPointAt(next, b);
  // Straight segments interpolate linearly by the fraction. So do bulged segments whose ends
  // coincide, because they have no arc.
  if (m_vertices[i].bulge == 0.0 || a == b) {
    point = a + (b - a) * fraction;
    return assertReadEnabled();
  }
  AcGeCircArc3d arc;
  es = getArcSegAt(i, arc);
  if (es != Acad::eOk) return es;
  // On an arc, the fraction applies to the swept angle, so fraction 0.5 gives the arc's midpoint.
  point = arc.pointAt(arc.startAng() + (arc.endAng() - arc.startAng()) * fraction);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getDistAtParam(double param, double& dist) const {
  double end = 0.0;
  Acad::ErrorStatus es = getEndParam(end);
  if (es != Acad::eOk) return es;
  if (!inRange(param, 0.0, end)) return Acad::eInvalidInput;
  param = std::fmin(std::fmax(param, 0.0), end);
  dist = 0.0;
  // The loop adds whole segments and then part of the last one. For example, param 2.25 adds
  // segments 0 and 1 in full and a quarter of segment 2.
  for (unsigned int i = 0; double(i) < param; ++i) {
    const double part = std::fmin(param - double(i), 1.0);
    unsigned int next = 0;
    // The walk stops when nextOf reports no following vertex.
    if (!nextOf(i, next)) break;
    AcGePoint3d a, b;
    getPointAt(i, a);
    getPointAt(next, b);
    const double bulge = m_vertices[i].bulge;
    if (bulge == 0.0 || a == b) {
      dist += a.distanceTo(b) * part;
      continue;
    }
    // An arc of chord c and bulge b has the sweep 4 atan|b| and the radius c (1 + b^2) / 4|b|.
    const double sweep = 4.0 * std::atan(std::fabs(bulge));
    const double radius = a.distanceTo(b) * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    // A partial segment takes the same share of the arc length, matching the angle split in
    // getPointAtParam. For example, bulge 1 with chord 2 gives sweep π and radius 2·2/4 = 1, so
    // the length is π.
    dist += radius * sweep * part;
  }
  return assertReadEnabled();
}

// ---- Spline -------------------------------------------------------------------------------

namespace {

// The point of a NURBS curve at t by de Boor's algorithm on homogeneous points.
AcGePoint3d SplinePoint(int degree, const std::vector<AcGePoint3d>& points,
                        const std::vector<double>& knots, const std::vector<double>& weights,
                        double t) {
  // There are n control points, and setNurbsData ensures n + degree + 1 knots.
  const int n = static_cast<int>(points.size());
  // The span k with knots[k] <= t < knots[k + 1], within [degree, n - 1].
  int k = degree;
  // The span is found by linear search. A t at or past knots[n] stays in the last span, k = n − 1,
  // so the end parameter evaluates to the curve's end.
  while (k < n - 1 && t >= knots[static_cast<size_t>(k + 1)])
    ++k;
  // The table is fixed at 32 rows, so degree must be at most 31, which the callers check. Its
  // columns hold x·w, y·w, z·w and w.
  double h[32][4];
  // This loads the degree + 1 control points acting on span k, each multiplied by its weight, or
  // by 1 when there are no weights.
  for (int j = 0; j <= degree; ++j) {
    const size_t i = static_cast<size_t>(k - degree + j);
    const double w = weights.empty() ? 1.0 : weights[i];
    h[j][0] = points[i].x * w;
    h[j][1] = points[i].y * w;
    h[j][2] = points[i].z * w;
    h[j][3] = w;
  }
  // Each round blends neighbouring rows. Running j downward keeps h[j − 1] at its previous-round
  // value while h[j] is overwritten.
  for (int r = 1; r <= degree; ++r) {
    for (int j = degree; j >= r; --j) {
      const size_t i = static_cast<size_t>(k - degree + j);
      const double left = knots[i];
      const double right = knots[i + static_cast<size_t>(degree - r + 1)];
      // A zero-length knot interval, from repeated knots, gives a = 0 instead of a division by
      // zero.
      const double a = right > left ? (t - left) / (right - left) : 0.0;
      for (int c = 0; c < 4; ++c)
        h[j][c] = (1.0 - a) * h[j - 1][c] + a * h[j][c];
    }
  }
  // Returns from homogeneous coordinates by dividing by the blended weight.
  const double w = h[degree][3];
  return AcGePoint3d(h[degree][0] / w, h[degree][1] / w, h[degree][2] / w);
}

} // namespace

// Degree 0 marks a spline without data, which is the state setNurbsData leaves on rejection. The
// domain runs from knots[degree] to knots[n]. For example, degree 3 with 4 points and knots
// 0,0,0,0,1,1,1,1 gives [0, 1].
Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const {
  if (m_degree == 0) return Acad::eDegenerateGeometry;
  param = m_knots[static_cast<size_t>(m_degree)];
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const {
  if (m_degree == 0) return Acad::eDegenerateGeometry;
  param = m_knots[m_points.size()];
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& point) const {
  double t = 0.0;
  Acad::ErrorStatus es = getStartParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& point) const {
  double t = 0.0;
  Acad::ErrorStatus es = getEndParam(t);
  return es == Acad::eOk ? getPointAtParam(t, point) : es;
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& point) const {
  double start = 0.0, end = 0.0;
  Acad::ErrorStatus es = getStartParam(start);
  if (es == Acad::eOk) es = getEndParam(end);
  if (es != Acad::eOk) return es;
  // de Boor's table above holds degrees up to 31.
  if (!inRange(param, start, end) || m_degree > 31) return Acad::eInvalidInput;
  // The clamp after the slack test keeps SplinePoint inside the knot domain.
  param = std::fmin(std::fmax(param, start), end);
  point = SplinePoint(m_degree, m_points, m_knots, m_weights, param);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getDistAtParam(double param, double& dist) const {
  double start = 0.0, end = 0.0;
  Acad::ErrorStatus es = getStartParam(start);
  if (es == Acad::eOk) es = getEndParam(end);
  if (es != Acad::eOk) return es;
  if (!inRange(param, start, end) || m_degree > 31) return Acad::eInvalidInput;
  param = std::fmin(std::fmax(param, start), end);
  // The speed by a central difference, kept inside the domain.
  const double h = (end - start) * 1e-7;
  auto speed = [&](double t) {
    const double a = std::fmax(start, t - h), b = std::fmin(end, t + h);
    AcGePoint3d p = SplinePoint(m_degree, m_points, m_knots, m_weights, a);
    AcGePoint3d q = SplinePoint(m_degree, m_points, m_knots, m_weights, b);
    return p.distanceTo(q) / (b - a);
  };
  // Piece by piece between knots, where the curve is smooth.
  dist = 0.0;
  // The loop walks spans degree … n − 1 and integrates each up to param with 16 pieces, so no
  // piece crosses a knot, where the derivative may jump.
  for (size_t k = static_cast<size_t>(m_degree); k < m_points.size(); ++k) {
    const double a = m_knots[k], b = std::fmin(m_knots[k + 1], param);
    // Spans of zero length, or spans lying wholly past param, add nothing.
    if (b > a) dist += Integrate(speed, a, b, 16);
    // The loop stops at the span containing param.
    if (m_knots[k + 1] >= param) break;
  }
  return assertReadEnabled();
}
