// ON_ArcCurve and ON__OBSOLETE__CircleCurve: evaluation, archive records, NURBS form and the
// end-point edits of arc curves.
#include "opennurbs_arccurve.h"

#include <cmath>

#include "opennurbs_archive.h"
#include "opennurbs_nurbscurve.h"

ON_OBJECT_IMPLEMENT(ON_ArcCurve, ON_Curve, "CF33BE2A-09B4-11d4-BFFB-0010830122F0");
ON_OBJECT_IMPLEMENT(ON__OBSOLETE__CircleCurve, ON_ArcCurve, "CF33BE29-09B4-11d4-BFFB-0010830122F0");

namespace {

// Every length-based domain comes from here: [0, arc length], so a curve parameter advances by arc
// length. A length that is not positive falls back to [0, 1], keeping the interval increasing as
// IsValid requires.
ON_Interval LengthDomain(const ON_Arc& arc) {
  const double length = arc.Length();
  return ON_Interval(0.0, length > 0.0 ? length : 1.0);
}

// Coincidence of points on an arc of the given size, relative to the arc's scale.
double PointTolerance(const ON_Arc& arc) {
  // The scale is the largest of 1, the radius and the centre's MaximumCoordinate. For example,
  // radius 5 and centre (100, 0, 0) give a tolerance of 100 * ON_ZERO_TOLERANCE.
  double scale = arc.radius > 1.0 ? arc.radius : 1.0;
  const double c = arc.Center().MaximumCoordinate();
  if (c > scale) scale = c;
  return ON_ZERO_TOLERANCE * scale;
}

// The whole circle of arc, started at point (which lies on it).
void MakeCircleFrom(ON_Arc& arc, const ON_3dPoint& start) {
  // When start sits on the centre, or its offset is parallel to the plane's z axis, a Unitize
  // fails and the arc is left unchanged.
  ON_3dVector x = start - arc.Center();
  if (!x.Unitize()) return;
  // Setting y = z × x completes a right-handed frame around the unchanged z axis, so the circle
  // keeps its orientation and its start moves onto the given point.
  ON_3dVector y = ON_CrossProduct(arc.plane.zaxis, x);
  if (!y.Unitize()) return;
  arc.plane.xaxis = x;
  arc.plane.yaxis = y;
  arc.plane.UpdateEquation();
  arc.m_angle.Set(0.0, 2.0 * ON_PI);
}

} // namespace

bool ON_ArcFromPointTangentPoint(const ON_3dPoint& start, const ON_3dVector& tangent,
                                 const ON_3dPoint& end, ON_Arc& arc) {
  ON_3dVector t = tangent;
  if (!t.Unitize()) return false;
  const ON_3dVector chord = end - start;
  const double chord_length = chord.Length();
  double scale = start.MaximumCoordinate();
  if (end.MaximumCoordinate() > scale) scale = end.MaximumCoordinate();
  // The chord must exceed a tolerance that grows with the larger endpoint coordinate (at least 1).
  // The negated comparison also rejects a NaN length.
  if (!(chord_length > ON_ZERO_TOLERANCE * (scale > 1.0 ? scale : 1.0))) return false;
  ON_3dVector normal = ON_CrossProduct(t, chord);
  // Since t is a unit vector, |t × chord| = chord_length · sin(angle between them). A relative
  // threshold therefore rejects an end point lying on the tangent line, where no arc exists.
  if (!(normal.Length() > ON_ZERO_TOLERANCE * chord_length) || !normal.Unitize()) return false;
  // The centre lies on the in-plane perpendicular to the tangent, on the chord's side.
  ON_3dVector toward = ON_CrossProduct(normal, t);
  if (!toward.Unitize()) return false;
  // The centre is start + r·toward, and |end − centre| = r reduces to r = L² / (2·toward·chord).
  // Example: start (0,0,0), t (1,0,0), end (1,1,0) gives toward (0,1,0), L² = 2, r = 1 and centre
  // (0,1,0).
  const double radius = chord_length * chord_length / (2.0 * (toward * chord));
  ON_Plane plane;
  plane.origin = start + radius * toward;
  // With xaxis = −toward, start lies at angle 0. With yaxis = t, increasing angle moves along the
  // given tangent.
  plane.xaxis = -toward;
  plane.yaxis = t;
  plane.zaxis = normal;
  plane.UpdateEquation();
  const ON_3dVector q = end - plane.origin;
  // In the example, q = (1,0,0) against xaxis (0,−1,0) and yaxis (1,0,0) gives atan2(1, 0) = π/2,
  // a quarter arc.
  double angle = std::atan2(q * plane.yaxis, q * plane.xaxis);
  // Moving a non-positive angle into (0, 2π] keeps the sweep positive, so the arc always runs
  // forward along t from start.
  if (angle <= 0.0) angle += 2.0 * ON_PI;
  arc.plane = plane;
  arc.radius = radius;
  arc.m_angle.Set(0.0, angle);
  return arc.IsValid();
}

// ---------------------------------------------------------------------------------------------
// ON_ArcCurve

ON_ArcCurve::ON_ArcCurve() : m_t(LengthDomain(m_arc)) {}

ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc) : m_arc(arc), m_t(LengthDomain(arc)) {}

// The explicit domain is stored unchecked; a non-increasing one only shows up through IsValid.
ON_ArcCurve::ON_ArcCurve(const ON_Arc& arc, double t0, double t1) : m_arc(arc), m_t(t0, t1) {}

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle) : m_arc(circle, 2.0 * ON_PI) {
  // m_t is set after m_arc is built because LengthDomain needs the whole-circle arc's length.
  m_t = LengthDomain(m_arc);
}

ON_ArcCurve::ON_ArcCurve(const ON_Circle& circle, double t0, double t1)
    : m_arc(circle, 2.0 * ON_PI), m_t(t0, t1) {}

ON_ArcCurve& ON_ArcCurve::operator=(const ON_Arc& arc) {
  m_arc = arc;
  // Assigning an arc resets both the domain to its length and the dimension to 3, discarding any
  // earlier SetDomain or 2-D setting.
  m_t = LengthDomain(arc);
  m_dim = 3;
  return *this;
}

bool ON_ArcCurve::IsValid(ON_TextLog*) const {
  return m_t.IsIncreasing() && m_arc.IsValid() && (m_dim == 2 || m_dim == 3);
}

bool ON_ArcCurve::Write(ON_BinaryArchive& file) const {
  // Record order is version byte 1.0, arc, domain, dimension; Read expects exactly this order.
  return file.Write3dmChunkVersion(1, 0) && file.WriteArc(m_arc) && file.WriteInterval(m_t) &&
         file.WriteInt(m_dim);
}

bool ON_ArcCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  const bool rc = file.ReadArc(m_arc) && file.ReadInterval(m_t) && file.ReadInt(&m_dim);
  // An out-of-range dimension becomes 3 even when a read failed; rc still reports that failure.
  if (m_dim != 2 && m_dim != 3) m_dim = 3;
  return rc;
}

bool ON_ArcCurve::Transform(const ON_Xform& xform) {
  // Only the arc is transformed; m_t stays as it was, so after scaling the domain no longer equals
  // the arc length.
  return m_arc.Transform(xform);
}

bool ON_ArcCurve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return GetSampledBBox(boxmin, boxmax, bGrowBox);
}

bool ON_ArcCurve::SetDomain(double t0, double t1) {
  if (!(t0 < t1)) return false;
  m_t.Set(t0, t1);
  return true;
}

bool ON_ArcCurve::GetSpanVector(double* s) const {
  if (!s) return false;
  s[0] = m_t[0];
  s[1] = m_t[1];
  return true;
}

bool ON_ArcCurve::Evaluate(double t, int der_count, int v_stride, double* v, int, int*) const {
  // A zero-length domain is refused because the rate below divides by m_t.Length().
  if (!v || der_count < 0 || v_stride < m_dim || !(m_t.Length() != 0.0)) return false;
  // The curve parameter maps linearly onto the arc's angle interval.
  const double s = m_t.NormalizedParameterAt(t);
  const double angle = m_arc.m_angle.ParameterAt(s);
  // The chain rule multiplies the k-th angle derivative by rate^k. Over the default length domain
  // rate = angle / (angle·r) = 1/radius.
  const double rate = m_arc.AngleRadians() / m_t.Length();
  const ON_3dPoint p = m_arc.PointAt(angle);
  for (int i = 0; i < m_dim; ++i)
    v[i] = p[i];
  double factor = 1.0;
  for (int k = 1; k <= der_count; ++k) {
    factor *= rate;
    const ON_3dVector d = m_arc.DerivativeAt(k, angle) * factor;
    for (int i = 0; i < m_dim; ++i)
      v[k * v_stride + i] = d[i];
  }
  return true;
}

bool ON_ArcCurve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  if (!IsValid()) return false;
  // A non-positive tolerance is replaced by ON_ZERO_TOLERANCE before testing the plane.
  if (plane && !m_arc.IsInPlane(*plane, tolerance > 0.0 ? tolerance : ON_ZERO_TOLERANCE))
    return false;
  if (arc) *arc = m_arc;
  return true;
}

bool ON_ArcCurve::IsPlanar(ON_Plane* plane, double) const {
  // The arc's plane is reported and true is returned whatever the tolerance.
  if (plane) *plane = m_arc.plane;
  return true;
}

bool ON_ArcCurve::Reverse() {
  if (!m_arc.Reverse()) return false;
  // Negating and swapping the ends keeps the domain increasing while mapping t to −t. For example,
  // [0, 5] becomes [−5, 0].
  m_t.Set(-m_t[1], -m_t[0]);
  return true;
}

bool ON_ArcCurve::SetStartPoint(ON_3dPoint start_point) {
  if (m_dim != 3 && start_point.z != 0.0) return false;
  // Keep the end point and the direction of arrival there: build the arc backwards from the
  // end, then turn it around.
  const ON_3dPoint end = PointAtEnd();
  // The arc is built from the kept end, heading back along the arrival tangent toward the new
  // start.
  const ON_3dVector back = -TangentAt(m_t[1]);
  ON_Arc arc;
  // Reversing turns the rebuilt arc back so it runs from the new start to the kept end.
  if (ON_ArcFromPointTangentPoint(end, back, start_point, arc) && arc.Reverse()) {
    m_arc = arc;
    return true;
  }
  // When the new start coincides with the kept end, no arc can be built; the whole circle through
  // that point is used instead.
  if (end.DistanceTo(start_point) < PointTolerance(m_arc)) {
    MakeCircleFrom(m_arc, end);
    return true;
  }
  return false;
}

bool ON_ArcCurve::SetEndPoint(ON_3dPoint end_point) {
  if (m_dim != 3 && end_point.z != 0.0) return false;
  const ON_3dPoint start = PointAtStart();
  const ON_3dVector tangent = TangentAt(m_t[0]);
  ON_Arc arc;
  if (ON_ArcFromPointTangentPoint(start, tangent, end_point, arc)) {
    m_arc = arc;
    return true;
  }
  if (start.DistanceTo(end_point) < PointTolerance(m_arc)) {
    MakeCircleFrom(m_arc, start);
    return true;
  }
  return false;
}

int ON_ArcCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* subdomain) const {
  if (!IsValid()) return 0;
  ON_Arc arc = m_arc;
  ON_Interval t = m_t;
  if (subdomain && *subdomain != m_t) {
    // Trim the arc first, so that the span count follows the trimmed sweep.
    const double s0 = (*subdomain)[0] > m_t[0] ? (*subdomain)[0] : m_t[0];
    const double s1 = (*subdomain)[1] < m_t[1] ? (*subdomain)[1] : m_t[1];
    // Clipped parameters map to angles through the same linear map that Evaluate uses.
    const double a0 = m_arc.m_angle.ParameterAt(m_t.NormalizedParameterAt(s0));
    const double a1 = m_arc.m_angle.ParameterAt(m_t.NormalizedParameterAt(s1));
    if (!(a1 - a0 > 2.3283064365386962890625e-10)) return 0;
    arc.m_angle.Set(a0, a1);
    t.Set(s0, s1);
  }
  if (!ON_ArcNurbForm(arc, m_dim, nurbs)) return 0;
  // The NURBS is built over angles; SetDomain then reparameterizes it to the curve's own
  // parameters.
  nurbs.SetDomain(t[0], t[1]);
  return 2;
}

// ---------------------------------------------------------------------------------------------
// ON__OBSOLETE__CircleCurve

bool ON__OBSOLETE__CircleCurve::Read(ON_BinaryArchive& file) {
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor)) return false;
  if (major != 1) return true; // an unknown layout keeps the default arc
  ON_Circle circle;
  const bool rc = file.ReadCircle(circle) && file.ReadInterval(m_t) && file.ReadInt(&m_dim);
  // A stored circle becomes the arc over [0, 2π].
  m_arc = ON_Arc(circle, 2.0 * ON_PI);
  if (m_dim != 2 && m_dim != 3) m_dim = 3;
  return rc;
}

bool ON__OBSOLETE__CircleCurve::Write(ON_BinaryArchive& file) const {
  // The ordinary arc-curve layout is written, not the circle layout that Read expects.
  return ON_ArcCurve::Write(file);
}

ON_Object* ON__OBSOLETE__CircleCurve::ArchiveSubstitute(int archive_version) const {
  // Never written under its own class id: an ordinary arc curve (or its NURBS form) instead.
  ON_Object* nurbs = ON_Curve::ArchiveSubstitute(archive_version);
  // The base class's substitute is used when it supplies one; otherwise a fresh ON_ArcCurve copy
  // of this curve is returned.
  if (nurbs) return nurbs;
  return new ON_ArcCurve(*this);
}
