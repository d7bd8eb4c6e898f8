// Point, vector and interval math, the bounding box, the line and the polyline.
#include <cmath>

#include "opennurbs_bounding_box.h"
#include "opennurbs_line.h"
#include "opennurbs_polyline.h"
#include "opennurbs_xform.h"

const ON_3dPoint ON_origin(0.0, 0.0, 0.0);
const ON_3dVector ON_xaxis(1.0, 0.0, 0.0);
const ON_3dVector ON_yaxis(0.0, 1.0, 0.0);
const ON_3dVector ON_zaxis(0.0, 0.0, 1.0);
const ON_3dPoint ON_UNSET_POINT(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
const ON_3dVector ON_UNSET_VECTOR(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
// ON_EmptyInterval holds the same pair of values that ON_Interval::Destroy writes, so
// IsEmptyInterval is true for it.
const ON_Interval ON_EmptyInterval(ON_UNSET_VALUE, ON_UNSET_VALUE);

// ---------------------------------------------------------------- lengths and products

double ON_Length3d(double x, double y, double z) {
  // Divide by the largest magnitude first so that squaring neither overflows nor underflows.
  x = std::fabs(x);
  y = std::fabs(y);
  z = std::fabs(z);
  double big = x, a = y, b = z;
  // x stays as big only when it is strictly larger than both y and z. Ties go to y first, then to
  // z. Which coordinate wins a tie does not change the result.
  if (y >= x && y >= z) {
    big = y;
    a = x;
    b = z;
  } else if (z >= x && z >= y) {
    big = z;
    a = y;
    b = x;
  }
  // Example (3,4,0): big=4, a=0.75, b=0, and the result is 4*sqrt(1.5625)=5. When big is not above
  // ON_DBL_MIN, no division is done and the other two coordinates are not added. The result is big
  // itself if it is positive and finite, otherwise 0.
  if (big > ON_DBL_MIN) {
    a /= big;
    b /= big;
    return big * std::sqrt(1.0 + a * a + b * b);
  }
  return (big > 0.0 && ON_IS_FINITE(big)) ? big : 0.0;
}

double ON_Length2d(double x, double y) {
  // The 2-D length reuses the 3-D routine with z = 0, so it gets the same scaling by the largest
  // magnitude.
  return ON_Length3d(x, y, 0.0);
}

ON_3dVector ON_CrossProduct(const ON_3dVector& a, const ON_3dVector& b) {
  // Right-hand rule: ON_CrossProduct(ON_xaxis, ON_yaxis) gives ON_zaxis.
  return ON_3dVector(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}

double ON_CrossProduct(const ON_2dVector& a, const ON_2dVector& b) {
  // Positive when b turns counter-clockwise from a. For example, (1,0) and (0,1) give 1.
  return a.x * b.y - b.x * a.y;
}

double ON_DotProduct(const ON_3dVector& a, const ON_3dVector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double ON_DotProduct(const ON_2dVector& a, const ON_2dVector& b) {
  return a.x * b.x + a.y * b.y;
}

int ON_ComparePoint(int dim, bool is_rat, const double* a, const double* b) {
  // For rational points the weight sits at index dim. A zero weight is treated as 1, so those
  // coordinates are compared undivided.
  const double wa = (is_rat && a[dim] != 0.0) ? 1.0 / a[dim] : 1.0;
  const double wb = (is_rat && b[dim] != 0.0) ? 1.0 / b[dim] : 1.0;
  // Coordinates are compared in order, and the first one that differs decides the result.
  for (int i = 0; i < dim; i++) {
    const double x = wa * a[i];
    const double y = wb * b[i];
    if (x < y) return -1;
    if (x > y) return 1;
  }
  // When the divided coordinates are equal, the raw weights decide. For dim 2, (2,4,w=2) sorts
  // after (1,2,w=1) although both project to (1,2).
  if (is_rat) {
    if (a[dim] < b[dim]) return -1;
    if (a[dim] > b[dim]) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- ON_Interval

double ON_Interval::ParameterAt(double s) const {
  // Linear map from [0,1]: s=0.25 on [10,20] gives 12.5. Values of s outside [0,1] extrapolate,
  // and an s that fails ON_IsValid yields ON_UNSET_VALUE.
  return ON_IsValid(s) ? ((1.0 - s) * m_t[0] + s * m_t[1]) : ON_UNSET_VALUE;
}

double ON_Interval::NormalizedParameterAt(double t) const {
  if (!ON_IsValid(t)) return ON_UNSET_VALUE;
  // This is the inverse of ParameterAt: 12.5 on [10,20] gives 0.25. The end value returns exactly
  // 1.0 instead of a rounded quotient.
  if (t == m_t[1]) return 1.0;
  const double d = m_t[1] - m_t[0];
  return d != 0.0 ? (t - m_t[0]) / d : m_t[0];
}

bool ON_Interval::Includes(double t, bool bTestOpenInterval) const {
  if (!ON_IsValid(t) || !IsValid()) return false;
  // Min and Max are used, so a decreasing interval such as [5,2] still includes 3.
  const double lo = Min(), hi = Max();
  return bTestOpenInterval ? (lo < t && t < hi) : (lo <= t && t <= hi);
}

bool ON_Interval::MakeIncreasing() {
  // A singleton or invalid interval is left as it is, and the method returns false.
  if (IsDecreasing()) Swap();
  return IsIncreasing();
}

void ON_Interval::Swap() {
  const double t = m_t[0];
  m_t[0] = m_t[1];
  m_t[1] = t;
}

void ON_Interval::Reverse() {
  // Both ends are negated and swapped, so [1,3] becomes [-3,-1] and the direction is kept. The
  // empty interval is skipped so its unset values are never negated.
  if (IsEmptyInterval()) return;
  const double t = m_t[0];
  m_t[0] = -m_t[1];
  m_t[1] = -t;
}

// ---------------------------------------------------------------- points and vectors

double ON_2dPoint::DistanceTo(const ON_2dPoint& p) const {
  return ON_Length2d(p.x - x, p.y - y);
}

double ON_2dVector::Length() const {
  return ON_Length2d(x, y);
}

bool ON_2dVector::Unitize() {
  // This goes through ON_3dVector::Unitize with z = 0 to reuse its handling of tiny lengths. On
  // failure, x and y are left at zero.
  ON_3dVector v(x, y, 0.0);
  const bool rc = v.Unitize();
  x = v.x;
  y = v.y;
  return rc;
}

double ON_3dPoint::DistanceTo(const ON_3dPoint& p) const {
  return ON_Length3d(p.x - x, p.y - y, p.z - z);
}

double ON_3dPoint::MaximumCoordinate() const {
  double m = std::fabs(x);
  if (std::fabs(y) > m) m = std::fabs(y);
  if (std::fabs(z) > m) m = std::fabs(z);
  return m;
}

void ON_3dPoint::Transform(const ON_Xform& xform) {
  *this = xform * *this;
}

double ON_3fPoint::DistanceTo(const ON_3fPoint& p) const {
  // Each coordinate is widened to double before subtracting, so the difference is not rounded to
  // float.
  return ON_Length3d((double)p.x - x, (double)p.y - y, (double)p.z - z);
}

double ON_3fVector::Length() const {
  return ON_Length3d(x, y, z);
}

bool ON_3fVector::Unitize() {
  ON_3dVector v(x, y, z);
  const bool rc = v.Unitize();
  x = (float)v.x;
  y = (float)v.y;
  z = (float)v.z;
  return rc;
}

double ON_3dVector::Length() const {
  return ON_Length3d(x, y, z);
}

double ON_3dVector::MaximumCoordinate() const {
  return ON_3dPoint(x, y, z).MaximumCoordinate();
}

bool ON_3dVector::IsUnitVector() const {
  // Lengths within ON_SQRT_EPSILON of 1 are accepted. A vector that fails IsValid is never a unit
  // vector.
  return IsValid() && std::fabs(Length() - 1.0) <= ON_SQRT_EPSILON;
}

void ON_3dVector::Transform(const ON_Xform& xform) {
  *this = xform * *this;
}

bool ON_3dVector::Unitize() {
  double d = Length();
  // A length rejected by ON_IS_FINITE skips straight to Zero() and a false return.
  if (ON_IS_FINITE(d)) {
    if (d > ON_DBL_MIN) {
      x /= d;
      y /= d;
      z /= d;
      return true;
    }
    // For lengths between 0 and ON_DBL_MIN, the components are first multiplied by a large
    // constant and the scaled copy is unitized. If the copy's length still fails the checks,
    // control falls through to Zero().
    if (d > 0.0) {
      // Denormal lengths: scale up before dividing.
      const double big = 8.9884656743115795386465259539451e+307;
      const ON_3dVector t(x * big, y * big, z * big);
      d = t.Length();
      if (ON_IS_FINITE(d) && d > ON_DBL_MIN) {
        x = t.x / d;
        y = t.y / d;
        z = t.z / d;
        return true;
      }
    }
  }
  // Every failure path ends here, so a false return always leaves the vector at (0,0,0).
  Zero();
  return false;
}

bool ON_3dVector::PerpendicularTo(const ON_3dVector& v) {
  // Pick the two coordinates of v with the largest magnitudes (i the largest, j the next);
  // the result swaps them with one sign change and zeroes the third coordinate k.
  const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
  int i, j, k;
  if (ay > ax) {
    if (az > ay)
      i = 2, j = 1, k = 0;
    else if (az >= ax)
      i = 1, j = 2, k = 0;
    else
      i = 1, j = 0, k = 2;
  } else if (az > ax)
    i = 2, j = 0, k = 1;
  else if (az > ay)
    i = 0, j = 2, k = 1;
  else
    i = 0, j = 1, k = 2;
  // Example v=(1,2,3): i=2, j=1, k=0, giving (0,3,-2), whose dot product with v is 0. The result's
  // length is that of the two largest components, not 1.
  const double a = v[i];
  const double b = -v[j];
  (*this)[i] = b;
  (*this)[j] = a;
  (*this)[k] = 0.0;
  // a holds the largest magnitude, so it is zero only when v is the zero vector.
  return a != 0.0;
}

bool ON_3dVector::PerpendicularTo(const ON_3dPoint& P0, const ON_3dPoint& P1,
                                  const ON_3dPoint& P2) {
  // Three candidate normals, one per corner; keep the one most perpendicular to all edges.
  Zero();
  // Each edge lies opposite the corner of the same index, so V0 is opposite P0. N[i] is the cross
  // product of the two edges that meet at corner i.
  const ON_3dVector V0 = P2 - P1;
  const ON_3dVector V1 = P0 - P2;
  const ON_3dVector V2 = P1 - P0;
  ON_3dVector N[3] = {ON_CrossProduct(V1, V2), ON_CrossProduct(V2, V0), ON_CrossProduct(V0, V1)};
  // Any zero cross product, from coincident or collinear corners, fails here and leaves this at
  // (0,0,0) from the Zero() call above.
  for (ON_3dVector& n : N)
    if (!n.Unitize()) return false;
  // All three normals unitized, so no edge has zero length and these reciprocals are finite.
  const double s0 = 1.0 / V0.Length();
  const double s1 = 1.0 / V1.Length();
  const double s2 = 1.0 / V2.Length();
  double e[3];
  // e[i] sums the absolute cosines between N[i] and each edge. An exact normal scores 0, and the
  // candidates differ only through rounding.
  for (int i = 0; i < 3; i++)
    e[i] = s0 * std::fabs(ON_DotProduct(N[i], V0)) + s1 * std::fabs(ON_DotProduct(N[i], V1)) +
           s2 * std::fabs(ON_DotProduct(N[i], V2));
  // The smallest score is chosen, and ties go to the lower index.
  if (e[0] <= e[1])
    *this = (e[0] <= e[2]) ? N[0] : N[2];
  else
    *this = (e[1] <= e[2]) ? N[1] : N[2];
  return true;
}

int ON_3dVector::IsParallelTo(const ON_3dVector& v, double angle_tolerance) const {
  const double ll = Length() * v.Length();
  // ll > 0 is false for a zero vector and for NaN, so both cases return 0.
  if (!(ll > 0.0)) return 0;
  const double cos_angle = (x * v.x + y * v.y + z * v.z) / ll;
  const double cos_tol = std::cos(angle_tolerance);
  // The vectors are parallel when cos >= cos(tol). The negative test catches vectors within tol of
  // opposite directions.
  if (cos_angle >= cos_tol) return 1;
  if (cos_angle <= -cos_tol) return -1;
  return 0;
}

bool ON_3dVector::IsPerpendicularTo(const ON_3dVector& v, double angle_tolerance) const {
  const double ll = Length() * v.Length();
  if (!(ll > 0.0)) return false;
  // The vectors are perpendicular when |cos| <= sin(tol), that is, when the angle is within tol of
  // 90 degrees.
  return std::fabs((x * v.x + y * v.y + z * v.z) / ll) <= std::sin(angle_tolerance);
}

bool ON_4dPoint::Normalize() {
  const double len = std::sqrt(x * x + y * y + z * z + w * w);
  // A length that is zero, NaN or not finite returns false and leaves the point unchanged.
  if (!(len > 0.0) || !ON_IS_FINITE(len)) return false;
  x /= len;
  y /= len;
  z /= len;
  w /= len;
  return true;
}

void ON_4dPoint::Transform(const ON_Xform& xform) {
  *this = xform * *this;
}

ON_3dPoint::ON_3dPoint(const ON_4dPoint& p) : x(p.x), y(p.y), z(p.z) {
  // With w = 0 the coordinates are kept as stored, and w = 1 needs no division.
  if (p.w != 0.0 && p.w != 1.0) {
    const double s = 1.0 / p.w;
    x *= s;
    y *= s;
    z *= s;
  }
}

// ---------------------------------------------------------------- ON_3dPointArray

bool ON_3dPointArray::GetBBox(double boxmin[3], double boxmax[3], bool bGrowBox) const {
  ON_BoundingBox box;
  // With bGrowBox, the caller's arrays seed the box. If they do not form a valid box, the points
  // alone define it.
  if (bGrowBox) {
    box.m_min = ON_3dPoint(boxmin);
    box.m_max = ON_3dPoint(boxmax);
  }
  // When Set reports no valid box, the output arrays are not written.
  if (!box.Set(*this, bGrowBox && box.IsValid())) return false;
  for (int i = 0; i < 3; i++) {
    boxmin[i] = box.m_min[i];
    boxmax[i] = box.m_max[i];
  }
  return true;
}

ON_BoundingBox ON_3dPointArray::BoundingBox() const {
  ON_BoundingBox box;
  box.Set(*this, false);
  return box;
}

void ON_3dPointArray::Transform(const ON_Xform& xform) {
  // Each point is replaced by xform applied to that point.
  for (int i = 0; i < m_count; i++)
    m_a[i] = xform * m_a[i];
}

// ---------------------------------------------------------------- ON_BoundingBox

bool ON_BoundingBox::IsValid() const {
  // A flat box with m_min equal to m_max on an axis is still valid.
  return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z && m_min.IsValid() &&
         m_max.IsValid();
}

ON_3dPoint ON_BoundingBox::Corner(int xi, int yi, int zi) const {
  // Any nonzero index selects the max side, so Corner(1,0,1) is (max.x, min.y, max.z).
  return ON_3dPoint(xi ? m_max.x : m_min.x, yi ? m_max.y : m_min.y, zi ? m_max.z : m_min.z);
}

bool ON_BoundingBox::Set(const ON_3dPoint& P, bool bGrowBox) {
  // An invalid point changes nothing. The return is true only when growing a box that is already
  // valid.
  if (!P.IsValid()) return bGrowBox && IsValid();
  // Not growing, or growing an invalid box, resets the box to the single point P.
  if (!bGrowBox || !IsValid()) {
    m_min = m_max = P;
    return true;
  }
  for (int i = 0; i < 3; i++) {
    if (P[i] < m_min[i]) m_min[i] = P[i];
    if (P[i] > m_max[i]) m_max[i] = P[i];
  }
  return true;
}

bool ON_BoundingBox::Set(int dim, bool is_rat, int count, int stride, const double* points,
                         bool bGrowBox) {
  // Bad arguments leave the box as it is. stride must cover the dim coordinates plus the weight
  // slot for rational points.
  if (dim < 1 || count < 1 || !points || stride < dim + (is_rat ? 1 : 0))
    return bGrowBox && IsValid();
  // grow turns true after the first accepted point. Without bGrowBox, the first point therefore
  // resets the box and the rest extend it.
  bool grow = bGrowBox && IsValid();
  for (int i = 0; i < count; i++, points += stride) {
    ON_3dPoint P(0.0, 0.0, 0.0);
    // Rational input is divided by the weight at index dim, and points with zero weight are
    // skipped. Example with dim=2, rational, stride 3: (2,4,2) becomes (1,2,0).
    const double w = is_rat ? points[dim] : 1.0;
    if (w == 0.0) continue;
    // Only the first three coordinates are used. When dim < 3, the remaining ones stay 0.
    for (int k = 0; k < dim && k < 3; k++)
      P[k] = points[k] / w;
    if (Set(P, grow)) grow = true;
  }
  return IsValid();
}

bool ON_BoundingBox::Set(const ON_SimpleArray<ON_3dPoint>& points, bool bGrowBox) {
  // The x, y, z fields of each ON_3dPoint are read as a packed run of doubles with stride 3,
  // starting from the first element.
  return Set(3, false, points.Count(), 3, points.Count() > 0 ? &points[0].x : nullptr, bGrowBox);
}

bool ON_BoundingBox::Union(const ON_BoundingBox& other) {
  // An invalid other box leaves this box alone. An invalid this box takes the other box whole.
  if (!other.IsValid()) return IsValid();
  if (!IsValid()) {
    *this = other;
    return true;
  }
  // Growing by the two opposite corners covers the whole other box.
  Set(other.m_min, true);
  Set(other.m_max, true);
  return true;
}

bool ON_BoundingBox::IsPointIn(const ON_3dPoint& P, bool bStrictlyIn) const {
  if (!IsValid()) return false;
  for (int i = 0; i < 3; i++) {
    // bStrictlyIn excludes points lying on the faces.
    if (bStrictlyIn ? !(m_min[i] < P[i] && P[i] < m_max[i])
                    : !(m_min[i] <= P[i] && P[i] <= m_max[i]))
      return false;
  }
  return true;
}

bool ON_BoundingBox::Transform(const ON_Xform& xform) {
  if (!IsValid()) return false;
  ON_BoundingBox out;
  // The bits of i pick the corner, so i=5 (binary 101) is Corner(1,0,1). i=0 resets out and the
  // other seven grow it, giving the axis-aligned box of the eight transformed corners.
  for (int i = 0; i < 8; i++)
    out.Set(xform * Corner(i & 1, (i >> 1) & 1, (i >> 2) & 1), i > 0);
  *this = out;
  return IsValid();
}

// ---------------------------------------------------------------- ON_Line

ON_3dVector ON_Line::Tangent() const {
  // A zero-length line yields (0,0,0), because Unitize zeroes any vector it cannot scale.
  ON_3dVector v = Direction();
  v.Unitize();
  return v;
}

ON_3dPoint ON_Line::PointAt(double t) const {
  const double s = 1.0 - t;
  // A coordinate shared by both ends is returned exactly. A line parallel to an axis therefore
  // keeps its constant coordinates without rounding.
  return ON_3dPoint(from.x == to.x ? from.x : s * from.x + t * to.x,
                    from.y == to.y ? from.y : s * from.y + t * to.y,
                    from.z == to.z ? from.z : s * from.z + t * to.z);
}

bool ON_Line::ClosestPointTo(const ON_3dPoint& point, double* t) const {
  const ON_3dVector D = Direction();
  const double dd = D * D;
  // Fails for a null t and for a direction with zero or NaN squared length.
  if (!t || !(dd > 0.0)) return false;
  *t = ((point - from) * D) / dd;
  return true;
}

ON_3dPoint ON_Line::ClosestPointTo(const ON_3dPoint& point) const {
  double t = 0.0;
  // When the line has zero length, from is returned.
  return ClosestPointTo(point, &t) ? PointAt(t) : from;
}

double ON_Line::DistanceTo(ON_3dPoint point) const {
  // This is the distance to the infinite line, since the closest point is not clamped to the
  // segment.
  return point.DistanceTo(ClosestPointTo(point));
}

ON_BoundingBox ON_Line::BoundingBox() const {
  ON_BoundingBox box;
  // false resets the box to from, and to then extends it.
  box.Set(from, false);
  box.Set(to, true);
  return box;
}

bool ON_Line::Transform(const ON_Xform& xform) {
  from = xform * from;
  to = xform * to;
  return true;
}

// ---------------------------------------------------------------- ON_Polyline

bool ON_Polyline::IsValid(double tolerance) const {
  // At least two points are needed, each valid, with no zero-length segment. Consecutive points
  // must be more than tolerance apart, or not exactly equal when tolerance <= 0.
  if (m_count < 2) return false;
  for (int i = 1; i < m_count; i++) {
    if (!m_a[i].IsValid()) return false;
    if (tolerance > 0.0 ? m_a[i - 1].DistanceTo(m_a[i]) <= tolerance : m_a[i - 1] == m_a[i])
      return false;
  }
  return m_a[0].IsValid();
}

bool ON_Polyline::IsClosed(double tolerance) const {
  const int last = m_count - 1;
  // At least four points are needed, such as a triangle with its start point repeated.
  if (last < 3) return false;
  if (tolerance > 0.0) {
    if (m_a[0].DistanceTo(m_a[last]) > tolerance) return false;
    // Besides the ends coinciding, some interior point must lie beyond tolerance from both ends. A
    // polyline that only doubles back onto its start is therefore not closed.
    for (int i = 1; i < last; i++)
      if (m_a[i].DistanceTo(m_a[0]) > tolerance && m_a[i].DistanceTo(m_a[last]) > tolerance)
        return true;
    return false;
  }
  // With tolerance <= 0, the same two tests are done with exact coordinate comparison.
  if (0 != ON_ComparePoint(3, false, &m_a[0].x, &m_a[last].x)) return false;
  for (int i = 1; i < last; i++)
    if (0 != ON_ComparePoint(3, false, &m_a[i].x, &m_a[0].x)) return true;
  return false;
}

double ON_Polyline::Length() const {
  double len = 0.0;
  for (int i = 1; i < m_count; i++)
    len += m_a[i - 1].DistanceTo(m_a[i]);
  return len;
}

ON_3dVector ON_Polyline::SegmentDirection(int i) const {
  // An out-of-range i gives the zero vector.
  return (i >= 0 && i < m_count - 1) ? m_a[i + 1] - m_a[i] : ON_3dVector(0.0, 0.0, 0.0);
}

ON_3dVector ON_Polyline::SegmentTangent(int i) const {
  // Gives the unit direction of segment i. A zero-length or out-of-range segment yields (0,0,0).
  ON_3dVector v = SegmentDirection(i);
  v.Unitize();
  return v;
}

ON_3dPoint ON_Polyline::PointAt(double t) const {
  const int n = SegmentCount();
  // With no segments, a single point is returned for any t, and an empty polyline gives ON_origin.
  if (n < 1) return m_count == 1 ? m_a[0] : ON_origin;
  // t counts in segments: t=2.5 is the midpoint of segment 2, from m_a[2] to m_a[3].
  int i = (int)std::floor(t);
  if (i < 0) i = 0;
  // i is clamped but t - i is not, so t outside [0, n] extrapolates along the end segments. For
  // example, t=-0.5 gives ON_Line(m_a[0], m_a[1]).PointAt(-0.5).
  if (i > n - 1) i = n - 1;
  return ON_Line(m_a[i], m_a[i + 1]).PointAt(t - i);
}

int ON_Polyline::Clean(double tolerance) {
  const int before = m_count;
  if (m_count < 2) return 0;
  // kept counts the points compacted to the front, and m_a[0] always stays.
  int kept = 1;
  for (int i = 1; i < m_count; i++) {
    // Each point is compared with the last kept point, not the previous input point. With
    // tolerance 0.1 and points at x = 0, 0.05, 0.12, 1: 0.05 is dropped, 0.12 is 0.12 from 0 and
    // kept, and 1 is kept.
    const bool dup = m_a[i].DistanceTo(m_a[kept - 1]) <= tolerance;
    if (!dup) m_a[kept++] = m_a[i];
  }
  // If every point fell within tolerance of m_a[0], the last input point is kept too, so at least
  // two points remain.
  if (kept == 1 && before > 1) m_a[kept++] = m_a[before - 1];
  m_count = kept;
  // Returns the number of points removed.
  return before - m_count;
}
