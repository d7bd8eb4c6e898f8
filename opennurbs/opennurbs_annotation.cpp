// First-generation annotation classes, the annotation text dot and arrow: defaults, values and
// class data (all 1.0), and the process-wide current annotation settings.
#include "opennurbs_annotation.h"

#include "opennurbs_annotation_internal.h"
#include "opennurbs_archive.h"

#include <cmath>

// ON_Annotation is registered as a virtual class. The five dimension, text and leader classes
// derive from it, while the text dot derives from ON_Point and the arrow from ON_Geometry.
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Annotation, ON_Geometry, "ABAF5873-4145-11d4-800F-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_LinearDimension, ON_Annotation, "5DE6B20D-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_RadialDimension, ON_Annotation, "5DE6B20E-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_AngularDimension, ON_Annotation, "5DE6B20F-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_TextEntity, ON_Annotation, "5DE6B210-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_Leader, ON_Annotation, "5DE6B211-486B-11d4-8014-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_AnnotationTextDot, ON_Point, "8BD94E19-59E1-11d4-8018-0010830122F0");
ON_OBJECT_IMPLEMENT(ON_AnnotationArrow, ON_Geometry, "8BD94E1A-59E1-11d4-8018-0010830122F0");

namespace {

// Null until an application registers its settings; the toolkit itself never does.
const ON_3dmAnnotationSettings* g_current_settings = nullptr;

// Wide characters used by SetTextToDefault: the degree sign follows angular values, and the
// diameter sign precedes diameter values.
const wchar_t kDegreeSign = 176;
const wchar_t kDiameterSign = 216;

} // namespace

// ---------------------------------------------------------------------------------------------
// ON_Annotation

ON_Annotation::ON_Annotation()
    : m_type(ON::dtNothing), m_textdisplaymode(ON::dtAboveLine), m_plane(ON_xy_plane),
      m_userpositionedtext(false) {}

// Returns the registered settings, or a function-local static built once by the settings
// constructor (all sizes 1.0).
const ON_3dmAnnotationSettings& ON_Annotation::AnnotationSettings() {
  static const ON_3dmAnnotationSettings defaults;
  return g_current_settings ? *g_current_settings : defaults;
}

// Stores the pointer without copying, so the caller must keep the object alive until it is
// replaced; null goes back to the built-in defaults.
void ON_Annotation::SetAnnotationSettings(const ON_3dmAnnotationSettings* settings) {
  g_current_settings = settings;
}

ON::object_type ON_Annotation::ObjectType() const {
  return ON::annotation_object;
}

// The base constructor leaves the type at dtNothing, so only objects whose constructor or Read set
// a type are valid.
bool ON_Annotation::IsValid(ON_TextLog*) const {
  return m_type != ON::dtNothing;
}

bool ON_Annotation::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  // The box comes from the 2D points placed in the plane, so it follows the plane's position.
  return on_annot::GetPlanePointsBBox(m_plane, m_points, boxmin, boxmax, bGrowBox);
}

bool ON_Annotation::Transform(const ON_Xform& xform) {
  // Only the plane moves; the points are plane coordinates and move with it.
  return m_plane.Transform(xform);
}

void ON_Annotation::SetPoint(int index, ON_3dPoint point) {
  // The z coordinate is dropped. An index outside the array is ignored, and the array never grows.
  if (index >= 0 && index < m_points.Count()) m_points[index] = ON_2dPoint(point.x, point.y);
}

ON_2dPoint ON_Annotation::Point(int index) const {
  // An index outside the array yields the plane origin (0,0), not a failure.
  if (index < 0 || index >= m_points.Count()) return ON_2dPoint(0.0, 0.0);
  return m_points[index];
}

void ON_Annotation::SetUserText(const wchar_t* text) {
  m_usertext = text ? text : L"";
}

void ON_Annotation::SetDefaultText(const wchar_t* text) {
  m_defaulttext = text ? text : L"";
}

bool ON_Annotation::GetECStoWCSXform(ON_Xform& xform) const {
  return on_annot::PlaneToWorld(m_plane, xform);
}

bool ON_Annotation::GetWCStoECSXform(ON_Xform& xform) const {
  // The inverse of the plane-to-world transform; this fails if that transform cannot be inverted.
  return on_annot::PlaneToWorld(m_plane, xform) && xform.Invert();
}

bool ON_Annotation::WriteAnnotation(ON_BinaryArchive& archive) const {
  // Common body shared by every subclass; subclasses append their own fields after it, in the same
  // order their Read consumes them.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(static_cast<int>(m_type)) &&
         archive.WritePlane(m_plane) && archive.WriteArray(m_points) &&
         archive.WriteString(m_usertext) && archive.WriteString(m_defaulttext) &&
         archive.WriteInt(m_userpositionedtext ? 1 : 0);
}

bool ON_Annotation::ReadAnnotation(ON_BinaryArchive& archive) {
  // Clears the points and strings; the plane is not reset but is overwritten on a successful read.
  m_points.Empty();
  m_usertext.Empty();
  m_defaulttext.Empty();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int type = 0, positioned = 0;
  const bool ok = archive.ReadInt(&type) && archive.ReadPlane(m_plane) &&
                  archive.ReadArray(m_points) && archive.ReadString(m_usertext) &&
                  archive.ReadString(m_defaulttext) && archive.ReadInt(&positioned);
  if (!ok) return false;
  // The stored type replaces the one set by the subclass constructor, so a radial dimension may
  // come back as dtDimDiameter.
  m_type = ON::AnnotationType(type);
  m_userpositionedtext = positioned != 0;
  // A coordinate this large only comes from a damaged record.
  return !on_annot::HasHugeCoordinate(m_plane, m_points);
}

bool ON_Annotation::Write(ON_BinaryArchive& archive) const {
  return WriteAnnotation(archive);
}

bool ON_Annotation::Read(ON_BinaryArchive& archive) {
  return ReadAnnotation(archive);
}

// ---------------------------------------------------------------------------------------------
// Dimensions, text and leader

ON_LinearDimension::ON_LinearDimension() {
  // The type is set here so the object passes IsValid.
  m_type = ON::dtDimLinear;
}

double ON_LinearDimension::NumericValue() const {
  // Distance from point 1 to point 3; a missing point counts as (0,0). For example, with points
  // (1,0) and (4,4), the value is 5.
  return Point(1).DistanceTo(Point(3));
}

void ON_LinearDimension::SetTextToDefault() {
  // "<>" marks where the measured value is placed in the displayed text.
  m_usertext = L"<>";
}

ON_RadialDimension::ON_RadialDimension() {
  m_type = ON::dtDimRadius;
}

double ON_RadialDimension::NumericValue() const {
  const double r = Point(0).DistanceTo(Point(1));
  // The radius is the distance from point 0 to point 1 and is doubled for diameter types. For
  // example, a radius of 2.5 gives 5.
  return m_type == ON::dtDimDiameter ? 2.0 * r : r;
}

void ON_RadialDimension::SetTextToDefault() {
  if (m_type == ON::dtDimDiameter) {
    const wchar_t text[] = {kDiameterSign, L'<', L'>', 0};
    m_usertext = text;
  } else {
    m_usertext = L"R<>";
  }
}

ON_AngularDimension::ON_AngularDimension() : m_angle(0.0), m_radius(0.0) {
  m_type = ON::dtDimAngular;
}

double ON_AngularDimension::NumericValue() const {
  // Radians to degrees: an m_angle of pi/2 gives 90.
  return m_angle * 180.0 / ON_PI;
}

void ON_AngularDimension::SetTextToDefault() {
  const wchar_t text[] = {L'<', L'>', kDegreeSign, 0};
  m_usertext = text;
}

bool ON_AngularDimension::Write(ON_BinaryArchive& archive) const {
  // Angle and radius follow the common body.
  return WriteAnnotation(archive) && archive.WriteDouble(m_angle) && archive.WriteDouble(m_radius);
}

bool ON_AngularDimension::Read(ON_BinaryArchive& archive) {
  // Reset so a short record cannot leave stale values.
  m_angle = m_radius = 0.0;
  if (!ReadAnnotation(archive) || !archive.ReadDouble(&m_angle) || !archive.ReadDouble(&m_radius))
    return false;
  // Later writers may store no points at all; the plane, angle and radius then carry the shape.
  const bool angle_ok = m_angle > 0.0 && m_angle <= on_annot::kCoordinateLimit;
  const bool radius_ok = m_radius > 0.0 && m_radius <= on_annot::kCoordinateLimit;
  // A zero angle or radius, or one above the coordinate limit, fails the read even when every
  // field was read.
  return angle_ok && radius_ok;
}

ON_TextEntity::ON_TextEntity() : m_fontweight(400), m_height(20.0) {
  // Defaults are font weight 400 and height 20.
  m_type = ON::dtTextBlock;
}

bool ON_TextEntity::Write(ON_BinaryArchive& archive) const {
  return WriteAnnotation(archive) && archive.WriteString(m_facename) &&
         archive.WriteInt(m_fontweight) && archive.WriteDouble(m_height);
}

bool ON_TextEntity::Read(ON_BinaryArchive& archive) {
  m_facename.Empty();
  if (!ReadAnnotation(archive) || !archive.ReadString(m_facename) ||
      !archive.ReadInt(&m_fontweight) || !archive.ReadDouble(&m_height))
    return false;
  // The height is checked by magnitude only, so a negative height within the limit passes.
  return std::fabs(m_height) <= on_annot::kCoordinateLimit;
}

ON_Leader::ON_Leader() {
  m_type = ON::dtLeader;
}

// ---------------------------------------------------------------------------------------------
// ON_AnnotationTextDot

bool ON_AnnotationTextDot::IsValid(ON_TextLog*) const {
  // A dot is valid only with text; its position is not checked.
  return !m_text.IsEmpty();
}

bool ON_AnnotationTextDot::Write(ON_BinaryArchive& archive) const {
  // point is the location inherited from ON_Point.
  return archive.Write3dmChunkVersion(1, 0) && archive.WritePoint(point) &&
         archive.WriteString(m_text);
}

bool ON_AnnotationTextDot::Read(ON_BinaryArchive& archive) {
  m_text.Empty();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  // Point first, then text, matching Write.
  return archive.ReadPoint(point) && archive.ReadString(m_text);
}

// ---------------------------------------------------------------------------------------------
// ON_AnnotationArrow

ON_AnnotationArrow::ON_AnnotationArrow() : m_tail(0.0, 0.0, 0.0), m_head(0.0, 0.0, 0.0) {}

ON::object_type ON_AnnotationArrow::ObjectType() const {
  return ON::annotation_object;
}

bool ON_AnnotationArrow::IsValid(ON_TextLog*) const {
  // An arrow whose head and tail coincide is invalid.
  return !(m_head == m_tail);
}

bool ON_AnnotationArrow::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  const ON_3dPoint points[2] = {m_tail, m_head};
  return on_annot::GetPointsBBox(points, 2, boxmin, boxmax, bGrowBox);
}

bool ON_AnnotationArrow::Transform(const ON_Xform& xform) {
  // Both ends are mapped as points, so the arrow can change length under scaling; this never
  // fails.
  m_tail = xform * m_tail;
  m_head = xform * m_head;
  return true;
}

bool ON_AnnotationArrow::Write(ON_BinaryArchive& archive) const {
  return archive.Write3dmChunkVersion(1, 0) && archive.WritePoint(m_tail) &&
         archive.WritePoint(m_head);
}

bool ON_AnnotationArrow::Read(ON_BinaryArchive& archive) {
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  // Tail then head, matching Write.
  return archive.ReadPoint(m_tail) && archive.ReadPoint(m_head);
}
