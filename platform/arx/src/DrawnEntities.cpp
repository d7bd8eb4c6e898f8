// Entity classes the system only reads: rays, construction lines, ellipses, lightweight
// polylines with bulges, 2D solids, and compound entities that explode into given parts.
#include <cmath>

#include "EntityHelpers.h"
#include "arx/AcDbDrawnEntities.h"
#include "arx/arxsim_host.h"

using arxsim::getChecked;
using arxsim::setChecked;

namespace {
// 2π, used to wrap angles and to test whether an ellipse sweep is full.
const double kTwoPi = 6.283185307179586476925286766559;
}

ARXSIM_DEFINE_MEMBERS(AcDbRay, AcDbCurve, "RAY")
ARXSIM_DEFINE_MEMBERS(AcDbXline, AcDbCurve, "XLINE")
ARXSIM_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, "ELLIPSE")
ARXSIM_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, "LWPOLYLINE")
ARXSIM_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, "SOLID")
ARXSIM_DEFINE_MEMBERS(AcDb2dPolyline, AcDbCurve, "POLYLINE")
ARXSIM_DEFINE_MEMBERS(AcDbAttribute, AcDbText, "ATTRIB")
ARXSIM_DEFINE_MEMBERS(AcDbCompoundEntity, AcDbEntity, "")
ARXSIM_DEFINE_MEMBERS(AcDbMline, AcDbCompoundEntity, "MLINE")
ARXSIM_DEFINE_MEMBERS(AcDbHatch, AcDbCompoundEntity, "HATCH")
ARXSIM_DEFINE_MEMBERS(AcDb3dSolid, AcDbCompoundEntity, "3DSOLID")
ARXSIM_DEFINE_MEMBERS(AcDbBody, AcDbCompoundEntity, "BODY")
ARXSIM_DEFINE_MEMBERS(AcDbRegion, AcDbCompoundEntity, "REGION")

// ---- Ray and construction line ------------------------------------------------------------

AcGePoint3d AcDbRay::basePoint() const {
  return getChecked(this, m_base);
}
AcGeVector3d AcDbRay::unitDir() const {
  // Holds a unit vector, since both setUnitDir and transformBy normalize it.
  return getChecked(this, m_dir);
}
Acad::ErrorStatus AcDbRay::setBasePoint(const AcGePoint3d& p) {
  return setChecked(this, m_base, p);
}

Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v) {
  // A zero vector has no direction, so it is refused. Any other vector is stored scaled to length
  // 1.
  if (v.isZeroLength()) return Acad::eInvalidInput;
  return setChecked(this, m_dir, v.normal());
}

// Neither non-uniform nor skewed matrices are refused here. The direction is renormalized after
// transforming because scaling changes its length.
Acad::ErrorStatus AcDbRay::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  m_base.transformBy(xform);
  m_dir.transformBy(xform).normalize();
  return Acad::eOk;
}

void AcDbRay::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("base", m_base);
  out.field("dir", m_dir);
}

AcGePoint3d AcDbXline::basePoint() const {
  return getChecked(this, m_base);
}
AcGeVector3d AcDbXline::unitDir() const {
  return getChecked(this, m_dir);
}
Acad::ErrorStatus AcDbXline::setBasePoint(const AcGePoint3d& p) {
  return setChecked(this, m_base, p);
}

Acad::ErrorStatus AcDbXline::setUnitDir(const AcGeVector3d& v) {
  // A zero vector is refused and any other is stored normalized, as for the ray.
  if (v.isZeroLength()) return Acad::eInvalidInput;
  return setChecked(this, m_dir, v.normal());
}

// The base point is transformed, then the direction is transformed and normalized back to length
// 1.
Acad::ErrorStatus AcDbXline::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  m_base.transformBy(xform);
  m_dir.transformBy(xform).normalize();
  return Acad::eOk;
}

void AcDbXline::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("base", m_base);
  out.field("dir", m_dir);
}

// ---- Ellipse ------------------------------------------------------------------------------

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle)
    : m_center(center), m_normal(unitNormal), m_major(majorAxis), m_ratio(radiusRatio),
      m_start(startAngle), m_end(endAngle) {}

AcGePoint3d AcDbEllipse::center() const {
  return getChecked(this, m_center);
}
AcGeVector3d AcDbEllipse::normal() const {
  return getChecked(this, m_normal);
}
AcGeVector3d AcDbEllipse::majorAxis() const {
  return getChecked(this, m_major);
}

AcGeVector3d AcDbEllipse::minorAxis() const {
  assertReadEnabled();
  // The minor axis is the unit normal crossed with the major axis, scaled by the ratio. For
  // example, normal (0,0,1), major (2,0,0) and ratio 0.5 give (0,1,0).
  return m_normal.normal().crossProduct(m_major) * m_ratio;
}

double AcDbEllipse::radiusRatio() const {
  return getChecked(this, m_ratio);
}
double AcDbEllipse::startAngle() const {
  return getChecked(this, m_start);
}
double AcDbEllipse::endAngle() const {
  return getChecked(this, m_end);
}

// Whole turns are split off and then added back, so the answer keeps the input's revolution. For
// example, with ratio 0.5 and angle π/4, t = atan2(0.707, 0.354) ≈ 1.107, and 0.5·tan(1.107) = 1 =
// tan(π/4).
double AcDbEllipse::paramAtAngle(double angle) const {
  assertReadEnabled();
  // The point at that angle from the major axis lies where tan(angle) = ratio * tan(t).
  double turns = std::floor(angle / kTwoPi);
  double rest = angle - turns * kTwoPi;
  double t = std::atan2(std::sin(rest), m_ratio * std::cos(rest));
  // atan2 returns values in (−π, π], so this shift puts t in [0, 2π) before the turns are added
  // back.
  if (t < 0) t += kTwoPi;
  return t + turns * kTwoPi;
}

Adesk::Boolean AcDbEllipse::isClosed() const {
  assertReadEnabled();
  // An ellipse counts as closed when the sweep is a full 2π, or when start and end coincide, each
  // within 1e-10.
  return std::fabs(std::fabs(m_end - m_start) - kTwoPi) < 1e-10 ||
         std::fabs(m_end - m_start) < 1e-10;
}

Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  // Non-uniform scaling would change the axis ratio, so only uniformly scaled orthogonal matrices
  // are accepted. The ratio and the angles are kept as they are.
  if (!xform.isUniScaledOrtho()) return Acad::eCannotScaleNonUniformly;
  m_center.transformBy(xform);
  m_major.transformBy(xform);
  m_normal = arxsim::transformNormal(m_normal, xform);
  return Acad::eOk;
}

void AcDbEllipse::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("center", m_center);
  out.field("normal", m_normal);
  out.field("major", m_major);
  out.field("ratio", m_ratio);
  out.field("startAngle", m_start);
  out.field("endAngle", m_end);
}

// ---- Lightweight polyline -----------------------------------------------------------------

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point,
                                            double bulge, double, double) {
  // The two trailing width arguments are ignored. An index equal to the vertex count appends at
  // the end.
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (index > m_vertices.size()) return Acad::eInvalidIndex;
  m_vertices.insert(m_vertices.begin() + index, Vertex{point, bulge});
  return Acad::eOk;
}

unsigned int AcDbPolyline::numVerts() const {
  return static_cast<unsigned int>(getChecked(this, m_vertices).size());
}

// The 2D vertex is lifted to the polyline's elevation for z.
Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  if (index >= m_vertices.size()) return Acad::eInvalidIndex;
  point.set(m_vertices[index].point.x, m_vertices[index].point.y, m_elevation);
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  if (index >= m_vertices.size()) return Acad::eInvalidIndex;
  bulge = m_vertices[index].bulge;
  return assertReadEnabled();
}

// The next index of the last vertex wraps to 0 only on a closed polyline with at least two
// vertices. Otherwise the last vertex starts no segment.
bool AcDbPolyline::nextOf(unsigned int index, unsigned int& next) const {
  if (index + 1 < m_vertices.size()) {
    next = index + 1;
    return true;
  }
  next = 0;
  return m_closed && m_vertices.size() > 1;
}

// For example, on an open three-vertex polyline, index 2 is kEmpty. On a one-vertex polyline,
// index 0 is kPoint.
AcDbPolyline::SegType AcDbPolyline::segType(unsigned int index) const {
  assertReadEnabled();
  if (index >= m_vertices.size()) return kEmpty;
  if (m_vertices.size() == 1) return kPoint;
  unsigned int next = 0;
  if (!nextOf(index, next)) return kEmpty;
  if (m_vertices[index].point == m_vertices[next].point) return kCoincident;
  return m_vertices[index].bulge != 0.0 ? kArc : kLine;
}

// The bulge is not consulted; the segment runs straight from this vertex to the next.
Acad::ErrorStatus AcDbPolyline::getLineSegAt(unsigned int index, AcGeLineSeg3d& segment) const {
  unsigned int next = 0;
  if (index >= m_vertices.size() || !nextOf(index, next)) return Acad::eInvalidIndex;
  AcGePoint3d a, b;
  getPointAt(index, a);
  getPointAt(next, b);
  segment.set(a, b);
  return Acad::eOk;
}

// The sweep angle is 4·atan|bulge|, so a bulge of 1 gives a half circle. An index with no
// following vertex, or a zero bulge, gives eInvalidIndex.
Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int index, AcGeCircArc3d& arc) const {
  unsigned int next = 0;
  if (index >= m_vertices.size() || !nextOf(index, next) || m_vertices[index].bulge == 0.0) {
    return Acad::eInvalidIndex;
  }
  AcGePoint3d p, q;
  getPointAt(index, p);
  getPointAt(next, q);
  const double bulge = m_vertices[index].bulge;
  const double sweep = 4.0 * std::atan(std::fabs(bulge));
  AcGeVector3d chord = q - p;
  const double length = chord.length();
  if (length == 0.0) return Acad::eDegenerateGeometry;
  // The centre lies off the chord's middle by (L / 2) (1 - b^2) / (2 b), to the left of the
  // chord for a positive bulge (counter-clockwise arc).
  const double offset = (length / 2.0) * (1.0 - bulge * bulge) / (2.0 * bulge);
  // This is the chord's unit direction turned 90° counter-clockwise. A negative bulge makes offset
  // negative, which moves the centre to the right.
  AcGeVector3d left(-chord.y / length, chord.x / length, 0.0);
  // For example, p=(0,0), q=(2,0) and bulge 0.5 give offset 1·0.75/1 = 0.75, a centre at (1,0.75)
  // and a radius of 1.25.
  AcGePoint3d center = p + chord * 0.5 + left * offset;
  const double radius = p.distanceTo(center);
  // The arc starts at p. A −z normal turns the sweep clockwise for a negative bulge.
  AcGeVector3d normal(0, 0, bulge > 0 ? 1.0 : -1.0);
  arc = AcGeCircArc3d(center, normal, p - center, radius, 0.0, sweep);
  return assertReadEnabled();
}

void AcDbPolyline::setClosed(Adesk::Boolean closed) {
  setChecked(this, m_closed, closed);
}
Adesk::Boolean AcDbPolyline::isClosed() const {
  return getChecked(this, m_closed);
}
double AcDbPolyline::elevation() const {
  return getChecked(this, m_elevation);
}
void AcDbPolyline::setElevation(double elevation) {
  setChecked(this, m_elevation, elevation);
}

Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  // The polyline stays in its plane: only transforms that keep the z axis are taken.
  AcGeVector3d z(0, 0, 1);
  z.transformBy(xform);
  // z.z ≤ 0 refuses flips that would turn the polyline to face the other way.
  if (!xform.isUniScaledOrtho() || std::fabs(z.x) > 1e-12 || std::fabs(z.y) > 1e-12 || z.z <= 0) {
    return Acad::eCannotScaleNonUniformly;
  }
  for (Vertex& v : m_vertices) {
    AcGePoint3d p(v.point.x, v.point.y, m_elevation);
    p.transformBy(xform);
    v.point = AcGePoint2d(p.x, p.y);
  }
  // The new elevation is the z of a point at the old elevation after transforming. For example,
  // moving by (0,0,5) from elevation 2 gives 7.
  AcGePoint3d origin(0, 0, m_elevation);
  m_elevation = origin.transformBy(xform).z;
  return Acad::eOk;
}

void AcDbPolyline::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("closed", m_closed);
  out.field("elevation", m_elevation);
  // Vertices are written as v0, v1, … with the elevation as z. A bulge key bN is written only when
  // that vertex's bulge is non-zero.
  for (size_t i = 0; i < m_vertices.size(); ++i) {
    std::string key = "v" + std::to_string(i);
    out.field(key.c_str(), AcGePoint3d(m_vertices[i].point.x, m_vertices[i].point.y, m_elevation));
    if (m_vertices[i].bulge != 0.0)
      out.field(("b" + std::to_string(i)).c_str(), m_vertices[i].bulge);
  }
}

// ---- 2D solid -----------------------------------------------------------------------------

AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                     const AcGePoint3d& p3)
    : m_corners{p0, p1, p2, p3} {}

Acad::ErrorStatus AcDbSolid::getPointAt(Adesk::UInt16 index, AcGePoint3d& point) const {
  // The index is unsigned, so only values above 3 need refusing.
  if (index > 3) return Acad::eInvalidIndex;
  point = m_corners[index];
  return assertReadEnabled();
}

Acad::ErrorStatus AcDbSolid::setPointAt(Adesk::UInt16 index, const AcGePoint3d& point) {
  if (index > 3) return Acad::eInvalidIndex;
  return setChecked(this, m_corners[index], point);
}

// Each of the four corners is transformed separately. No kind of matrix is refused.
Acad::ErrorStatus AcDbSolid::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (AcGePoint3d& p : m_corners)
    p.transformBy(xform);
  return Acad::eOk;
}

void AcDbSolid::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  for (int i = 0; i < 4; ++i)
    out.field(("c" + std::to_string(i)).c_str(), m_corners[i]);
}

// ---- Compound entities --------------------------------------------------------------------

void AcDbCompoundEntity::arxsimAddLinePart(const AcGePoint3d& start, const AcGePoint3d& end) {
  // Line parts are used by explode only when no part maker is set.
  m_lines.push_back({start, end});
}

void AcDbCompoundEntity::arxsimSetPartMaker(PartMaker maker) {
  m_maker = std::move(maker);
}

Acad::ErrorStatus AcDbCompoundEntity::explode(AcDbVoidPtrArray& entitySet) const {
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  // The fault key is "explode:" followed by the class name, so each compound class can be made to
  // fail on its own.
  es = arxsim::anyFaults() ? arxsim::faultAt("explode:" + arxsim::utf8(isA()->name())) : Acad::eOk;
  if (es != Acad::eOk) return es;
  // A part maker replaces the stored line parts entirely, and its status is returned as is.
  if (m_maker) return m_maker(entitySet);
  for (const auto& line : m_lines)
    entitySet.append(new AcDbLine(line.first, line.second));
  return Acad::eOk;
}

// Only the stored line parts move; whatever a part maker produces is not transformed here.
Acad::ErrorStatus AcDbCompoundEntity::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  for (auto& line : m_lines) {
    line.first.transformBy(xform);
    line.second.transformBy(xform);
  }
  return Acad::eOk;
}

void AcDbCompoundEntity::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  // Only the number of line parts is written, not their points.
  out.field("parts", static_cast<int>(m_lines.size()));
}
