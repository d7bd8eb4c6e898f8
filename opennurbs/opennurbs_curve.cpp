// ON_Curve: evaluation helpers, the generic shape tests (linear, arc, planar, closed) and the
// version-2 substitution; ON_CurveArray: an owning list of curves and its archive form.
#include "opennurbs_curve.h"

#include <cmath>
#include <vector>

#include "opennurbs_arc.h"
#include "opennurbs_archive.h"
#include "opennurbs_knot.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_plane.h"

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Curve, ON_Geometry, "4ED7D4D7-E947-11d3-BFE5-0010830122F0");

ON::object_type ON_Curve::ObjectType() const {
  return ON::curve_object;
}

ON_Object* ON_Curve::ArchiveSubstitute(int archive_version) const {
  // Only version-1 and version-2 archives get a substitute. The returned NURBS curve is newly
  // allocated and belongs to the caller.
  if (archive_version < 1 || archive_version > 2) return nullptr;
  ON_NurbsCurve* nurbs = new ON_NurbsCurve();
  if (GetNurbForm(*nurbs) > 0) return nurbs;
  // No NURBS form: the curve is written as itself.
  delete nurbs;
  return nullptr;
}

bool ON_Curve::SetDomain(double, double) {
  // The base class has no domain to change, so it reports failure unless a derived class overrides
  // this.
  return false;
}

bool ON_Curve::SetDomain(ON_Interval domain) {
  return SetDomain(domain[0], domain[1]);
}

ON_3dPoint ON_Curve::PointAt(double t) const {
  double v[4] = {0.0, 0.0, 0.0, 0.0};
  // At the domain end, evaluation is taken from the left (side -1), so the value comes from the
  // last span. The zeroed buffer gives 2-D curves a z of 0, and a failed evaluation yields an
  // unset point.
  const int side = (t == Domain()[1]) ? -1 : 1;
  if (Dimension() < 1 || Dimension() > 3 || !Evaluate(t, 0, 3, v, side))
    return ON_3dPoint(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  return ON_3dPoint(v[0], v[1], v[2]);
}

ON_3dPoint ON_Curve::PointAtStart() const {
  return PointAt(Domain()[0]);
}

ON_3dPoint ON_Curve::PointAtEnd() const {
  return PointAt(Domain()[1]);
}

ON_3dVector ON_Curve::DerivativeAt(double t) const {
  // With order 1 and stride 3, v[0..2] receives the point and v[3..5] the first derivative.
  double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const int side = (t == Domain()[1]) ? -1 : 1;
  if (Dimension() < 1 || Dimension() > 3 || !Evaluate(t, 1, 3, v, side))
    return ON_3dVector(0.0, 0.0, 0.0);
  return ON_3dVector(v[3], v[4], v[5]);
}

ON_3dVector ON_Curve::TangentAt(double t) const {
  ON_3dVector d = DerivativeAt(t);
  d.Unitize();
  return d;
}

bool ON_Curve::GetSampledBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  const int dim = Dimension();
  const int spans = SpanCount();
  if (!boxmin || !boxmax || dim < 1 || dim > 3 || spans < 1) return false;
  std::vector<double> s(spans + 1);
  if (!GetSpanVector(s.data())) return false;
  // When the box is not being grown, the first sample seeds it. Each span is sampled at 17 evenly
  // spaced parameters with shared span ends, so two spans take 34 evaluations. Only the first dim
  // coordinates are touched.
  bool first = !bGrowBox;
  const int samples = 16;
  for (int i = 0; i < spans; ++i) {
    for (int k = 0; k <= samples; ++k) {
      const double t = s[i] + (s[i + 1] - s[i]) * k / samples;
      const ON_3dPoint p = PointAt(t);
      for (int m = 0; m < dim; ++m) {
        if (first) {
          boxmin[m] = boxmax[m] = p[m];
          continue;
        }
        if (p[m] < boxmin[m]) boxmin[m] = p[m];
        if (p[m] > boxmax[m]) boxmax[m] = p[m];
      }
      first = false;
    }
  }
  return true;
}

bool ON_Curve::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return GetSampledBBox(boxmin, boxmax, bGrowBox);
}

bool ON_Curve::IsLinear(double tolerance) const {
  ON_NurbsCurve nurbs;
  // A curve without a NURBS form is reported as not linear; the same holds for IsPlanar.
  return GetNurbForm(nurbs) > 0 && nurbs.IsLinear(tolerance);
}

bool ON_Curve::IsPlanar(ON_Plane* plane, double tolerance) const {
  ON_NurbsCurve nurbs;
  return GetNurbForm(nurbs) > 0 && nurbs.IsPlanar(plane, tolerance);
}

int ON_Curve::IsPolyline(ON_SimpleArray<ON_3dPoint>*, ON_SimpleArray<double>*) const {
  return 0;
}

namespace {

// The arc through P0, P1, P2 starting at P0: centre at the plane's origin, x axis toward P0,
// z axis the right-hand normal of the triangle. A full circle when bClosed.
bool ArcThroughPoints(const ON_3dPoint& P0, const ON_3dPoint& P1, const ON_3dPoint& P2,
                      bool bClosed, ON_Arc& arc) {
  const ON_3dVector a = P1 - P0;
  const ON_3dVector b = P2 - P0;
  const ON_3dVector n = ON_CrossProduct(a, b);
  const double nn = n * n;
  if (!(nn > 0.0)) return false;
  // w is the circumcentre offset from P0, the standard formula ((|a|²b − |b|²a) × n) / (2|n|²);
  // collinear points give nn of 0 and are refused above.
  const ON_3dVector w = ON_CrossProduct((a * a) * b - (b * b) * a, n) / (2.0 * nn);
  const ON_3dPoint center = P0 + w;
  ON_3dVector x = P0 - center;
  const double radius = x.Length();
  ON_3dVector z = n;
  if (!x.Unitize() || !z.Unitize()) return false;
  ON_3dVector y = ON_CrossProduct(z, x);
  if (!y.Unitize()) return false;
  ON_Plane plane;
  plane.origin = center;
  plane.xaxis = x;
  plane.yaxis = y;
  plane.zaxis = z;
  plane.UpdateEquation();
  double end_angle = 2.0 * ON_PI;
  if (!bClosed) {
    const ON_3dVector q = P2 - center;
    // The end angle is P2's angle in the new frame. An angle at or below 0 is moved up a turn, so
    // a P2 that lands on P0 gives a full 2π.
    end_angle = std::atan2(q * y, q * x);
    if (end_angle <= 0.0) end_angle += 2.0 * ON_PI;
  }
  arc.plane = plane;
  arc.radius = radius;
  arc.m_angle.Set(0.0, end_angle);
  return arc.IsValid();
}

// Angle of p about the arc's centre in [0, 2pi); points a hair below the x axis count as 0.
double AngleOnArc(const ON_Arc& arc, const ON_3dPoint& p) {
  const ON_3dVector q = p - arc.plane.origin;
  double angle = std::atan2(q * arc.plane.yaxis, q * arc.plane.xaxis);
  // Round-off at the start point would otherwise read as nearly 2π and break the monotone-angle
  // check in IsArc.
  if (angle < 0.0 && angle > -ON_SQRT_EPSILON) angle = 0.0;
  if (angle < 0.0) angle += 2.0 * ON_PI;
  return angle;
}

} // namespace

bool ON_Curve::IsArc(const ON_Plane* plane, ON_Arc* arc, double tolerance) const {
  if (tolerance <= 0.0) tolerance = ON_ZERO_TOLERANCE;
  const int dim = Dimension();
  const ON_Interval domain = Domain();
  if ((dim != 2 && dim != 3) || !domain.IsIncreasing()) return false;
  ON_Plane curve_plane;
  if (!IsPlanar(&curve_plane, tolerance)) return false;
  // For a closed curve the ends coincide, so the quarter and half points stand in for the middle
  // and end points.
  const bool bClosed = IsClosed();
  const ON_3dPoint P0 = PointAtStart();
  const ON_3dPoint P1 = PointAt(domain.ParameterAt(bClosed ? 0.25 : 0.5));
  const ON_3dPoint P2 = bClosed ? PointAt(domain.ParameterAt(0.5)) : PointAtEnd();
  ON_Arc candidate;
  if (!ArcThroughPoints(P0, P1, P2, bClosed, candidate)) return false;
  const int spans = SpanCount();
  std::vector<double> s(spans + 1);
  if (spans < 1 || !GetSpanVector(s.data())) return false;
  const int degree = Degree();
  // Each span gets max(2·degree+1, 4) samples: 5 for degree 2 and 4 for degree 1.
  const int n = (2 * degree + 1 > 4) ? 2 * degree + 1 : 4;
  const double sweep = candidate.AngleRadians();
  double previous = 0.0;
  for (int i = 0; i < spans; ++i) {
    for (int k = 0; k < n; ++k) {
      const double t = s[i] + (s[i + 1] - s[i]) * k / n;
      const ON_3dPoint p = PointAt(t);
      double angle = AngleOnArc(candidate, p);
      // An angle past the sweep snaps to whichever end is nearer around the circle. For example,
      // with a sweep of π/2 an angle of 6.2 snaps to 0, since 2π−6.2 ≈ 0.08 is less than 6.2−π/2.
      if (angle > sweep) angle = (angle - sweep < 2.0 * ON_PI - angle) ? sweep : 0.0;
      // Angles may not fall back by more than tolerance, so a curve that doubles back along the
      // circle is rejected.
      if (angle < previous - ON_ZERO_TOLERANCE) return false;
      if (p.DistanceTo(candidate.PointAt(angle)) > tolerance) return false;
      if (plane && std::fabs(plane->DistanceTo(p)) > tolerance) return false;
      previous = angle;
    }
  }
  if (arc) *arc = candidate;
  return true;
}

bool ON_Curve::IsClosed() const {
  const ON_Interval d = Domain();
  if (!d.IsIncreasing()) return false;
  const ON_3dPoint a = PointAtStart();
  const ON_3dPoint b = PointAtEnd();
  // The curve counts as closed when its ends coincide and at least one of the third and two-thirds
  // points differs from the start.
  if (!ON_PointsAreCoincident(3, &a.x, &b.x)) return false;
  // A curve that collapses to a point is not closed.
  const ON_3dPoint p = PointAt(d.ParameterAt(1.0 / 3.0));
  const ON_3dPoint q = PointAt(d.ParameterAt(2.0 / 3.0));
  return !ON_PointsAreCoincident(3, &a.x, &p.x) || !ON_PointsAreCoincident(3, &a.x, &q.x);
}

bool ON_Curve::IsPeriodic() const {
  return false;
}

bool ON_Curve::SetStartPoint(ON_3dPoint) {
  return false;
}

bool ON_Curve::SetEndPoint(ON_3dPoint) {
  return false;
}

int ON_Curve::GetNurbForm(ON_NurbsCurve&, double, const ON_Interval*) const {
  return 0;
}

int ON_Curve::HasNurbForm() const {
  return 0;
}

ON_NurbsCurve* ON_Curve::NurbsCurve(ON_NurbsCurve* pNurbsCurve, double tolerance,
                                    const ON_Interval* subdomain) const {
  // A supplied curve is filled and returned. Otherwise a new one is made and the caller owns it;
  // on failure only a curve allocated here is deleted.
  ON_NurbsCurve* nurbs = pNurbsCurve ? pNurbsCurve : new ON_NurbsCurve();
  if (GetNurbForm(*nurbs, tolerance, subdomain) > 0) return nurbs;
  if (!pNurbsCurve) delete nurbs;
  return nullptr;
}

ON_Curve* ON_Curve::DuplicateCurve() const {
  // The cast yields null when the duplicate is not a curve.
  return ON_Curve::Cast(DuplicateObject());
}

// ---------------------------------------------------------------------------------------------
// ON_CurveArray

ON_CurveArray::ON_CurveArray(int initial_capacity) : ON_SimpleArray<ON_Curve*>(initial_capacity) {}

ON_CurveArray::~ON_CurveArray() {
  // The array owns its curves, so destruction deletes each one.
  Destroy();
}

ON_CurveArray::ON_CurveArray(const ON_CurveArray& src) : ON_SimpleArray<ON_Curve*>() {
  // The copy is deep: each curve is duplicated, not shared.
  src.Duplicate(*this);
}

ON_CurveArray& ON_CurveArray::operator=(const ON_CurveArray& src) {
  if (this != &src) src.Duplicate(*this);
  return *this;
}

void ON_CurveArray::Destroy() {
  for (int i = 0; i < Count(); ++i)
    delete (*this)[i];
  ON_SimpleArray<ON_Curve*>::Destroy();
}

bool ON_CurveArray::Duplicate(ON_CurveArray& dst) const {
  // The curves already in dst are deleted first. Null entries are copied as null.
  dst.Destroy();
  dst.Reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    const ON_Curve* c = (*this)[i];
    dst.Append(c ? c->DuplicateCurve() : nullptr);
  }
  return true;
}

bool ON_CurveArray::Write(ON_BinaryArchive& file) const {
  // Layout: an anonymous chunk, version 1.0, the count, then per entry an int flag (0 or 1)
  // followed by the object when the flag is 1.
  if (!file.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0)) return false;
  bool rc = file.Write3dmChunkVersion(1, 0) && file.WriteInt(Count());
  for (int i = 0; rc && i < Count(); ++i) {
    const ON_Curve* c = (*this)[i];
    rc = file.WriteInt(c ? 1 : 0);
    if (rc && c) rc = file.WriteObject(*c);
  }
  // The chunk is closed even after a failed write, so the chunk nesting stays balanced.
  return file.EndWrite3dmChunk() && rc;
}

bool ON_CurveArray::Read(ON_BinaryArchive& file) {
  // The old contents are deleted before reading, even if the read then fails.
  Destroy();
  unsigned int tcode = 0;
  int length = 0;
  if (!file.BeginRead3dmChunk(&tcode, &length)) return false;
  bool rc = tcode == TCODE_ANONYMOUS_CHUNK;
  int major = 0, minor = 0, count = 0;
  rc = rc && file.Read3dmChunkVersion(&major, &minor) && major == 1 && file.ReadInt(&count);
  // Each entry holds at least its 4-byte flag.
  rc = rc && count >= 0 && file.CountFitsInChunk((size_t)count, 4);
  if (rc) Reserve(count);
  for (int i = 0; rc && i < count; ++i) {
    int flag = 0;
    rc = file.ReadInt(&flag);
    ON_Curve* curve = nullptr;
    // Any flag other than 1 leaves a null entry.
    if (rc && flag == 1) {
      ON_Object* obj = nullptr;
      rc = file.ReadObject(&obj) != 0;
      curve = ON_Curve::Cast(obj);
      if (!curve) delete obj; // not a curve: the entry stays empty
    }
    Append(curve);
  }
  // The chunk end is read whatever happened inside, so the archive is positioned after the chunk.
  return file.EndRead3dmChunk() && rc;
}
