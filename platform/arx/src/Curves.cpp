// Curve entities of the host API stand-in: point, line, circle, arc, 3D polyline with its
// vertices, spline and leader, with their curve parameters and transforms.
#include <cmath>

#include "EntityHelpers.h"
#include "Lifecycle.h"
#include "arx/arxsim_host.h"

using arxsim::getChecked;
using arxsim::Lifecycle;
using arxsim::setChecked;

namespace {
// Implements point and curve entities: point, line, circle, arc, 3D polyline with its vertex
// objects, spline and leader. Each comes with accessors, curve-parameter queries, transforms and
// dump output. Plain getters and setters go through getChecked and setChecked, and the other
// methods call assertReadEnabled or assertWriteEnabled directly and mostly pass on the status.
// Circles and arcs are placed in their plane by ocsPoint and measured by ocsAngle, which share a
// frame built from arbitraryXAxis of the normal. The 3D polyline keeps its vertices as owned child
// objects and rebuilds its point list on every query, while splines and leaders hold plain arrays.
const double kTwoPi = 6.283185307179586476925286766559;

// Circles, arcs and leaders accept only transforms that scale equally in every direction. A
// stretch would turn a radius into something that is no longer a radius.
Acad::ErrorStatus refuseNonUniform(const AcGeMatrix3d& xform) {
  return xform.isUniScaledOrtho() ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}
} // namespace

namespace arxsim {

// Returns the angle of p about center in the plane of normal. It is measured from
// arbitraryXAxis(normal) toward n × x and mapped into [0, 2π). ocsPoint is its inverse.
double ocsAngle(const AcGePoint3d& center, const AcGeVector3d& normal, const AcGePoint3d& p) {
  AcGeVector3d x = arbitraryXAxis(normal);
  AcGeVector3d n = normal.normal();
  // y completes a right-handed frame with x and the unit normal.
  AcGeVector3d y = n.crossProduct(x);
  AcGeVector3d d = p - center;
  // These are the components of d along y and x. A point a quarter turn from x gives π/2, and one
  // just below x gives an angle near 2π.
  double a = std::atan2(d.dotProduct(y), d.dotProduct(x));
  return a < 0 ? a + kTwoPi : a;
}

// Places a point at the given radius and angle in the same frame as ocsAngle. So ocsPoint(c, n, r,
// ocsAngle(c, n, p)) lies in the direction of p's projection onto the plane.
AcGePoint3d ocsPoint(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                     double angle) {
  AcGeVector3d x = arbitraryXAxis(normal);
  AcGeVector3d y = normal.normal().crossProduct(x);
  return center + x * (radius * std::cos(angle)) + y * (radius * std::sin(angle));
}

} // namespace arxsim

// ---- Point --------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, "POINT")

AcGePoint3d AcDbPoint::position() const {
  return getChecked(this, m_position);
}
Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p) {
  return setChecked(this, m_position, p);
}

// Moves the position. If assertWriteEnabled fails, the position is left unchanged.
Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_position.transformBy(xform);
  return es;
}

void AcDbPoint::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("position", m_position);
}

// ---- Line ---------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbLine, AcDbCurve, "LINE")

AcGePoint3d AcDbLine::startPoint() const {
  return getChecked(this, m_start);
}
AcGePoint3d AcDbLine::endPoint() const {
  return getChecked(this, m_end);
}
Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p) {
  return setChecked(this, m_start, p);
}
Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p) {
  return setChecked(this, m_end, p);
}

// Line parameters are distances from the start: 0 at m_start and the length at m_end.
Acad::ErrorStatus AcDbLine::getStartParam(double& param) const {
  param = 0.0;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbLine::getEndParam(double& param) const {
  param = m_start.distanceTo(m_end);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbLine::getStartPoint(AcGePoint3d& point) const {
  point = m_start;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbLine::getEndPoint(AcGePoint3d& point) const {
  point = m_end;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbLine::getPointAtParam(double param, AcGePoint3d& point) const {
  double length = m_start.distanceTo(m_end);
  // Parameters more than 1e-10 outside [0, length] are rejected. Those inside the slack are not
  // clamped, so the point may lie that far beyond an end.
  if (param < -1e-10 || param > length + 1e-10) return Acad::eInvalidInput;
  // A zero-length line maps every accepted parameter to its start, which avoids 0/0.
  point = length > 0 ? m_start + (m_end - m_start) * (param / length) : m_start;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbLine::getDistAtParam(double param, double& dist) const {
  double length = m_start.distanceTo(m_end);
  if (param < -1e-10 || param > length + 1e-10) return Acad::eInvalidInput;
  // Because the parameter is an arc length, the distance equals it.
  dist = param;
  return assertReadEnabled();
}

// Any transform is accepted, and both endpoints are moved by it.
Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  m_start.transformBy(xform);
  m_end.transformBy(xform);
  return Acad::eOk;
}

void AcDbLine::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("start", m_start);
  out.field("end", m_end);
}

// ---- Circle -------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, "CIRCLE")

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : m_center(center), m_normal(normal), m_radius(radius) {}

AcGePoint3d AcDbCircle::center() const {
  return getChecked(this, m_center);
}
AcGeVector3d AcDbCircle::normal() const {
  return getChecked(this, m_normal);
}
double AcDbCircle::radius() const {
  return getChecked(this, m_radius);
}
Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c) {
  return setChecked(this, m_center, c);
}

// A zero vector is rejected. Any other normal is stored normalised.
Acad::ErrorStatus AcDbCircle::setNormal(const AcGeVector3d& n) {
  if (n.isZeroLength()) return Acad::eInvalidInput;
  return setChecked(this, m_normal, n.normal());
}

Acad::ErrorStatus AcDbCircle::setRadius(double r) {
  // Only positive radii are accepted.
  if (r <= 0.0) return Acad::eInvalidInput;
  return setChecked(this, m_radius, r);
}

// Parameters are angles in the circle's plane: 0 in the direction of arbitraryXAxis, and 2π after
// one full turn.
Acad::ErrorStatus AcDbCircle::getStartParam(double& param) const {
  param = 0.0;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbCircle::getEndParam(double& param) const {
  param = kTwoPi;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbCircle::getStartPoint(AcGePoint3d& point) const {
  return getPointAtParam(0.0, point);
}
// The end of a circle is its start, so both are evaluated at parameter 0.
Acad::ErrorStatus AcDbCircle::getEndPoint(AcGePoint3d& point) const {
  return getPointAtParam(0.0, point);
}

// There is no range check, so any angle, including negative ones or ones beyond 2π, gives a point
// on the circle.
Acad::ErrorStatus AcDbCircle::getPointAtParam(double param, AcGePoint3d& point) const {
  point = arxsim::ocsPoint(m_center, m_normal, m_radius, param);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbCircle::getDistAtParam(double param, double& dist) const {
  // The arc length is radius × angle. For example, radius 2 at param π gives 2π.
  dist = m_radius * param;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  m_center.transformBy(xform);
  m_normal = arxsim::transformNormal(m_normal, xform);
  // Because refuseNonUniform passed, xform.scale() is the single scale factor. For example, a
  // matrix scaling by 3 triples the radius.
  m_radius *= xform.scale();
  return Acad::eOk;
}

void AcDbCircle::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("center", m_center);
  out.field("normal", m_normal);
  out.field("radius", m_radius);
}

// ---- Arc ----------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbArc, AcDbCurve, "ARC")

AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius,
                 double startAngle, double endAngle)
    : m_center(center), m_normal(normal), m_radius(radius), m_startAngle(startAngle),
      m_endAngle(endAngle) {}

AcGePoint3d AcDbArc::center() const {
  return getChecked(this, m_center);
}
AcGeVector3d AcDbArc::normal() const {
  return getChecked(this, m_normal);
}
double AcDbArc::radius() const {
  return getChecked(this, m_radius);
}
double AcDbArc::startAngle() const {
  return getChecked(this, m_startAngle);
}
double AcDbArc::endAngle() const {
  return getChecked(this, m_endAngle);
}
Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c) {
  return setChecked(this, m_center, c);
}

Acad::ErrorStatus AcDbArc::setNormal(const AcGeVector3d& n) {
  if (n.isZeroLength()) return Acad::eInvalidInput;
  return setChecked(this, m_normal, n.normal());
}

Acad::ErrorStatus AcDbArc::setRadius(double r) {
  if (r <= 0.0) return Acad::eInvalidInput;
  return setChecked(this, m_radius, r);
}

Acad::ErrorStatus AcDbArc::setStartAngle(double a) {
  return setChecked(this, m_startAngle, a);
}
Acad::ErrorStatus AcDbArc::setEndAngle(double a) {
  return setChecked(this, m_endAngle, a);
}

// Returns the counter-clockwise angle from start to end, in (0, 2π], so equal angles count as a
// full turn. For example, start 5.5 and end 0.5 give fmod(−5.0, 2π) = −5.0, plus 2π, which is
// about 1.283.
double AcDbArc::sweep() const {
  double s = std::fmod(m_endAngle - m_startAngle, kTwoPi);
  if (s <= 0) s += kTwoPi;
  return s;
}

Acad::ErrorStatus AcDbArc::getStartParam(double& param) const {
  param = m_startAngle;
  return assertReadEnabled();
}

// The end parameter is start plus sweep, not m_endAngle, so it stays above the start even when the
// arc crosses angle 0. For example, the arc above ends at about 6.783.
Acad::ErrorStatus AcDbArc::getEndParam(double& param) const {
  param = m_startAngle + sweep();
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbArc::getStartPoint(AcGePoint3d& point) const {
  return getPointAtParam(m_startAngle, point);
}

Acad::ErrorStatus AcDbArc::getEndPoint(AcGePoint3d& point) const {
  return getPointAtParam(m_startAngle + sweep(), point);
}

// Evaluation is the same as for the circle, with no check that param lies in [start, start +
// sweep].
Acad::ErrorStatus AcDbArc::getPointAtParam(double param, AcGePoint3d& point) const {
  point = arxsim::ocsPoint(m_center, m_normal, m_radius, param);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbArc::getDistAtParam(double param, double& dist) const {
  // The distance is measured from the start angle, so a param below it gives a negative distance.
  dist = m_radius * (param - m_startAngle);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  // The start point and sweep are captured before anything moves, because the new start angle must
  // be measured in the frame of the transformed normal.
  AcGePoint3d start = arxsim::ocsPoint(m_center, m_normal, m_radius, m_startAngle);
  double arcSweep = sweep();
  start.transformBy(xform);
  m_center.transformBy(xform);
  m_normal = arxsim::transformNormal(m_normal, xform);
  m_radius *= xform.scale();
  // The start angle is read back from the moved start point in the new plane frame. The sweep is
  // carried over unchanged.
  m_startAngle = arxsim::ocsAngle(m_center, m_normal, start);
  // The end angle is the new start plus the kept sweep, reduced by fmod. For example, start 6.0
  // and sweep 1.0 give about 0.717.
  m_endAngle = std::fmod(m_startAngle + arcSweep, kTwoPi);
  return Acad::eOk;
}

void AcDbArc::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("center", m_center);
  out.field("normal", m_normal);
  out.field("radius", m_radius);
  out.field("startAngle", m_startAngle);
  out.field("endAngle", m_endAngle);
}

// ---- 3D polyline --------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbVertex, AcDbEntity, "VERTEX")
ARXSIM_DEFINE_MEMBERS(AcDb3dPolylineVertex, AcDbVertex, "VERTEX")
ARXSIM_DEFINE_MEMBERS(AcDb3dPolyline, AcDbCurve, "POLYLINE")

AcGePoint3d AcDb3dPolylineVertex::position() const {
  return getChecked(this, m_position);
}

Acad::ErrorStatus AcDb3dPolylineVertex::setPosition(const AcGePoint3d& p) {
  return setChecked(this, m_position, p);
}

AcDb::Vertex3dType AcDb3dPolylineVertex::vertexType() const {
  return getChecked(this, m_type);
}

Acad::ErrorStatus AcDb3dPolylineVertex::arxsimSetVertexType(AcDb::Vertex3dType type) {
  return setChecked(this, m_type, type);
}

// Moves this vertex's position. If write access fails, the position is left unchanged.
Acad::ErrorStatus AcDb3dPolylineVertex::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_position.transformBy(xform);
  return es;
}

// Writes only the position, without the base entity fields that the other dumps include.
void AcDb3dPolylineVertex::arxsimDump(arxsim::DumpWriter& out) const {
  out.field("position", m_position);
}

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, const AcGePoint3dArray& vertices,
                               Adesk::Boolean closed)
    : m_closed(closed) {
  // Each given point becomes a vertex child owned by the polyline, created in the given order and
  // closed immediately after adoption.
  for (int i = 0; i < vertices.length(); ++i) {
    AcDb3dPolylineVertex* v = new AcDb3dPolylineVertex(vertices[i]);
    adoptChild(v);
    v->close();
  }
}

// The checks run in order: write access, a non-null vertex, the arxsim fault check, then whether
// the vertex is new. Only after all pass is the vertex adopted and its id returned.
Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!vertex) return Acad::eNullObjectPointer;
  es = arxsim::anyFaults() ? arxsim::faultAt("appendVertex") : Acad::eOk;
  if (es != Acad::eOk) return es;
  if (!vertex->isNewObject()) return Acad::eAlreadyInDb;
  // From here the polyline owns the vertex. On any earlier failure, the caller keeps the vertex
  // and id is left untouched.
  adoptChild(vertex);
  id = vertex->objectId();
  return Acad::eOk;
}

// This overload is for callers that do not need the new vertex's id.
Acad::ErrorStatus AcDb3dPolyline::appendVertex(AcDb3dPolylineVertex* vertex) {
  AcDbObjectId id;
  return appendVertex(id, vertex);
}

Acad::ErrorStatus AcDb3dPolyline::makeClosed() {
  return setChecked(this, m_closed, true);
}
Acad::ErrorStatus AcDb3dPolyline::makeOpen() {
  return setChecked(this, m_closed, false);
}
Adesk::Boolean AcDb3dPolyline::isClosed() const {
  return getChecked(this, m_closed);
}

AcDbObjectIterator* AcDb3dPolyline::vertexIterator() const {
  assertReadEnabled();
  // The iterator is allocated with new, so the caller must delete it.
  return new AcDbObjectIterator(childIds());
}

// The points the polyline passes through: the control vertices of a spline-fit polyline's
// frame are not among them.
std::vector<AcGePoint3d> AcDb3dPolyline::points() const {
  std::vector<AcGePoint3d> pts;
  for (AcDbObject* c : children()) {
    auto* v = AcDb3dPolylineVertex::cast(c);
    // Children that are not 3D polyline vertices are skipped as well.
    if (v && v->m_type != AcDb::k3dControlVertex) pts.push_back(v->m_position);
  }
  // A closed polyline repeats its first point at the end, so the closing segment becomes an
  // ordinary last segment. For example, three closed vertices give four points and end parameter
  // 3.
  if (m_closed && !pts.empty()) pts.push_back(pts.front());
  return pts;
}

Acad::ErrorStatus AcDb3dPolyline::getStartParam(double& param) const {
  param = 0.0;
  return assertReadEnabled();
}

Acad::ErrorStatus AcDb3dPolyline::getEndParam(double& param) const {
  std::vector<AcGePoint3d> pts = points();
  // With no points the range is just 0. A single point also gives end 0.
  param = pts.empty() ? 0.0 : double(pts.size() - 1);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDb3dPolyline::getStartPoint(AcGePoint3d& point) const {
  return getPointAtParam(0.0, point);
}

Acad::ErrorStatus AcDb3dPolyline::getEndPoint(AcGePoint3d& point) const {
  double end = 0.0;
  getEndParam(end);
  return getPointAtParam(end, point);
}

Acad::ErrorStatus AcDb3dPolyline::getPointAtParam(double param, AcGePoint3d& point) const {
  std::vector<AcGePoint3d> pts = points();
  // Parameters outside [0, count − 1] are rejected with no tolerance.
  if (pts.empty() || param < 0.0 || param > double(pts.size() - 1)) return Acad::eInvalidInput;
  size_t i = static_cast<size_t>(param);
  // The last parameter gives the final point, and so does every parameter when there is a single
  // point, since count − 1 is 0. Other parameters interpolate between points i and i + 1, so param
  // 1.5 is the midpoint of the second segment.
  if (i >= pts.size() - 1) {
    point = pts.back();
  } else {
    point = pts[i] + (pts[i + 1] - pts[i]) * (param - double(i));
  }
  return assertReadEnabled();
}

Acad::ErrorStatus AcDb3dPolyline::getDistAtParam(double param, double& dist) const {
  std::vector<AcGePoint3d> pts = points();
  if (pts.empty() || param < 0.0 || param > double(pts.size() - 1)) return Acad::eInvalidInput;
  dist = 0.0;
  size_t i = 0;
  // Adds every segment wholly below param, then a fraction of the next one. For example, param 1.5
  // on points (0,0,0), (1,0,0), (1,2,0) gives 1 + 2·0.5 = 2.
  for (; i + 1 < pts.size() && double(i + 1) <= param; ++i)
    dist += pts[i].distanceTo(pts[i + 1]);
  // At the end parameter the loop has consumed every segment, so no fraction is added.
  if (i + 1 < pts.size()) dist += pts[i].distanceTo(pts[i + 1]) * (param - double(i));
  return assertReadEnabled();
}

// Moves each vertex child's m_position directly, without calling the vertex's own transformBy.
// Control vertices move too.
Acad::ErrorStatus AcDb3dPolyline::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (AcDbObject* c : children()) {
    if (auto* v = AcDb3dPolylineVertex::cast(c)) v->m_position.transformBy(xform);
  }
  return Acad::eOk;
}

// Vertices are written as v0, v1, … in child order, control vertices included and without the
// closing repeat.
void AcDb3dPolyline::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("closed", m_closed);
  int i = 0;
  for (AcDbObject* c : children()) {
    if (auto* v = AcDb3dPolylineVertex::cast(c))
      out.field(("v" + std::to_string(i++)).c_str(), v->m_position);
  }
}

// ---- Spline -------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, "SPLINE")

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, Adesk::Boolean rational,
                                           Adesk::Boolean closed, Adesk::Boolean periodic,
                                           const AcGePoint3dArray& controlPoints,
                                           const AcGeDoubleArray& knots,
                                           const AcGeDoubleArray& weights, double controlPtTol,
                                           double knotTol) {
  // The old data is cleared before validation, so a rejected call leaves a null spline of degree
  // 0, not the previous curve.
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  m_points.clear();
  m_knots.clear();
  m_weights.clear();
  m_degree = 0;
  int n = controlPoints.length();
  // Requires degree ≥ 1, at least degree + 1 control points, and exactly n + degree + 1 knots. For
  // example, degree 3 with 5 points needs 9 knots.
  bool ok = degree >= 1 && n >= degree + 1 && knots.length() == n + degree + 1;
  for (int i = 1; ok && i < knots.length(); ++i)
    ok = knots[i] >= knots[i - 1];
  // Weights are checked and kept only for a rational spline, which needs one positive weight per
  // point. Otherwise m_weights stays empty and evaluation uses weight 1.
  if (ok && rational) {
    ok = weights.length() == n;
    for (int i = 0; ok && i < n; ++i)
      ok = weights[i] > 0.0;
  }
  if (!ok) return Acad::eInvalidInput;
  m_degree = degree;
  m_rational = rational;
  m_closed = closed;
  m_periodic = periodic;
  m_points.assign(controlPoints.asArrayPtr(), controlPoints.asArrayPtr() + n);
  m_knots.assign(knots.asArrayPtr(), knots.asArrayPtr() + knots.length());
  if (rational) m_weights.assign(weights.asArrayPtr(), weights.asArrayPtr() + n);
  // The tolerances are stored and returned by getNurbsData.
  m_pointTol = controlPtTol;
  m_knotTol = knotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setNurbsData(int degree, Adesk::Boolean rational,
                                           Adesk::Boolean closed, Adesk::Boolean periodic,
                                           const AcGePoint3dArray& controlPoints,
                                           const AcGeKnotVector& knots,
                                           const AcGeDoubleArray& weights, double controlPtTol,
                                           double knotTol) {
  // This overload forwards the knot vector's values to the array overload.
  return setNurbsData(degree, rational, closed, periodic, controlPoints, knots.values(), weights,
                      controlPtTol, knotTol);
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, Adesk::Boolean& rational,
                                           Adesk::Boolean& closed, Adesk::Boolean& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeDoubleArray& knots,
                                           AcGeDoubleArray& weights, double& controlPtTol,
                                           double& knotTol) const {
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  degree = m_degree;
  rational = m_rational;
  closed = m_closed;
  periodic = m_periodic;
  // The outputs are emptied before filling, so nothing from the caller remains. Weights come back
  // empty for a non-rational spline.
  controlPoints.removeAll();
  knots.removeAll();
  weights.removeAll();
  for (const AcGePoint3d& p : m_points)
    controlPoints.append(p);
  for (double k : m_knots)
    knots.append(k);
  for (double w : m_weights)
    weights.append(w);
  controlPtTol = m_pointTol;
  knotTol = m_knotTol;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getNurbsData(int& degree, Adesk::Boolean& rational,
                                           Adesk::Boolean& closed, Adesk::Boolean& periodic,
                                           AcGePoint3dArray& controlPoints, AcGeKnotVector& knots,
                                           AcGeDoubleArray& weights, double& controlPtTol,
                                           double& knotTol) const {
  AcGeDoubleArray values;
  Acad::ErrorStatus es = getNurbsData(degree, rational, closed, periodic, controlPoints, values,
                                      weights, controlPtTol, knotTol);
  // The knot vector is built even when the read fails, in which case it comes from an empty array.
  knots = AcGeKnotVector(values);
  return es;
}

Adesk::Boolean AcDbSpline::isNull() const {
  // Degree 0 is the null state, which setNurbsData also leaves after rejected input.
  return getChecked(this, m_degree) == 0;
}
int AcDbSpline::degree() const {
  return getChecked(this, m_degree);
}
Adesk::Boolean AcDbSpline::isRational() const {
  return getChecked(this, m_rational);
}
Adesk::Boolean AcDbSpline::isClosed() const {
  return getChecked(this, m_closed);
}
Adesk::Boolean AcDbSpline::isPeriodic() const {
  return getChecked(this, m_periodic);
}
int AcDbSpline::numControlPoints() const {
  return static_cast<int>(getChecked(this, m_points).size());
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  // Only the control points move, while knots and weights stay as they are. For affine maps,
  // moving the control points moves the NURBS curve the same way.
  for (AcGePoint3d& p : m_points)
    p.transformBy(xform);
  return Acad::eOk;
}

void AcDbSpline::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("null", m_degree == 0);
  // A null spline writes only its null flag.
  if (m_degree == 0) return;
  out.field("degree", m_degree);
  out.field("rational", m_rational);
  out.field("closed", m_closed);
  out.field("periodic", m_periodic);
  for (size_t i = 0; i < m_points.size(); ++i)
    out.field(("cv" + std::to_string(i)).c_str(), m_points[i]);
  // Knots, and weights when present, are each joined with commas through formatDouble into a
  // single field.
  std::string knots;
  for (size_t i = 0; i < m_knots.size(); ++i)
    knots += (i ? "," : "") + arxsim::formatDouble(m_knots[i]);
  out.field("knots", knots.c_str());
  if (!m_weights.empty()) {
    std::string weights;
    for (size_t i = 0; i < m_weights.size(); ++i)
      weights += (i ? "," : "") + arxsim::formatDouble(m_weights[i]);
    out.field("weights", weights.c_str());
  }
}

// ---- Leader -------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbLeader, AcDbCurve, "LEADER")

Adesk::Boolean AcDbLeader::appendVertex(const AcGePoint3d& point) {
  // A failed write check returns false rather than an error status.
  if (assertWriteEnabled() != Acad::eOk) return false;
  m_vertices.push_back(point);
  return true;
}

int AcDbLeader::numVertices() const {
  return static_cast<int>(getChecked(this, m_vertices).size());
}

AcGePoint3d AcDbLeader::vertexAt(int i) const {
  assertReadEnabled();
  // Out-of-range indices give a default-constructed point instead of an error.
  if (i < 0 || i >= static_cast<int>(m_vertices.size())) return AcGePoint3d();
  return m_vertices[static_cast<size_t>(i)];
}

AcDbObjectId AcDbLeader::dimensionStyle() const {
  return getChecked(this, m_style);
}
Acad::ErrorStatus AcDbLeader::setDimensionStyle(AcDbObjectId style) {
  return setChecked(this, m_style, style);
}

// The value comes from the override set by setDimasz if there is one. Otherwise it is the style's
// value when m_style resolves to a dimension style record, and finally
// arxsim::defaultLeaderArrowSize().
double AcDbLeader::dimasz() const {
  assertReadEnabled();
  auto it = m_overrides.find("dimasz");
  if (it != m_overrides.end()) return it->second;
  if (auto* style = AcDbDimStyleTableRecord::cast(arxsim::peek(m_style))) return style->dimasz();
  return arxsim::defaultLeaderArrowSize();
}

double AcDbLeader::dimscale() const {
  assertReadEnabled();
  auto it = m_overrides.find("dimscale");
  if (it != m_overrides.end()) return it->second;
  // Follows the same order as dimasz, with 1 as the final fallback.
  if (auto* style = AcDbDimStyleTableRecord::cast(arxsim::peek(m_style))) return style->dimscale();
  return 1.0;
}

Acad::ErrorStatus AcDbLeader::setDimasz(double v) {
  Acad::ErrorStatus es = assertWriteEnabled();
  // The value is stored as an override. From then on it takes priority over the style, and
  // arxsimDump writes it.
  if (es == Acad::eOk) m_overrides["dimasz"] = v;
  return es;
}

Acad::ErrorStatus AcDbLeader::setDimscale(double v) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_overrides["dimscale"] = v;
  return es;
}

Acad::ErrorStatus AcDbLeader::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  // Only the vertices move, so overrides such as dimasz keep their values under scaling.
  for (AcGePoint3d& p : m_vertices)
    p.transformBy(xform);
  return Acad::eOk;
}

void AcDbLeader::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  // Writes the style by record name, then each override under its own key, then the vertices as
  // v0, v1, ….
  out.field("style", arxsim::recordName(m_style));
  for (auto& o : m_overrides)
    out.field(o.first.c_str(), o.second);
  for (size_t i = 0; i < m_vertices.size(); ++i)
    out.field(("v" + std::to_string(i)).c_str(), m_vertices[i]);
}
