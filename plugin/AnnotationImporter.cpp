// CModelImporter: the importers of annotation objects of both generations (texts, leaders,
// linear, radial and angular dimensions), of text dots and of annotation arrows. Annotation
// geometry is built in plane coordinates and then moved onto the object's plane.
#include <cmath>

#include "BVK3DM.h"
#include "BVKAcadGeometry.h"
#include "ModelImporter.h"

namespace {

// Plane coordinates (u, v, w) to world: origin + u X + v Y + w (X x Y).
AcGeMatrix3d PlaneMatrix(const ON_Plane& plane) {
  const ON_3dVector x = plane.xaxis;
  const ON_3dVector y = plane.yaxis;
  const ON_3dVector z = ON_CrossProduct(x, y);
  ON_Xform xform(1);
  for (int i = 0; i < 3; i++) {
    xform.m_xform[i][0] = x[i];
    xform.m_xform[i][1] = y[i];
    xform.m_xform[i][2] = z[i];
    xform.m_xform[i][3] = plane.origin[i];
  }
  return BVKAcadGeometry::ToAcGeMatrix3d(xform);
}

// A stored point, or (0, 0) past the stored ones, in the plane as (u, v, 0).
template <class Annotation> AcGePoint3d PlanePoint(const Annotation& annotation, int index) {
  const ON_2dPoint p = annotation.Point(index);
  return AcGePoint3d(p.x, p.y, 0.0);
}

// A linear dimension of either generation in plane coordinates: extension lines from points 0
// and 2, the dimension line through point 1 (the first arrow tip, on the dimension line in every
// file), and the text at point 4 when the user placed it there. The dimension-line point keeps
// point 4's x, so that a dimension whose text was not moved (point 4 is then the midpoint of the
// dimension line) is made exactly as from point 4.
template <class Linear> AcDbRotatedDimension* NewLinearDimension(const Linear& linear) {
  const CString text(static_cast<const wchar_t*>(linear.UserText()));
  const AcGePoint3d dimLine(linear.Point(4).x, linear.Point(1).y, 0.0);
  AcDbRotatedDimension* dimension = new AcDbRotatedDimension(
      0.0, PlanePoint(linear, 0), PlanePoint(linear, 2), dimLine, text, AcDbObjectId::kNull);
  if (linear.UserPositionedText()) dimension->setTextPosition(PlanePoint(linear, 4));
  return dimension;
}

// Multiline-text contents: line feeds become paragraph breaks, carriage returns go, and a
// face name puts a font change in front. lineFeeds is the count of line feeds in the text.
CString MTextContents(const ON_wString& text, const ON_wString& face, int& lineFeeds) {
  CString contents(static_cast<const wchar_t*>(text));
  lineFeeds = 0;
  for (int i = 0; i < contents.GetLength(); i++)
    if (contents[i] == L'\n') lineFeeds++;
  contents.Replace(L"\n", L"\\P");
  contents.Remove(L'\r');
  if (face.IsEmpty()) return contents;
  CString withFont;
  withFont.Format(L"\\F%s;%s", static_cast<const wchar_t*>(face), contents.GetString());
  return withFont;
}

AcDbMText* NewMText(const AcGePoint3d& location, const CString& contents, double height,
                    AcDbMText::AttachmentPoint attachment) {
  AcDbMText* mtext = new AcDbMText();
  mtext->setLocation(location);
  mtext->setContents(contents);
  mtext->setTextHeight(height);
  mtext->setAttachment(attachment);
  return mtext;
}

// A text of either generation as multiline text on the text's plane, in the given face (none
// when empty). The first generation places the text by its top left corner, the second by its
// bottom left; for both, the host's location is taken lower by the text's extra lines.
template <class Text>
AcDbMText* NewPlacedMText(const Text& text, const ON_wString& face,
                          AcDbMText::AttachmentPoint attachment) {
  int lineFeeds = 0;
  const CString contents = MTextContents(text.UserText(), face, lineFeeds);
  const double height = text.Height();
  AcGePoint3d location = PlanePoint(text, 0);
  location.y -= height * lineFeeds * 1.5;
  AcDbMText* mtext = NewMText(location, contents, height, attachment);
  mtext->transformBy(PlaneMatrix(text.Plane()));
  return mtext;
}

// The host adds the prefixes of radial and angular values itself.
CString RadialText(const ON_wString& text) {
  const CString user(static_cast<const wchar_t*>(text));
  return user == L"R<>" ? CString(L"<>") : user;
}

CString AngularText(const ON_wString& text) {
  const CString user(static_cast<const wchar_t*>(text));
  return user == L"<>\u00B0" ? CString(L"<>") : user;
}

// A first-generation angular dimension that a later writer stored without points: the rays and
// the arc point follow from the stored radius and angle, the first ray along the plane's x axis.
void AngularPointsFromArc(const ON_AngularDimension& dimension, AcGePoint3d& first,
                          AcGePoint3d& second, AcGePoint3d& arc) {
  const double r = dimension.Radius();
  const double a = dimension.Angle();
  first = AcGePoint3d(r, 0.0, 0.0);
  second = AcGePoint3d(r * std::cos(a), r * std::sin(a), 0.0);
  arc = AcGePoint3d(r * std::cos(0.5 * a), r * std::sin(0.5 * a), 0.0);
}

// The style at the file's index, and the horizontal-text flags of the display mode. An index
// the file's table does not have keeps the style the dimension was made with.
void ApplyDimStyle(AcDbDimension* dimension, const ON_Annotation2& annotation,
                   const AcDbObjectIdArray& styleIds) {
  const int index = annotation.Index();
  if (index >= 0 && index < styleIds.length()) dimension->setDimensionStyle(styleIds[index]);
  const bool horizontal = annotation.TextDisplayMode() == ON::dtHorizontal;
  dimension->setDimtoh(horizontal);
  dimension->setDimtih(horizontal);
}

} // namespace

void CModelImporter::ApplyAnnotationSettings(AcDbDimension* dimension, const ON_Annotation&) {
  const ON_3dmAnnotationSettings& settings = ON_Annotation::AnnotationSettings();
  dimension->setDimasz(settings.m_arrowlength);
  dimension->setDimtxt(settings.m_textheight);
  dimension->setDimexe(settings.m_dimexe);
  dimension->setDimexo(settings.m_dimexo);
  dimension->setDimscale(settings.m_dimscale);
  dimension->setDimcen(settings.m_centermark);
  dimension->setDimdec(settings.m_resolution);
  dimension->setDimadec(2);
  dimension->setDimtad(settings.m_textalign != 1 ? 1 : 0);
}

int CModelImporter::ImportTextEntity(const ON_Object* object, const CString& layer,
                                     const AcCmColor& color) {
  const ON_TextEntity* text = ON_TextEntity::Cast(object);
  if (text == NULL) return 0;
  AddEntity(NewPlacedMText(*text, text->FaceName(), AcDbMText::kTopLeft), layer, color);
  return 1;
}

int CModelImporter::ImportTextEntity2(const ON_Object* object, const CString& layer,
                                      const AcCmColor& color) {
  const ON_TextEntity2* text = ON_TextEntity2::Cast(object);
  if (text == NULL) return 0;
  // The index counts font-table positions from the start; one outside the table gives the
  // empty font, so no font change.
  const ON_Font* font = BVK3DM::ReadGetFont(text->FontIndex());
  const ON_wString face = font != NULL ? ON_wString(font->FontFaceName()) : ON_wString();
  AddEntity(NewPlacedMText(*text, face, AcDbMText::kBottomLeft), layer, color);
  return 1;
}

int CModelImporter::ImportLinearDimension(const ON_Object* object, const CString& layer,
                                          const AcCmColor& color) {
  const ON_LinearDimension* linear = ON_LinearDimension::Cast(object);
  if (linear == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(linear->Plane());
  AcDbRotatedDimension* dimension = NewLinearDimension(*linear);
  ApplyAnnotationSettings(dimension, *linear);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportLinearDimension2(const ON_Object* object, const CString& layer,
                                           const AcCmColor& color) {
  const ON_LinearDimension2* linear = ON_LinearDimension2::Cast(object);
  if (linear == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(linear->Plane());
  AcDbRotatedDimension* dimension = NewLinearDimension(*linear);
  ApplyDimStyle(dimension, *linear, m_dimStyleIds);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportRadialDimension(const ON_Object* object, const CString& layer,
                                          const AcCmColor& color) {
  const ON_RadialDimension* radial = ON_RadialDimension::Cast(object);
  if (radial == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(radial->Plane());
  const double leaderLength = radial->Point(1).DistanceTo(radial->Point(3));
  AcDbRadialDimension* dimension =
      new AcDbRadialDimension(PlanePoint(*radial, 0), PlanePoint(*radial, 1), leaderLength,
                              RadialText(radial->UserText()), AcDbObjectId::kNull);
  dimension->setTextPosition(PlanePoint(*radial, 2));
  ApplyAnnotationSettings(dimension, *radial);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportRadialDimension2(const ON_Object* object, const CString& layer,
                                           const AcCmColor& color) {
  const ON_RadialDimension2* radial = ON_RadialDimension2::Cast(object);
  if (radial == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(radial->Plane());
  const double leaderLength = radial->Point(1).DistanceTo(radial->Point(3));
  AcDbRadialDimension* dimension =
      new AcDbRadialDimension(PlanePoint(*radial, 0), PlanePoint(*radial, 1), leaderLength,
                              RadialText(radial->UserText()), AcDbObjectId::kNull);
  dimension->setTextPosition(PlanePoint(*radial, 2));
  ApplyDimStyle(dimension, *radial, m_dimStyleIds);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportAngularDimension(const ON_Object* object, const CString& layer,
                                           const AcCmColor& color) {
  const ON_AngularDimension* angular = ON_AngularDimension::Cast(object);
  if (angular == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(angular->Plane());
  AcGePoint3d first = PlanePoint(*angular, 0);
  AcGePoint3d second = PlanePoint(*angular, 1);
  AcGePoint3d arc = PlanePoint(*angular, 2);
  if (angular->PointCount() == 0) AngularPointsFromArc(*angular, first, second, arc);
  AcDb3PointAngularDimension* dimension =
      new AcDb3PointAngularDimension(AcGePoint3d(0.0, 0.0, 0.0), first, second, arc,
                                     AngularText(angular->UserText()), AcDbObjectId::kNull);
  ApplyAnnotationSettings(dimension, *angular);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportAngularDimension2(const ON_Object* object, const CString& layer,
                                            const AcCmColor& color) {
  const ON_AngularDimension2* angular = ON_AngularDimension2::Cast(object);
  if (angular == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(angular->Plane());
  // The apex is the plane's origin. Point 0 is that origin only in objects of this toolkit's
  // time; later writers keep the position of user-placed text there.
  AcDb3PointAngularDimension* dimension = new AcDb3PointAngularDimension(
      AcGePoint3d(0.0, 0.0, 0.0), PlanePoint(*angular, 1), PlanePoint(*angular, 2),
      PlanePoint(*angular, 3), AngularText(angular->UserText()), AcDbObjectId::kNull);
  ApplyDimStyle(dimension, *angular, m_dimStyleIds);
  dimension->transformBy(plane);
  AddEntity(dimension, layer, color);
  return 1;
}

int CModelImporter::ImportLeader(const ON_Object* object, const CString& layer,
                                 const AcCmColor& color) {
  const ON_Leader* leader = ON_Leader::Cast(object);
  if (leader == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(leader->Plane());
  AcDbLeader* entity = new AcDbLeader();
  for (int i = 0; i < leader->PointCount(); i++)
    entity->appendVertex(PlanePoint(*leader, i));
  const ON_3dmAnnotationSettings& settings = ON_Annotation::AnnotationSettings();
  entity->setDimasz(settings.m_arrowlength);
  entity->setDimscale(settings.m_dimscale);
  entity->transformBy(plane);
  AddEntity(entity, layer, color);
  return 1;
}

int CModelImporter::ImportLeader2(const ON_Object* object, const CString& layer,
                                  const AcCmColor& color) {
  const ON_Leader2* leader = ON_Leader2::Cast(object);
  if (leader == NULL) return 0;
  const AcGeMatrix3d plane = PlaneMatrix(leader->Plane());
  AcDbLeader* entity = new AcDbLeader();
  for (int i = 0; i < leader->PointCount(); i++)
    entity->appendVertex(PlanePoint(*leader, i));
  const int index = leader->Index();
  if (index >= 0 && index < m_dimStyleIds.length()) entity->setDimensionStyle(m_dimStyleIds[index]);
  entity->transformBy(plane);
  AddEntity(entity, layer, color);
  return 1;
}

int CModelImporter::ImportAnnotationArrow(const ON_Object* object, const CString& layer,
                                          const AcCmColor& color) {
  const ON_AnnotationArrow* arrow = ON_AnnotationArrow::Cast(object);
  if (arrow == NULL) return 0;
  const ON_3dPoint head = arrow->Head();
  ON_3dVector direction = head - arrow->Tail();
  direction.Unitize();
  AcDbLeader* entity = new AcDbLeader();
  entity->appendVertex(BVKAcadGeometry::ToAcGePoint3d(head));
  const double arrowSize = entity->dimasz();
  entity->appendVertex(BVKAcadGeometry::ToAcGePoint3d(head - direction * (arrowSize * 2.1)));
  AddEntity(entity, layer, color);
  return 1;
}

int CModelImporter::ImportTextDot(const ON_Object* object, const CString& layer,
                                  const AcCmColor& color) {
  const ON_TextDot* dot = ON_TextDot::Cast(object);
  if (dot == NULL) return 0;
  // A dot becomes a point and a single-line text at the same place.
  const AcGePoint3d position = BVKAcadGeometry::ToAcGePoint3d(dot->Point());
  AddEntity(new AcDbPoint(position), layer, color);
  AddEntity(new AcDbText(position, dot->TextString(), AcDbObjectId::kNull, 0.0, 0.0), layer, color);
  return 1;
}

int CModelImporter::ImportAnnotationTextDot(const ON_Object* object, const CString& layer,
                                            const AcCmColor& color) {
  const ON_AnnotationTextDot* dot = ON_AnnotationTextDot::Cast(object);
  if (dot == NULL) return 0;
  const AcGePoint3d position = BVKAcadGeometry::ToAcGePoint3d(dot->point);
  AddEntity(new AcDbPoint(position), layer, color);
  AddEntity(new AcDbText(position, static_cast<const wchar_t*>(dot->m_text), AcDbObjectId::kNull,
                         0.0, 0.0),
            layer, color);
  return 1;
}
