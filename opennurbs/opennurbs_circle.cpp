// ON_Circle: construction and evaluation (the NURBS form lives with the curve classes).
#include "opennurbs_arc.h"
#include "opennurbs_circle.h"
#include "opennurbs_ellipse.h"

#include <cmath>

// Only the radius is set here; the plane keeps whatever ON_Plane's default constructor gives it.
ON_Circle::ON_Circle() : radius(1.0) {}

// The Create result is dropped, so bad input leaves a circle that IsValid rejects.
ON_Circle::ON_Circle(const ON_Plane& p, double r) {
  Create(p, r);
}

ON_Circle::ON_Circle(const ON_3dPoint& center, double r) {
  Create(center, r);
}

ON_Circle::ON_Circle(const ON_Plane& p, const ON_3dPoint& center, double r) {
  Create(p, center, r);
}

ON_Circle::ON_Circle(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  Create(P, Q, R);
}

bool ON_Circle::Create(const ON_Plane& p, double r) {
  plane = p;
  radius = r;
  return IsValid();
}

// The plane keeps its default axes and is only moved so that its origin sits on center.
bool ON_Circle::Create(const ON_3dPoint& center, double r) {
  ON_Plane p;
  p.SetOrigin(center);
  return Create(p, r);
}

// The axes of p are kept and only its origin is moved, so the circle lies parallel to p.
bool ON_Circle::Create(const ON_Plane& p, const ON_3dPoint& center, double r) {
  ON_Plane q = p;
  q.SetOrigin(center);
  return Create(q, r);
}

bool ON_Circle::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  // Centre = intersection of the perpendicular bisectors in the plane of the points.
  const ON_3dVector a = Q - P;
  const ON_3dVector b = R - P;
  const ON_3dVector n = ON_CrossProduct(a, b);
  const double nn = n * n;
  // The radius is zeroed before the test, so collinear or coincident points (nn of 0) leave a
  // circle that IsValid rejects. Writing the test as !(nn > 0) also catches NaN.
  radius = 0.0;
  if (!(nn > 0.0)) return false;
  // Worked example: P=(1,0,0), Q=(0,1,0), R=(-1,0,0) give a=(-1,1,0), b=(-2,0,0), n=(0,0,2) and
  // nn=4. Then (n×a)·4 = (-8,-8,0) and (b×n)·2 = (0,8,0), and their sum times 0.5/4 is (-1,0,0).
  // So C is the origin and the radius is 1.
  const ON_3dVector to_center =
      (ON_CrossProduct(n, a) * (b * b) + ON_CrossProduct(b, n) * (a * a)) * (0.5 / nn);
  const ON_3dPoint C = P + to_center;
  // The x axis points from the centre to P, so parameter 0 is at P.
  ON_3dVector x = P - C;
  radius = x.Length();
  x.Unitize();
  ON_3dVector z = n;
  z.Unitize();
  plane.origin = C;
  plane.xaxis = x;
  plane.zaxis = z;
  // The y axis is z×x, which completes a right-handed frame; the points then run counter-clockwise
  // about n in the order P, Q, R.
  plane.yaxis = ON_CrossProduct(z, x);
  plane.yaxis.Unitize();
  plane.UpdateEquation();
  return IsValid();
}

bool ON_Circle::IsValid() const {
  return ON_IsValid(radius) && radius > 0.0 && plane.IsValid();
}

bool ON_Circle::IsInPlane(const ON_Plane& p, double tolerance) const {
  // The centre must lie within tolerance of p. The tilt is then measured as (1-|cos angle between
  // normals|)·radius, so either orientation of p's normal is accepted.
  if (std::fabs(p.DistanceTo(Center())) > tolerance) return false;
  const double d = std::fabs(plane.zaxis * p.zaxis);
  return std::fabs(1.0 - d) * radius <= tolerance;
}

double ON_Circle::Circumference() const {
  return std::fabs(2.0 * ON_PI * radius);
}

ON_BoundingBox ON_Circle::BoundingBox() const {
  ON_BoundingBox box;
  for (int i = 0; i < 3; i++) {
    // The half-extent along world axis i is radius·sqrt(1-zaxis[i]²). For a circle in the XY plane
    // this gives r on x and y and 0 on z.
    const double r = radius * std::sqrt(std::fabs(1.0 - plane.zaxis[i] * plane.zaxis[i]));
    box.m_min[i] = plane.origin[i] - r;
    box.m_max[i] = plane.origin[i] + r;
  }
  return box;
}

ON_3dPoint ON_Circle::PointAt(double t) const {
  return plane.PointAt(std::cos(t) * radius, std::sin(t) * radius);
}

ON_3dVector ON_Circle::DerivativeAt(int d, double t) const {
  double r0 = radius, r1 = radius;
  // Derivatives of cos and sin repeat every four orders, so only |d| mod 4 matters; a negative d
  // is treated as |d|.
  switch (std::abs(d) % 4) {
  case 0:
    r0 *= std::cos(t);
    r1 *= std::sin(t);
    break;
  case 1:
    r0 *= -std::sin(t);
    r1 *= std::cos(t);
    break;
  case 2:
    r0 *= -std::cos(t);
    r1 *= -std::sin(t);
    break;
  default:
    r0 *= std::sin(t);
    r1 *= -std::cos(t);
    break;
  }
  return r0 * plane.xaxis + r1 * plane.yaxis;
}

ON_3dVector ON_Circle::TangentAt(double t) const {
  ON_3dVector T = DerivativeAt(1, t);
  T.Unitize();
  return T;
}

bool ON_Circle::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  double u = 0.0, v = 0.0;
  // The plane projection gives in-plane coordinates u and v. atan2 turns them into an angle in
  // (-π, π], which is shifted into [0, 2π); for example, u=0, v=-1 gives -π/2, which becomes 3π/2.
  // The method always returns true.
  plane.ClosestPointTo(point, &u, &v);
  if (u == 0.0 && v == 0.0) {
    if (t) *t = 0.0; // every point is closest; take the start
    return true;
  }
  double a = std::atan2(v, u);
  if (a < 0.0) a += 2.0 * ON_PI;
  if (t) *t = a;
  return true;
}

ON_3dPoint ON_Circle::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  ClosestPointTo(point, &t);
  return PointAt(t);
}

bool ON_Circle::Transform(const ON_Xform& xform) {
  // Only similarities keep a circle a circle; the radius scales with the x axis image.
  const ON_3dPoint C = xform * plane.origin;
  // X and Y are the images of the points one radius out along each axis. When they cannot form a
  // frame, the circle is left unchanged and false is returned.
  const ON_3dVector X = xform * ON_3dPoint(plane.origin + radius * plane.xaxis) - C;
  const ON_3dVector Y = xform * ON_3dPoint(plane.origin + radius * plane.yaxis) - C;
  const double r = X.Length();
  ON_Plane p;
  if (!p.CreateFromFrame(C, X, Y)) return false;
  plane = p;
  radius = r;
  return IsValid();
}

bool ON_Circle::Rotate(double angle, const ON_3dVector& axis, const ON_3dPoint& center) {
  ON_Xform r;
  r.Rotation(angle, axis, center);
  return Transform(r);
}

bool ON_Circle::Translate(const ON_3dVector& delta) {
  // Translation moves only the origin; the radius and axes are untouched.
  plane.SetOrigin(plane.origin + delta);
  return true;
}

bool ON_Circle::Reverse() {
  // Flipping y and z keeps the frame right-handed and keeps the x axis. So PointAt(0) stays put,
  // while the new PointAt(t) equals the old PointAt(-t).
  plane.yaxis = -plane.yaxis;
  plane.zaxis = -plane.zaxis;
  plane.UpdateEquation();
  return true;
}

// ---------------------------------------------------------------- ON_Arc

ON_Arc::ON_Arc() : m_angle(0.0, 2.0 * ON_PI) {}

ON_Arc::ON_Arc(const ON_Circle& c, double a) {
  Create(c, a);
}

ON_Arc::ON_Arc(const ON_Circle& c, ON_Interval a) {
  Create(c, a);
}

ON_Arc::ON_Arc(const ON_Plane& p, double r, double a) {
  Create(p, r, a);
}

ON_Arc::ON_Arc(const ON_3dPoint& center, double r, double a) {
  Create(center, r, a);
}

ON_Arc::ON_Arc(const ON_Plane& p, const ON_3dPoint& center, double r, double a) {
  Create(p, center, r, a);
}

ON_Arc::ON_Arc(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  Create(P, Q, R);
}

ON_Arc& ON_Arc::operator=(const ON_Circle& c) {
  // Assigning a circle gives a full-turn arc that starts at the circle's x axis.
  ON_Circle::operator=(c);
  m_angle.Set(0.0, 2.0 * ON_PI);
  return *this;
}

bool ON_Arc::Create(const ON_Circle& c, double a) {
  return Create(c, ON_Interval(0.0, a));
}

// The interval is taken as given; only IsValid judges it.
bool ON_Arc::Create(const ON_Circle& c, ON_Interval a) {
  ON_Circle::operator=(c);
  m_angle = a;
  return IsValid();
}

bool ON_Arc::Create(const ON_Plane& p, double r, double a) {
  return Create(ON_Circle(p, r), a);
}

bool ON_Arc::Create(const ON_3dPoint& center, double r, double a) {
  return Create(ON_Circle(center, r), a);
}

bool ON_Arc::Create(const ON_Plane& p, const ON_3dPoint& center, double r, double a) {
  return Create(ON_Circle(p, center, r), a);
}

bool ON_Arc::Create(const ON_3dPoint& P, const ON_3dPoint& Q, const ON_3dPoint& R) {
  // Circle through the three points starts at P; the arc ends at R.
  ON_Circle c;
  // On failure the arc takes c's zero radius and a zero-length interval, so it is invalid.
  if (!c.Create(P, Q, R)) {
    m_angle.Set(0.0, 0.0);
    ON_Circle::operator=(c);
    return false;
  }
  double t_end = 0.0;
  // R's angle is measured from P on the new circle. A t_end of 0 means R sits at P, and that case
  // becomes a full turn.
  c.ClosestPointTo(R, &t_end);
  return Create(c, ON_Interval(0.0, t_end > 0.0 ? t_end : 2.0 * ON_PI));
}

bool ON_Arc::IsValid() const {
  // The sweep must be positive beyond ON_ZERO_TOLERANCE and at most one turn plus that tolerance.
  const double a = AngleRadians();
  return ON_Circle::IsValid() && m_angle.IsValid() && a > ON_ZERO_TOLERANCE &&
         a <= 2.0 * ON_PI + ON_ZERO_TOLERANCE;
}

bool ON_Arc::IsCircle() const {
  return std::fabs(std::fabs(AngleRadians()) - 2.0 * ON_PI) <= ON_ZERO_TOLERANCE;
}

ON_Interval ON_Arc::DomainDegrees() const {
  return ON_Interval(m_angle[0] * ON_RADIANS_TO_DEGREES, m_angle[1] * ON_RADIANS_TO_DEGREES);
}

bool ON_Arc::SetAngleRadians(double a) {
  // For a negative a the interval first becomes [a0+a, a0], for example [-π/2, 0] for a=-π/2 and
  // a0=0, and then arc and plane are reversed together. The return value only reports whether |a|
  // fits in one turn; the change is made either way.
  if (a < 0.0) {
    const double a0 = m_angle[0];
    m_angle.Set(a0 + a, a0);
    Reverse();
  } else
    m_angle.Set(m_angle[0], m_angle[0] + a);
  return std::fabs(a) <= 2.0 * ON_PI;
}

bool ON_Arc::SetAngleIntervalRadians(ON_Interval a) {
  // Only increasing intervals shorter than 2π(1+ON_SQRT_EPSILON) are stored. Otherwise the old
  // interval is kept and false is returned.
  const bool rc = a.IsIncreasing() && a.Length() < (1.0 + ON_SQRT_EPSILON) * 2.0 * ON_PI;
  if (rc) m_angle = a;
  return rc;
}

bool ON_Arc::SetAngleDegrees(double a) {
  return SetAngleRadians(a * ON_DEGREES_TO_RADIANS);
}

ON_BoundingBox ON_Arc::BoundingBox() const {
  if (IsCircle()) return ON_Circle::BoundingBox();
  ON_BoundingBox box;
  box.Set(StartPoint(), false);
  box.Set(EndPoint(), true);
  // Extremes in each world direction occur where the tangent is perpendicular to it.
  for (int i = 0; i < 3; i++) {
    const double a = plane.xaxis[i], b = plane.yaxis[i];
    // An axis along the plane normal has a constant coordinate, so it has no interior extreme.
    if (a == 0.0 && b == 0.0) continue;
    // Coordinate i is origin[i] + r(a cos t + b sin t), which is stationary where tan t = b/a,
    // that is at t0 + kπ. With k from -4 to 4, any interval within four turns of t0 is covered;
    // a=1, b=0 gives t = 0, π and so on. The ends are excluded because they are already in the
    // box.
    const double t0 = std::atan2(b, a);
    for (int k = -4; k <= 4; k++) {
      const double t = t0 + k * ON_PI;
      if (t > m_angle[0] && t < m_angle[1]) box.Set(PointAt(t), true);
    }
  }
  return box;
}

bool ON_Arc::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  double a = 0.0;
  // The circle's angle lies in [0, 2π); it is then wrapped into the one turn that starts at
  // m_angle[0].
  ON_Circle::ClosestPointTo(point, &a);
  // bring a into [m_angle[0], m_angle[0] + 2pi)
  while (a < m_angle[0])
    a += 2.0 * ON_PI;
  while (a >= m_angle[0] + 2.0 * ON_PI)
    a -= 2.0 * ON_PI;
  // For example, with an interval of [0, π/2] and a point at angle π, the point is beyond the arc,
  // so the nearer end point wins.
  if (a > m_angle[1]) {
    // outside the arc: the nearer end
    const double d0 = point.DistanceTo(StartPoint());
    const double d1 = point.DistanceTo(EndPoint());
    a = (d0 <= d1) ? m_angle[0] : m_angle[1];
  }
  if (t) *t = a;
  return true;
}

ON_3dPoint ON_Arc::ClosestPointTo(const ON_3dPoint& point) const {
  double t = m_angle[0];
  ClosestPointTo(point, &t);
  return PointAt(t);
}

bool ON_Arc::Reverse() {
  // The interval and the plane are reversed together, so the same points are traced in the
  // opposite direction.
  m_angle.Reverse();
  ON_Circle::Reverse();
  return true;
}

bool ON_Arc::Transform(const ON_Xform& xform) {
  // The angle interval is kept and read in the transformed frame.
  return ON_Circle::Transform(xform);
}

// ---------------------------------------------------------------- ON_Ellipse

ON_Ellipse::ON_Ellipse() {
  // The plane takes its default construction; both radii start at 1.
  radius[0] = radius[1] = 1.0;
}

ON_Ellipse::ON_Ellipse(const ON_Plane& p, double r0, double r1) {
  Create(p, r0, r1);
}

ON_Ellipse::ON_Ellipse(const ON_Circle& c) {
  Create(c);
}

ON_Ellipse& ON_Ellipse::operator=(const ON_Circle& c) {
  Create(c);
  return *this;
}

bool ON_Ellipse::Create(const ON_Plane& p, double r0, double r1) {
  // The values are stored before any check, so invalid input stays in the ellipse and IsValid
  // reports it.
  plane = p;
  radius[0] = r0;
  radius[1] = r1;
  return IsValid();
}

bool ON_Ellipse::Create(const ON_Circle& c) {
  return Create(c.plane, c.radius, c.radius);
}

bool ON_Ellipse::IsValid() const {
  // Unlike a circle, each radius must exceed ON_ZERO_TOLERANCE, not merely 0.
  return plane.IsValid() && ON_IsValid(radius[0]) && ON_IsValid(radius[1]) &&
         radius[0] > ON_ZERO_TOLERANCE && radius[1] > ON_ZERO_TOLERANCE;
}

bool ON_Ellipse::IsCircle() const {
  return IsValid() && std::fabs(radius[0] - radius[1]) <= ON_ZERO_TOLERANCE;
}

ON_3dPoint ON_Ellipse::PointAt(double t) const {
  return plane.PointAt(std::cos(t) * radius[0], std::sin(t) * radius[1]);
}

ON_3dVector ON_Ellipse::DerivativeAt(int d, double t) const {
  // This follows the circle's four-cycle, with each axis term scaled by its own radius.
  double c = std::cos(t), s = std::sin(t);
  double r0 = radius[0], r1 = radius[1];
  switch (std::abs(d) % 4) {
  case 0:
    r0 *= c;
    r1 *= s;
    break;
  case 1:
    r0 *= -s;
    r1 *= c;
    break;
  case 2:
    r0 *= -c;
    r1 *= -s;
    break;
  default:
    r0 *= s;
    r1 *= -c;
    break;
  }
  return r0 * plane.xaxis + r1 * plane.yaxis;
}

bool ON_Ellipse::Transform(const ON_Xform& xform) {
  const ON_3dPoint C = xform * plane.origin;
  const ON_3dVector X = xform * ON_3dPoint(plane.origin + radius[0] * plane.xaxis) - C;
  const ON_3dVector Y = xform * ON_3dPoint(plane.origin + radius[1] * plane.yaxis) - C;
  ON_Plane p;
  if (!p.CreateFromFrame(C, X, Y)) return false;
  plane = p;
  // Each radius becomes the length of its axis image. For example, scaling x by 2 maps an XY
  // ellipse of radii 1 and 1 to radii 2 and 1.
  radius[0] = X.Length();
  radius[1] = Y.Length();
  return IsValid();
}
