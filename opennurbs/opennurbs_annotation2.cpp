// Second-generation annotation classes: defaults, values, validity, class data 1.0, and the
// first-generation form that version 2 archives receive in their place.
#include "opennurbs_annotation2.h"

#include "opennurbs_annotation.h"
#include "opennurbs_annotation_internal.h"
#include "opennurbs_archive.h"

#include <cmath>

// The base class uses the virtual form of the registration macro and the five concrete classes the
// ordinary form. Each string is the class id under which archives record objects of that class.
ON_VIRTUAL_OBJECT_IMPLEMENT(ON_Annotation2, ON_Geometry, "8D820224-BC6C-46b4-9066-BF39CC13AEFB");
ON_OBJECT_IMPLEMENT(ON_LinearDimension2, ON_Annotation2, "BD57F33B-A1B2-46e9-9C6E-AF09D30FFDDE");
ON_OBJECT_IMPLEMENT(ON_RadialDimension2, ON_Annotation2, "B2B683FC-7964-4e96-B1F9-9B356A76B08B");
ON_OBJECT_IMPLEMENT(ON_AngularDimension2, ON_Annotation2, "841BC40B-A971-4a8e-94E5-BBA26D67348E");
ON_OBJECT_IMPLEMENT(ON_TextEntity2, ON_Annotation2, "46F75541-F46B-48be-AA7E-B353BBE068A7");
ON_OBJECT_IMPLEMENT(ON_Leader2, ON_Annotation2, "14922B7A-5B65-4f11-8345-D415A9637129");

namespace {

const wchar_t kRadiusText[] = {L'R', L'<', L'>', 0};
const wchar_t kDiameterText[] = {216, L'<', L'>', 0};
const wchar_t kAngleText[] = {L'<', L'>', 176, 0};

// First-generation texts are placed by their upper-left corner, second-generation ones by the
// left end of the first baseline; this is the distance between the two, in text heights.
constexpr double kTextTopOffset = 1.1;

// The tolerance grows with the operands. For a = b = 0 it is ON_SQRT_EPSILON itself; for values
// near 1000 it is about 2001 times that, so a gap of 0.001 there still counts as different.
bool Near(double a, double b) {
  return std::fabs(a - b) <= ON_SQRT_EPSILON * (1.0 + std::fabs(a) + std::fabs(b));
}

// Exact test, with no tolerance. SetPointCount fills new points with exactly (0,0), so this
// detects points still holding that fill.
bool IsOrigin(const ON_2dPoint& p) {
  return p.x == 0.0 && p.y == 0.0;
}

// Relies on the order of ON::eAnnotationType, with every accepted type lying between dtDimLinear
// and dtTextBlock. dtNothing, which Create assigns, lies outside that range, so an object whose
// type was never set is invalid.
bool KnownType(ON::eAnnotationType type) {
  return type >= ON::dtDimLinear && type <= ON::dtTextBlock;
}

// Old readers expect five points in linear and radial dimensions, so the file gets them even
// when the object holds four; the object itself is not changed.
void PadPointsForOldReaders(ON::eAnnotationType type, ON_SimpleArray<ON_2dPoint>& points,
                            bool& positioned) {
  // Only an exact count of four is padded. The fifth point takes the x midway between extension
  // origins [0] and [2] and the y of arrow [1], so (0,0),(0,5),(10,0),(10,5) gain (5,5), and the
  // user-positioned flag is cleared. Any other count leaves both the points and the flag
  // untouched.
  if (type == ON::dtDimLinear || type == ON::dtDimAligned) {
    if (points.Count() == 4) {
      points.Append(ON_2dPoint(0.5 * (points[0].x + points[2].x), points[1].y));
      positioned = false;
    }
    return;
  }
  // For radial types the fifth point is always a copy of point [2]: it is appended when there are
  // four points and overwritten when there are five or more. The flag is cleared whatever the
  // count, even below four points.
  if (type == ON::dtDimRadius || type == ON::dtDimDiameter) {
    if (points.Count() == 4) points.Append(points[2]);
    if (points.Count() >= 5) points[4] = points[2];
    positioned = false;
  }
}

// Returns a new object owned by the caller, or nullptr for any type outside the seven listed, such
// as dtNothing.
ON_Annotation* NewFirstGenerationForm(const ON_Annotation2& a) {
  switch (a.m_type) {
  case ON::dtDimLinear:
  case ON::dtDimAligned:
    return new ON_LinearDimension();
  case ON::dtDimRadius:
  case ON::dtDimDiameter:
    return new ON_RadialDimension();
  case ON::dtDimAngular:
    return new ON_AngularDimension();
  case ON::dtLeader:
    return new ON_Leader();
  case ON::dtTextBlock:
    return new ON_TextEntity();
  default:
    return nullptr;
  }
}

// The first generation keeps the angular apex last: its [0]..[3] are our [1], [2], [3], [0].
void ConvertAngular(const ON_Annotation2& a, ON_AngularDimension& out) {
  // A base-class object whose type merely says angular fails this cast, and the target keeps its
  // own angle and radius.
  if (const ON_AngularDimension2* angular = ON_AngularDimension2::Cast(&a)) {
    out.SetAngle(angular->Angle());
    out.SetRadius(angular->Radius());
  }
  // ConvertBack has already copied the points, so with fewer than four they stay in their original
  // order. With four or more, the indexing below is in range.
  if (a.m_points.Count() < 4) return;
  // Reads only from the source, so the target can be overwritten in place. With more than four
  // points, entries from [4] on keep their copied values.
  for (int i = 0; i < 4; ++i)
    out.m_points[i] = a.m_points[(i + 1) % 4];
}

void ConvertText(const ON_Annotation2& a, ON_TextEntity& out) {
  // The font index in m_index is not carried over; weight 400 and an empty face name are written
  // in its place.
  out.SetHeight(a.m_textheight);
  out.SetFontWeight(400);
  out.SetFaceName(L"");
  // Moves the anchor up along the plane's y axis by 1.1 text heights, so a height of 2 moves it
  // 2.2 units. UpdateEquation then refreshes the plane equation, which would otherwise still
  // describe the old origin.
  out.m_plane.origin = out.m_plane.origin + kTextTopOffset * a.m_textheight * out.m_plane.yaxis;
  out.m_plane.UpdateEquation();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ON_Annotation2

ON_Annotation2::ON_Annotation2() {
  Create();
}

void ON_Annotation2::Create() {
  m_type = ON::dtNothing;
  m_textdisplaymode = ON::dtAboveLine;
  m_plane = ON_xy_plane;
  m_points.Empty();
  m_usertext.Empty();
  m_userpositionedtext = false;
  m_index = -1;
  m_textheight = 1.0;
}

ON::object_type ON_Annotation2::ObjectType() const {
  return ON::annotation_object;
}

// The log is never written to. Every point coordinate must pass ON_IsValid, which rejects
// ON_UNSET_VALUE and non-finite values.
bool ON_Annotation2::IsValid(ON_TextLog*) const {
  if (!KnownType(m_type) || !m_plane.IsValid()) return false;
  for (int i = 0; i < m_points.Count(); ++i) {
    if (!ON_IsValid(m_points[i].x) || !ON_IsValid(m_points[i].y)) return false;
  }
  return true;
}

bool ON_Annotation2::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return on_annot::GetPlanePointsBBox(m_plane, m_points, boxmin, boxmax, bGrowBox);
}

bool ON_Annotation2::Transform(const ON_Xform& xform) {
  return m_plane.Transform(xform);
}

// A count at or below the current one, including a negative count, changes nothing.
void ON_Annotation2::SetPointCount(int count) {
  while (m_points.Count() < count)
    m_points.Append(ON_2dPoint(0.0, 0.0));
}

// Any other index, whether negative or more than one past the end, is ignored without notice.
void ON_Annotation2::SetPoint(int index, const ON_2dPoint& point) {
  if (index >= 0 && index < m_points.Count())
    m_points[index] = point;
  else if (index == m_points.Count())
    m_points.Append(point);
}

ON_2dPoint ON_Annotation2::Point(int index) const {
  if (index < 0 || index >= m_points.Count()) return ON_2dPoint(0.0, 0.0);
  return m_points[index];
}

// A negative count is treated as zero and empties the list. A longer list is cut down first and a
// shorter one is then filled with (0,0): five points with count 3 keep [0]..[2], and two points
// with count 3 gain one (0,0).
void ON_Annotation2::ReservePoints(int count) {
  if (count < 0) count = 0;
  m_points.Reserve(count);
  if (m_points.Count() > count) m_points.SetCount(count);
  SetPointCount(count);
}

// A null pointer becomes an empty string.
void ON_Annotation2::SetUserText(const wchar_t* text) {
  m_usertext = text ? text : L"";
}

// Zero, negative and NaN heights all fail this test and leave the old height in place.
void ON_Annotation2::SetHeight(double height) {
  if (height > ON_SQRT_EPSILON) m_textheight = height;
}

// The matrix is filled even for an invalid plane; only the return value shows the failure.
bool ON_Annotation2::GetECStoWCSXform(ON_Xform& xform) const {
  return on_annot::PlaneToWorld(m_plane, xform);
}

bool ON_Annotation2::GetWCStoECSXform(ON_Xform& xform) const {
  // The inverse is attempted only for a valid plane. A singular matrix also makes this return
  // false.
  return on_annot::PlaneToWorld(m_plane, xform) && xform.Invert();
}

// m_index and m_textheight are not copied here; ArchiveSubstitute carries the text height through
// ConvertText.
void ON_Annotation2::ConvertBack(ON_Annotation& target) const {
  target.m_type = m_type;
  target.m_textdisplaymode = m_textdisplaymode;
  target.m_plane = m_plane;
  target.m_points = m_points;
  target.m_usertext = m_usertext;
  target.m_defaulttext.Empty();
  target.m_userpositionedtext = m_userpositionedtext;
}

ON_Object* ON_Annotation2::ArchiveSubstitute(int archive_version) const {
  // No substitute is made for archive versions above 2.
  if (archive_version > 2) return nullptr;
  ON_Annotation* out = NewFirstGenerationForm(*this);
  if (!out) return nullptr; // no older form: version 2 readers skip the record
  ConvertBack(*out);
  // The linear, radial and leader forms need nothing beyond ConvertBack. Points are copied
  // unpadded here, because padding happens only in WriteAnnotation2.
  if (ON_AngularDimension* angular = ON_AngularDimension::Cast(out))
    ConvertAngular(*this, *angular);
  else if (ON_TextEntity* text = ON_TextEntity::Cast(out))
    ConvertText(*this, *text);
  return out;
}

bool ON_Annotation2::WriteAnnotation2(ON_BinaryArchive& archive) const {
  // Padding works on copies, so the object keeps its own point count and flag. As a result, a
  // linear or radial dimension written with four points reads back with five points and the flag
  // false.
  ON_SimpleArray<ON_2dPoint> points = m_points;
  bool positioned = m_userpositionedtext;
  PadPointsForOldReaders(m_type, points, positioned);
  // The field order must match ReadAnnotation2 exactly. The && chain stops at the first failed
  // write and returns false.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(static_cast<int>(m_type)) &&
         archive.WriteInt(static_cast<int>(m_textdisplaymode)) && archive.WritePlane(m_plane) &&
         archive.WriteArray(points) && archive.WriteString(m_usertext) &&
         archive.WriteInt(positioned ? 1 : 0) && archive.WriteInt(m_index) &&
         archive.WriteDouble(m_textheight);
}

bool ON_Annotation2::ReadAnnotation2(ON_BinaryArchive& archive) {
  // Cleared first so that earlier points and text do not remain when the read fails before
  // reaching them.
  m_points.Empty();
  m_usertext.Empty();
  int major = 0, minor = 0;
  // Only major version 1 is accepted. Any minor version is read as the 1.0 fields.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int type = 0, mode = 0, positioned = 0;
  const bool ok = archive.ReadInt(&type) && archive.ReadInt(&mode) && archive.ReadPlane(m_plane) &&
                  archive.ReadArray(m_points) && archive.ReadString(m_usertext) &&
                  archive.ReadInt(&positioned) && archive.ReadInt(&m_index) &&
                  archive.ReadDouble(&m_textheight);
  if (!ok) return false;
  m_type = ON::AnnotationType(type);
  // The stored mode is kept as written (0..3); anything else is not a mode and reads as the
  // usual default.
  m_textdisplaymode = (mode >= ON::dtNormal && mode <= ON::dtInLine)
                          ? static_cast<ON::eTextDisplayMode>(mode)
                          : ON::dtAboveLine;
  m_userpositionedtext = positioned != 0;
  // All fields are already stored at this point, but a plane origin or point coordinate beyond
  // 1e150 in magnitude, or NaN, makes the read fail; an x of 1e200 is one example.
  return !on_annot::HasHugeCoordinate(m_plane, m_points);
}

bool ON_Annotation2::Write(ON_BinaryArchive& archive) const {
  return WriteAnnotation2(archive);
}

bool ON_Annotation2::Read(ON_BinaryArchive& archive) {
  return ReadAnnotation2(archive);
}

// ---------------------------------------------------------------------------------------------
// ON_LinearDimension2

ON_LinearDimension2::ON_LinearDimension2() {
  // All five points start at (0,0), which already satisfies the alignment checks in IsValid and
  // gives a value of 0.
  m_type = ON::dtDimLinear;
  m_textdisplaymode = ON::dtAboveLine;
  m_usertext = DefaultText();
  SetPointCount(dim_pt_count);
}

const wchar_t* ON_LinearDimension2::DefaultText() {
  return L"<>";
}

bool ON_LinearDimension2::IsValid(ON_TextLog* log) const {
  // A four-point linear dimension fails here. Each arrow must share its x with its extension
  // origin and both arrows must share one y, so arrow1 at (10,6) against arrow0 at (0,5) fails.
  if (!ON_Annotation2::IsValid(log) || m_points.Count() != dim_pt_count) return false;
  const ON_2dPoint* p = m_points.Array();
  return Near(p[arrow0_pt_index].x, p[ext0_pt_index].x) &&
         Near(p[arrow1_pt_index].x, p[ext1_pt_index].x) &&
         Near(p[arrow1_pt_index].y, p[arrow0_pt_index].y);
}

double ON_LinearDimension2::NumericValue() const {
  // Fewer than five points give 0. The y values are ignored, so ext0 at (0,0) and ext1 at (10,3)
  // measure 10.
  if (m_points.Count() < dim_pt_count) return 0.0;
  return std::fabs(m_points[ext0_pt_index].x - m_points[ext1_pt_index].x);
}

// ---------------------------------------------------------------------------------------------
// ON_RadialDimension2

ON_RadialDimension2::ON_RadialDimension2() {
  // Starts as a diameter rather than a radius, with the matching text and four points at (0,0).
  m_type = ON::dtDimDiameter;
  m_textdisplaymode = ON::dtInLine;
  m_usertext = DefaultDiameterText();
  SetPointCount(dim_pt_count);
}

const wchar_t* ON_RadialDimension2::DefaultRadiusText() {
  return kRadiusText;
}

const wchar_t* ON_RadialDimension2::DefaultDiameterText() {
  return kDiameterText;
}

bool ON_RadialDimension2::IsValid(ON_TextLog* log) const {
  // At least four points are required, so the five-point form read from a file also passes. The
  // type must be one of the two radial ones, because SetType accepts any type.
  if (!ON_Annotation2::IsValid(log) || m_points.Count() < dim_pt_count) return false;
  return m_type == ON::dtDimRadius || m_type == ON::dtDimDiameter;
}

double ON_RadialDimension2::NumericValue() const {
  if (m_points.Count() < dim_pt_count) return 0.0;
  // A centre at (0,0) and an arrow at (3,4) give 5, or 10 as a diameter.
  const double r = m_points[center_pt_index].DistanceTo(m_points[arrow_pt_index]);
  return m_type == ON::dtDimDiameter ? 2.0 * r : r;
}

// ---------------------------------------------------------------------------------------------
// ON_AngularDimension2

ON_AngularDimension2::ON_AngularDimension2() : m_angle(0.0), m_radius(1.0) {
  // With the angle at 0 and all points at (0,0), a new angular dimension fails IsValid until the
  // angle and points [1] to [3] are set.
  m_type = ON::dtDimAngular;
  m_textdisplaymode = ON::dtAboveLine;
  m_usertext = DefaultText();
  SetPointCount(4);
}

const wchar_t* ON_AngularDimension2::DefaultText() {
  return kAngleText;
}

bool ON_AngularDimension2::IsValid(ON_TextLog* log) const {
  if (!ON_Annotation2::IsValid(log) || m_points.Count() != 4) return false;
  // The angle must lie in (0, 2pi] and the radius must be positive. The negated tests make NaN
  // fail as well.
  if (!(m_angle > 0.0 && m_angle <= 2.0 * ON_PI) || !(m_radius > 0.0)) return false;
  // Point [0] may sit at (0,0); points [1] to [3] may not.
  return !IsOrigin(m_points[1]) && !IsOrigin(m_points[2]) && !IsOrigin(m_points[3]);
}

double ON_AngularDimension2::NumericValue() const {
  // pi/2 gives 90.
  return m_angle * ON_RADIANS_TO_DEGREES;
}

bool ON_AngularDimension2::Write(ON_BinaryArchive& archive) const {
  // The angle and then the radius follow the shared 1.0 data, and Read takes them in the same
  // order.
  return WriteAnnotation2(archive) && archive.WriteDouble(m_angle) && archive.WriteDouble(m_radius);
}

bool ON_AngularDimension2::Read(ON_BinaryArchive& archive) {
  // Reset first so that a failed read leaves these two at the constructor's values.
  m_angle = 0.0;
  m_radius = 1.0;
  return ReadAnnotation2(archive) && archive.ReadDouble(&m_angle) && archive.ReadDouble(&m_radius);
}

// ---------------------------------------------------------------------------------------------
// ON_TextEntity2, ON_Leader2

ON_TextEntity2::ON_TextEntity2() {
  // No points are set, and IsValid accepts none or one.
  m_type = ON::dtTextBlock;
  m_textdisplaymode = ON::dtNormal;
}

bool ON_TextEntity2::IsValid(ON_TextLog* log) const {
  return ON_Annotation2::IsValid(log) && m_points.Count() <= 1;
}

ON_Leader2::ON_Leader2() {
  // No points are set, so a new leader fails IsValid until it has at least two.
  m_type = ON::dtLeader;
  m_textdisplaymode = ON::dtInLine;
}

bool ON_Leader2::IsValid(ON_TextLog* log) const {
  return ON_Annotation2::IsValid(log) && m_points.Count() >= 2;
}
