// Annotation entities and block references of the host API stand-in: multiline and single
// line text, rotated, radial and three-point angular dimensions, block references.
#include <cmath>

#include "EntityHelpers.h"
#include "Lifecycle.h"
#include "arx/arxsim_host.h"

using arxsim::getChecked;
using arxsim::setChecked;

namespace {
// Accepts only matrices that are uniformly scaled and orthogonal; the transformBy methods below
// scale a height or length by the single factor xform.scale(), and any other matrix gives
// eCannotScaleNonUniformly.
Acad::ErrorStatus refuseNonUniform(const AcGeMatrix3d& xform) {
  return xform.isUniScaledOrtho() ? Acad::eOk : Acad::eCannotScaleNonUniformly;
}
} // namespace

// The three dimension kinds derive from AcDbDimension and share its DIMENSION string.
ARXSIM_DEFINE_MEMBERS(AcDbMText, AcDbEntity, "MTEXT")
ARXSIM_DEFINE_MEMBERS(AcDbText, AcDbEntity, "TEXT")
ARXSIM_DEFINE_MEMBERS(AcDbDimension, AcDbEntity, "DIMENSION")
ARXSIM_DEFINE_MEMBERS(AcDbRotatedDimension, AcDbDimension, "DIMENSION")
ARXSIM_DEFINE_MEMBERS(AcDbRadialDimension, AcDbDimension, "DIMENSION")
ARXSIM_DEFINE_MEMBERS(AcDb3PointAngularDimension, AcDbDimension, "DIMENSION")
ARXSIM_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, "INSERT")

// ---- Multiline text -----------------------------------------------------------------------

AcGePoint3d AcDbMText::location() const {
  return getChecked(this, m_location);
}
Acad::ErrorStatus AcDbMText::setLocation(const AcGePoint3d& p) {
  return setChecked(this, m_location, p);
}
ACHAR* AcDbMText::contents() const {
  // Returns a fresh copy from arxsim::newString, the same routine acutNewString uses, rather than
  // the stored string.
  return arxsim::newString(getChecked(this, m_contents));
}

int AcDbMText::setContents(const ACHAR* text) {
  // The result is the stored length in wide characters, or 0 if the write is refused; empty text
  // also gives 0, so 0 alone does not signal failure. A null text is stored as empty.
  if (setChecked(this, m_contents, std::wstring(text ? text : L"")) != Acad::eOk) return 0;
  return static_cast<int>(m_contents.size());
}

double AcDbMText::textHeight() const {
  return getChecked(this, m_height);
}

Acad::ErrorStatus AcDbMText::setTextHeight(double h) {
  // Zero and negative heights are refused before setChecked is reached, so eInvalidInput is
  // returned even on an entity not open for write.
  if (h <= 0.0) return Acad::eInvalidInput;
  return setChecked(this, m_height, h);
}

AcDbMText::AttachmentPoint AcDbMText::attachment() const {
  return getChecked(this, m_attachment);
}

Acad::ErrorStatus AcDbMText::setAttachment(AttachmentPoint a) {
  // Only values from kTopLeft through kBottomRight are stored; anything outside that range, such
  // as a value cast from another integer, gives eInvalidInput.
  if (a < kTopLeft || a > kBottomRight) return Acad::eInvalidInput;
  return setChecked(this, m_attachment, a);
}

AcGeVector3d AcDbMText::direction() const {
  return getChecked(this, m_direction);
}
AcGeVector3d AcDbMText::normal() const {
  return getChecked(this, m_normal);
}

Acad::ErrorStatus AcDbMText::transformBy(const AcGeMatrix3d& xform) {
  // Both checks run before any field changes, so a refused transform leaves the text as it was.
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  m_location.transformBy(xform);
  // The direction is renormalized after the transform so it stays a unit vector.
  m_direction.transformBy(xform).normalize();
  m_normal = arxsim::transformNormal(m_normal, xform);
  // Height scales with the uniform factor: a scale of 2 turns height 2.5 into 5.
  m_height *= xform.scale();
  return Acad::eOk;
}

void AcDbMText::arxsimDump(arxsim::DumpWriter& out) const {
  // The base fields are written first, then this class's fields in a fixed order.
  AcDbEntity::arxsimDump(out);
  out.field("location", m_location);
  out.field("contents", m_contents);
  out.field("height", m_height);
  out.field("attachment", static_cast<int>(m_attachment));
  out.field("direction", m_direction);
  out.field("normal", m_normal);
}

// ---- Text ---------------------------------------------------------------------------------

AcDbText::AcDbText(const AcGePoint3d& position, const ACHAR* text, AcDbObjectId style,
                   double height, double rotation)
    : m_position(position), m_text(text ? text : L""), m_style(style), m_height(height),
      m_rotation(rotation) {}

AcGePoint3d AcDbText::position() const {
  return getChecked(this, m_position);
}
Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& p) {
  return setChecked(this, m_position, p);
}
ACHAR* AcDbText::textString() const {
  return arxsim::newString(getChecked(this, m_text));
}

Acad::ErrorStatus AcDbText::setTextString(const ACHAR* text) {
  return setChecked(this, m_text, std::wstring(text ? text : L""));
}

double AcDbText::height() const {
  return getChecked(this, m_height);
}
Acad::ErrorStatus AcDbText::setHeight(double h) {
  // Unlike setTextHeight on multiline text, any value is stored here, including zero or negative
  // ones.
  return setChecked(this, m_height, h);
}
double AcDbText::rotation() const {
  return getChecked(this, m_rotation);
}
Acad::ErrorStatus AcDbText::setRotation(double r) {
  return setChecked(this, m_rotation, r);
}
AcDbObjectId AcDbText::textStyle() const {
  return getChecked(this, m_style);
}

Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  // The rotation is turned into a unit direction, transformed as a vector and read back with
  // atan2, so translation does not change it; a 90 degree turn about z takes rotation 0 to
  // direction (0,1) and back to pi/2. Only x and y are read, and the result lies between minus pi
  // and pi.
  AcGeVector3d dir(std::cos(m_rotation), std::sin(m_rotation), 0.0);
  dir.transformBy(xform);
  m_position.transformBy(xform);
  m_rotation = std::atan2(dir.y, dir.x);
  m_height *= xform.scale();
  return Acad::eOk;
}

void AcDbText::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("position", m_position);
  out.field("text", m_text);
  // The style is written by its record name rather than by id value.
  out.field("style", arxsim::recordName(m_style));
  out.field("height", m_height);
  out.field("rotation", m_rotation);
}

// ---- Dimensions ---------------------------------------------------------------------------

AcDbDimension::AcDbDimension(const ACHAR* text, AcDbObjectId style)
    : m_style(style), m_text(text ? text : L"") {}

AcDbObjectId AcDbDimension::dimensionStyle() const {
  return getChecked(this, m_style);
}
Acad::ErrorStatus AcDbDimension::setDimensionStyle(AcDbObjectId style) {
  return setChecked(this, m_style, style);
}
ACHAR* AcDbDimension::dimensionText() const {
  return arxsim::newString(getChecked(this, m_text));
}

Acad::ErrorStatus AcDbDimension::setDimensionText(const ACHAR* text) {
  return setChecked(this, m_text, std::wstring(text ? text : L""));
}

AcGePoint3d AcDbDimension::textPosition() const {
  return getChecked(this, m_textPosition);
}
Acad::ErrorStatus AcDbDimension::setTextPosition(const AcGePoint3d& p) {
  return setChecked(this, m_textPosition, p);
}

// A per-entity override set through setVariable wins; otherwise the value comes from the
// referenced dimension style record, or from a default-constructed record when the id does not
// resolve to one. For example setDimasz(0.18) makes dimasz return 0.18 whatever the style holds.
double AcDbDimension::variable(const char* name) const {
  assertReadEnabled();
  auto it = m_overrides.find(name);
  if (it != m_overrides.end()) return it->second;
  const AcDbDimStyleTableRecord* style = AcDbDimStyleTableRecord::cast(arxsim::peek(m_style));
  AcDbDimStyleTableRecord defaults; // the host's values for a style nobody changed
  if (!style) style = &defaults;
  arxsim::InspectionScope quiet;
  const std::string n = name;
  // Names are matched in turn; any name not listed falls through to dimtih.
  double value = n == "dimasz"     ? style->dimasz()
                 : n == "dimtxt"   ? style->dimtxt()
                 : n == "dimexe"   ? style->dimexe()
                 : n == "dimexo"   ? style->dimexo()
                 : n == "dimscale" ? style->dimscale()
                 : n == "dimcen"   ? style->dimcen()
                 : n == "dimdec"   ? style->dimdec()
                 : n == "dimadec"  ? style->dimadec()
                 : n == "dimtad"   ? style->dimtad()
                 : n == "dimtoh"   ? style->dimtoh()
                                   : style->dimtih();
  return value;
}

Acad::ErrorStatus AcDbDimension::setVariable(const char* name, double value) {
  Acad::ErrorStatus es = assertWriteEnabled();
  // The override is stored only when the entity is write-enabled, and from then on variable
  // returns it instead of the style's value for that name.
  if (es == Acad::eOk) m_overrides[name] = value;
  return es;
}

double AcDbDimension::dimasz() const {
  return variable("dimasz");
}
double AcDbDimension::dimtxt() const {
  return variable("dimtxt");
}
double AcDbDimension::dimexe() const {
  return variable("dimexe");
}
double AcDbDimension::dimexo() const {
  return variable("dimexo");
}
double AcDbDimension::dimscale() const {
  return variable("dimscale");
}
double AcDbDimension::dimcen() const {
  return variable("dimcen");
}
// Integer variables are stored as doubles and truncated back by the cast; a stored 2.0 reads as 2.
int AcDbDimension::dimdec() const {
  return static_cast<int>(variable("dimdec"));
}
int AcDbDimension::dimadec() const {
  return static_cast<int>(variable("dimadec"));
}
int AcDbDimension::dimtad() const {
  return static_cast<int>(variable("dimtad"));
}
// Flags read as true for any nonzero stored value.
bool AcDbDimension::dimtoh() const {
  return variable("dimtoh") != 0.0;
}
bool AcDbDimension::dimtih() const {
  return variable("dimtih") != 0.0;
}
Acad::ErrorStatus AcDbDimension::setDimasz(double v) {
  return setVariable("dimasz", v);
}
Acad::ErrorStatus AcDbDimension::setDimtxt(double v) {
  return setVariable("dimtxt", v);
}
Acad::ErrorStatus AcDbDimension::setDimexe(double v) {
  return setVariable("dimexe", v);
}
Acad::ErrorStatus AcDbDimension::setDimexo(double v) {
  return setVariable("dimexo", v);
}
Acad::ErrorStatus AcDbDimension::setDimscale(double v) {
  return setVariable("dimscale", v);
}
Acad::ErrorStatus AcDbDimension::setDimcen(double v) {
  return setVariable("dimcen", v);
}
Acad::ErrorStatus AcDbDimension::setDimdec(int v) {
  return setVariable("dimdec", v);
}
Acad::ErrorStatus AcDbDimension::setDimadec(int v) {
  return setVariable("dimadec", v);
}
Acad::ErrorStatus AcDbDimension::setDimtad(int v) {
  return setVariable("dimtad", v);
}
// Flags are stored as 1.0 or 0.0, so dimtoh reads them back as true or false.
Acad::ErrorStatus AcDbDimension::setDimtoh(bool v) {
  return setVariable("dimtoh", v ? 1.0 : 0.0);
}
Acad::ErrorStatus AcDbDimension::setDimtih(bool v) {
  return setVariable("dimtih", v ? 1.0 : 0.0);
}

// Shared by the dimension subclasses: it checks write access and uniform scaling before moving
// anything, then moves each listed point and the text position by the same matrix.
Acad::ErrorStatus AcDbDimension::transformPoints(const AcGeMatrix3d& xform,
                                                 std::initializer_list<AcGePoint3d*> points) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  es = refuseNonUniform(xform);
  if (es != Acad::eOk) return es;
  for (AcGePoint3d* p : points)
    p->transformBy(xform);
  m_textPosition.transformBy(xform);
  return Acad::eOk;
}

void AcDbDimension::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  out.field("style", arxsim::recordName(m_style));
  out.field("text", m_text);
  out.field("textPosition", m_textPosition);
  // Each override is written as its own field named by its variable, after the base dimension
  // fields.
  for (auto& o : m_overrides)
    out.field(o.first.c_str(), o.second);
}

AcDbRotatedDimension::AcDbRotatedDimension(double rotation, const AcGePoint3d& x1,
                                           const AcGePoint3d& x2, const AcGePoint3d& dimLine,
                                           const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_rotation(rotation), m_x1(x1), m_x2(x2), m_dimLine(dimLine) {}

double AcDbRotatedDimension::rotation() const {
  return getChecked(this, m_rotation);
}
AcGePoint3d AcDbRotatedDimension::xLine1Point() const {
  return getChecked(this, m_x1);
}
AcGePoint3d AcDbRotatedDimension::xLine2Point() const {
  return getChecked(this, m_x2);
}
AcGePoint3d AcDbRotatedDimension::dimLinePoint() const {
  return getChecked(this, m_dimLine);
}

Acad::ErrorStatus AcDbRotatedDimension::transformBy(const AcGeMatrix3d& xform) {
  // Only the three points and the text position move; the stored rotation stays as it was.
  return transformPoints(xform, {&m_x1, &m_x2, &m_dimLine});
}

void AcDbRotatedDimension::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbDimension::arxsimDump(out);
  out.field("rotation", m_rotation);
  out.field("xLine1", m_x1);
  out.field("xLine2", m_x2);
  out.field("dimLine", m_dimLine);
}

AcDbRadialDimension::AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chord,
                                         double leaderLength, const ACHAR* text, AcDbObjectId style)
    : AcDbDimension(text, style), m_center(center), m_chord(chord), m_leaderLength(leaderLength) {}

AcGePoint3d AcDbRadialDimension::center() const {
  return getChecked(this, m_center);
}
AcGePoint3d AcDbRadialDimension::chordPoint() const {
  return getChecked(this, m_chord);
}
double AcDbRadialDimension::leaderLength() const {
  return getChecked(this, m_leaderLength);
}

Acad::ErrorStatus AcDbRadialDimension::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = transformPoints(xform, {&m_center, &m_chord});
  // The leader length scales only when the points moved, so a refused transform leaves all of them
  // unchanged.
  if (es == Acad::eOk) m_leaderLength *= xform.scale();
  return es;
}

void AcDbRadialDimension::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbDimension::arxsimDump(out);
  out.field("center", m_center);
  out.field("chord", m_chord);
  out.field("leaderLength", m_leaderLength);
}

AcDb3PointAngularDimension::AcDb3PointAngularDimension(const AcGePoint3d& center,
                                                       const AcGePoint3d& x1, const AcGePoint3d& x2,
                                                       const AcGePoint3d& arc, const ACHAR* text,
                                                       AcDbObjectId style)
    : AcDbDimension(text, style), m_center(center), m_x1(x1), m_x2(x2), m_arc(arc) {}

AcGePoint3d AcDb3PointAngularDimension::centerPoint() const {
  return getChecked(this, m_center);
}
AcGePoint3d AcDb3PointAngularDimension::xLine1Point() const {
  return getChecked(this, m_x1);
}
AcGePoint3d AcDb3PointAngularDimension::xLine2Point() const {
  return getChecked(this, m_x2);
}
AcGePoint3d AcDb3PointAngularDimension::arcPoint() const {
  return getChecked(this, m_arc);
}

Acad::ErrorStatus AcDb3PointAngularDimension::transformBy(const AcGeMatrix3d& xform) {
  // All four defining points and the text position move by the same matrix.
  return transformPoints(xform, {&m_center, &m_x1, &m_x2, &m_arc});
}

void AcDb3PointAngularDimension::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbDimension::arxsimDump(out);
  out.field("center", m_center);
  out.field("xLine1", m_x1);
  out.field("xLine2", m_x2);
  out.field("arcPoint", m_arc);
}

// ---- Block reference ----------------------------------------------------------------------

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block)
    : m_block(block) {
  // The transform starts as a pure translation to the position, so position reads that point back
  // as given.
  m_xform.setToTranslation(position.asVector());
}

AcDbObjectId AcDbBlockReference::blockTableRecord() const {
  return getChecked(this, m_block);
}
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId id) {
  return setChecked(this, m_block, id);
}
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  return getChecked(this, m_xform);
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& xform) {
  return setChecked(this, m_xform, xform);
}

AcGePoint3d AcDbBlockReference::position() const {
  // The position is the translation part of the block transform.
  AcGeVector3d t = getChecked(this, m_xform).translation();
  return {t.x, t.y, t.z};
}

Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& p) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  // Only the translation column changes, so rotation and scale already in the transform are kept.
  m_xform(0, 3) = p.x;
  m_xform(1, 3) = p.y;
  m_xform(2, 3) = p.z;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& xform) {
  Acad::ErrorStatus es = assertWriteEnabled();
  // The new transform is applied after the existing one, with no uniform-scale check; for a
  // reference at (1,0,0), a translation by (0,2,0) moves its position to (1,2,0).
  if (es == Acad::eOk) m_xform = xform * m_xform;
  return es;
}

void AcDbBlockReference::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbEntity::arxsimDump(out);
  // The block is written by its record name, the transform as a whole matrix.
  out.field("block", arxsim::recordName(m_block));
  out.field("transform", m_xform);
}
