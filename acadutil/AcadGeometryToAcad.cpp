// BVKAcadGeometry: the builders from toolkit geometry to host values and entities.
#include "AcadUtilsGuard.h"
#include "BVKAcadGeometry.h"

#include <cmath>

#include "BVKAcadUtils.h"

AcGePoint3d BVKAcadGeometry::ToAcGePoint3d(const ON_3dPoint& point) {
  return AcGePoint3d(point.x, point.y, point.z);
}

AcGeVector3d BVKAcadGeometry::ToAcGeVector3d(const ON_3dVector& vector) {
  return AcGeVector3d(vector.x, vector.y, vector.z);
}

AcGeMatrix3d BVKAcadGeometry::ToAcGeMatrix3d(const ON_Xform& xform) {
  AcGeMatrix3d matrix;
  for (unsigned i = 0; i < 4; i++)
    for (unsigned j = 0; j < 4; j++)
      matrix(i, j) = xform.m_xform[i][j];
  return matrix;
}

AcCmColor BVKAcadGeometry::ToAcCmColor(const ON_3dmObjectAttributes& attributes) {
  AcCmColor color;
  switch (static_cast<int>(attributes.ColorSource())) {
  case ON::color_from_layer:
  case ON::color_from_material:
    color.setColorMethod(AcCmEntityColor::kByLayer);
    break;
  case ON::color_from_object: {
    // The toolkit keeps red in the low byte; the top byte is not a colour.
    const unsigned int value = static_cast<unsigned int>(attributes.m_color);
    color.setColorMethod(AcCmEntityColor::kByColor);
    color.setRGB(static_cast<Adesk::UInt8>(value & 0xFF),
                 static_cast<Adesk::UInt8>((value >> 8) & 0xFF),
                 static_cast<Adesk::UInt8>((value >> 16) & 0xFF));
    break;
  }
  default:
    break;
  }
  return color;
}

int BVKAcadGeometry::PointToAcDbPoint(const ON_Point& point, AcDbPoint* entity) {
  entity->setPosition(ToAcGePoint3d(point.point));
  return 1;
}

int BVKAcadGeometry::LineToAcDbLine(const ON_Line& line, AcDbLine* entity) {
  entity->setStartPoint(ToAcGePoint3d(line.from));
  entity->setEndPoint(ToAcGePoint3d(line.to));
  return 1;
}

namespace {

// The host's object x axis for a unit normal: the world y axis crossed with the normal when
// the normal is within 1/64 of the world z axis in both x and y, else the world z axis.
AcGeVector3d ArbitraryXAxis(const AcGeVector3d& normal) {
  const double threshold = 1.0 / 64.0;
  AcGeVector3d axis = (std::fabs(normal.x) < threshold && std::fabs(normal.y) < threshold)
                          ? AcGeVector3d(0, 1, 0).crossProduct(normal)
                          : AcGeVector3d(0, 0, 1).crossProduct(normal);
  axis.normalize();
  return axis;
}

} // namespace

int BVKAcadGeometry::ArcToAcDbArc(const ON_Arc& arc, AcDbArc* entity) {
  const AcGePoint3d center = ToAcGePoint3d(arc.Center());
  AcGeVector3d start = ToAcGeVector3d(arc.StartPoint() - arc.Center());
  start.normalize();
  AcGeVector3d normal = ToAcGeVector3d(arc.plane.zaxis);
  normal.normalize();
  const double startAngle = ArbitraryXAxis(normal).angleTo(start, normal);
  const double endAngle = startAngle + (arc.m_angle[1] - arc.m_angle[0]);
  entity->setCenter(center);
  entity->setNormal(normal);
  entity->setRadius(arc.radius);
  entity->setStartAngle(startAngle);
  entity->setEndAngle(endAngle);
  return 1;
}

int BVKAcadGeometry::CircleToAcDbCircle(const ON_Circle& circle, AcDbCircle* entity) {
  entity->setCenter(ToAcGePoint3d(circle.Center()));
  entity->setRadius(circle.radius);
  entity->setNormal(ToAcGeVector3d(circle.plane.zaxis));
  return 1;
}

int BVKAcadGeometry::PolylineToAcDb3dPolyline(const ON_Polyline& polyline, AcDb3dPolyline* entity) {
  return acadutil::Guard([&] { return PolylineToAcDb3dPolylineUnguarded(polyline, entity); },
                         acadutil::Zero);
}

int BVKAcadGeometry::PolylineToAcDb3dPolylineUnguarded(const ON_Polyline& polyline,
                                                       AcDb3dPolyline* entity) {
  const bool closed = polyline.IsClosed(0.0);
  // The closing segment comes from the closed flag, never from a repeated vertex.
  const int count = closed ? polyline.Count() - 1 : polyline.Count();
  for (int i = 0; i < count; i++) {
    AcDb3dPolylineVertex* vertex = new AcDb3dPolylineVertex(ToAcGePoint3d(polyline[i]));
    if (entity->appendVertex(vertex) == Acad::eOk) {
      vertex->close();
    } else {
      delete vertex;
    }
  }
  if (closed) entity->makeClosed();
  return 1;
}

Acad::ErrorStatus BVKAcadGeometry::MeshToAcDbPolyFaceMeshStatus(const ON_Mesh& mesh,
                                                                AcDbPolyFaceMesh* entity) {
  return acadutil::Guard([&] { return MeshToAcDbPolyFaceMeshStatusUnguarded(mesh, entity); },
                         acadutil::OutOfMemory);
}

Acad::ErrorStatus BVKAcadGeometry::MeshToAcDbPolyFaceMeshStatusUnguarded(const ON_Mesh& mesh,
                                                                         AcDbPolyFaceMesh* entity) {
  // Face records number vertices with 16-bit signed values and the host counts faces the same
  // way: a larger mesh cannot be numbered without wrapping around, so it is refused whole
  // before anything is appended.
  if (mesh.VertexCount() > 32767 || mesh.FaceCount() > 32767) return Acad::eTooManyVertices;
  for (int i = 0; i < mesh.VertexCount(); i++) {
    const ON_3fPoint& v = mesh.m_V[i];
    const Acad::ErrorStatus es =
        BVKAcadUtils::AppendPolyFaceVertex(entity, AcGePoint3d(v.x, v.y, v.z));
    if (es != Acad::eOk) return es;
  }
  for (int i = 0; i < mesh.FaceCount(); i++) {
    const int* vi = mesh.m_F[i].vi;
    for (int k = 0; k < 4; k++) {
      if (vi[k] < 0 || vi[k] >= mesh.VertexCount()) return Acad::eInvalidInput;
    }
    const short fourth = vi[2] == vi[3] ? 0 : static_cast<short>(vi[3] + 1);
    const Acad::ErrorStatus es = BVKAcadUtils::AppendFaceRecord(
        entity, static_cast<short>(vi[0] + 1), static_cast<short>(vi[1] + 1),
        static_cast<short>(vi[2] + 1), fourth);
    if (es != Acad::eOk) return es;
  }
  return Acad::eOk;
}

int BVKAcadGeometry::MeshToAcDbPolyFaceMesh(const ON_Mesh& mesh, AcDbPolyFaceMesh* entity) {
  return MeshToAcDbPolyFaceMeshStatus(mesh, entity) == Acad::eOk ? 1 : 0;
}

int BVKAcadGeometry::NurbsCurveToAcDbSpline(const ON_NurbsCurve& curve, AcDbSpline* entity) {
  return acadutil::Guard([&] { return NurbsCurveToAcDbSplineUnguarded(curve, entity); },
                         acadutil::Zero);
}

int BVKAcadGeometry::NurbsCurveToAcDbSplineUnguarded(const ON_NurbsCurve& curve,
                                                     AcDbSpline* entity) {
  const int cvCount = curve.CVCount();
  AcGePoint3dArray points(cvCount);
  AcGeDoubleArray weights(cvCount);
  const bool rational = curve.IsRational();
  for (int i = 0; i < cvCount; i++) {
    ON_3dPoint point;
    curve.GetCV(i, point);
    points.append(ToAcGePoint3d(point));
    weights.append(rational ? curve.Weight(i) : 1.0);
  }
  // The toolkit leaves out the two outermost knots that the host wants: repeat each end knot.
  const int knotCount = curve.KnotCount();
  AcGeDoubleArray knots(knotCount > 0 ? knotCount + 2 : 0);
  if (knotCount > 0) {
    knots.append(curve.Knot(0));
    for (int i = 0; i < knotCount; i++)
      knots.append(curve.Knot(i));
    knots.append(curve.Knot(knotCount - 1));
  }
  entity->setNurbsData(curve.Degree(), curve.IsRational(), curve.IsClosed(), curve.IsPeriodic(),
                       points, knots, weights, 0.0, 0.0);
  return entity->isNull() ? 0 : 1;
}
