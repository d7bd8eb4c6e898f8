// CModelImporter: the importers of points, point clouds, curves, poly-curves, breps and
// meshes. Curves are imported by their true shape: straight ones as lines, circular ones as
// arcs or circles, polygonal ones as 3D polylines and only the rest as splines.
#include <cmath>

#include "BVKAcadGeometry.h"
#include "BVKGeo.h"
#include "ModelImporter.h"

// ImportObject dispatches every object of this class here, but the cast still decides: an object
// of another class gives 0 and counts as ignored, without touching the drawing.
int CModelImporter::ImportPoint(const ON_Object* object, const CString& layer,
                                const AcCmColor& color) {
  const ON_Point* point = ON_Point::Cast(object);
  if (point == NULL) return 0;
  AddEntity(new AcDbPoint(BVKAcadGeometry::ToAcGePoint3d(point->point)), layer, color);
  return 1;
}

int CModelImporter::ImportPointCloud(const ON_Object* object, const CString& layer,
                                     const AcCmColor& color) {
  const ON_PointCloud* cloud = ON_PointCloud::Cast(object);
  if (cloud == NULL) return 0;
  // Each point of the cloud becomes its own AcDbPoint. An empty cloud adds nothing yet still
  // returns 1, so it counts as imported.
  for (int i = 0; i < cloud->PointCount(); i++)
    AddEntity(new AcDbPoint(BVKAcadGeometry::ToAcGePoint3d((*cloud)[i])), layer, color);
  return 1;
}

int CModelImporter::ImportLineCurve(const ON_Object* object, const CString& layer,
                                    const AcCmColor& color) {
  const ON_LineCurve* curve = ON_LineCurve::Cast(object);
  if (curve == NULL) return 0;
  AcDbLine* line = new AcDbLine();
  BVKAcadGeometry::LineToAcDbLine(curve->m_line, line);
  AddEntity(line, layer, color);
  return 1;
}

int CModelImporter::ImportPolylineCurve(const ON_Object* object, const CString& layer,
                                        const AcCmColor& color) {
  const ON_PolylineCurve* curve = ON_PolylineCurve::Cast(object);
  if (curve == NULL) return 0;
  AcDb3dPolyline* polyline = new AcDb3dPolyline();
  BVKAcadGeometry::PolylineToAcDb3dPolyline(curve->m_pline, polyline);
  AddEntity(polyline, layer, color);
  return 1;
}

int CModelImporter::ImportArcCurve(const ON_Object* object, const CString& layer,
                                   const AcCmColor& color) {
  const ON_ArcCurve* curve = ON_ArcCurve::Cast(object);
  if (curve == NULL) return 0;
  const ON_Arc& arc = curve->m_arc;
  // An arc whose absolute sweep is within 1e-12 of 2π becomes a circle in the arc's plane, its
  // normal taken from the plane's z axis. A sweep of 2π becomes an AcDbCircle, while a sweep of π
  // goes on to an AcDbArc.
  if (std::fabs(std::fabs(arc.AngleRadians()) - 2.0 * ON_PI) <= 1e-12) {
    AddEntity(new AcDbCircle(BVKAcadGeometry::ToAcGePoint3d(arc.plane.origin),
                             BVKAcadGeometry::ToAcGeVector3d(arc.plane.zaxis), arc.radius),
              layer, color);
    return 1;
  }
  AcDbArc* entity = new AcDbArc();
  BVKAcadGeometry::ArcToAcDbArc(arc, entity);
  AddEntity(entity, layer, color);
  return 1;
}

int CModelImporter::ImportNurbsCurve(const ON_Object* object, const CString& layer,
                                     const AcCmColor& color) {
  const ON_NurbsCurve* curve = ON_NurbsCurve::Cast(object);
  if (curve == NULL) return 0;

  // The checks run from the simplest entity to the most general: line, then arc or circle, then 3D
  // polyline, and a spline only for the rest. A straight curve keeps only its two end points.
  if (curve->IsLinear(1e-12)) {
    ON_LineCurve line(curve->PointAtStart(), curve->PointAtEnd());
    return ImportLineCurve(&line, layer, color);
  }

  ON_Arc arc;
  if (curve->IsArc(NULL, &arc, 1e-12)) {
    // The temporary curves live on the stack and only need to outlast the call, since the
    // importers build new entities from them.
    ON_ArcCurve arcCurve(arc);
    return ImportArcCurve(&arcCurve, layer, color);
  }

  ON_SimpleArray<ON_3dPoint> points;
  // The points are filled only when the curve is a polyline, so fewer than two points means it is
  // not one.
  curve->IsPolyline(&points);
  if (points.Count() < 2) {
    AcDbSpline* spline = new AcDbSpline();
    // A spline the conversion refused never reached the drawing, so it is deleted here and the
    // object counts as ignored.
    if (!BVKAcadGeometry::NurbsCurveToAcDbSpline(*curve, spline)) {
      delete spline;
      return 0;
    }
    AddEntity(spline, layer, color);
    return 1;
  }

  // The points are copied into the array type that the ON_PolylineCurve constructor takes.
  ON_3dPointArray vertices;
  for (int i = 0; i < points.Count(); i++)
    vertices.Append(points[i]);
  ON_PolylineCurve polyline(vertices);
  return ImportPolylineCurve(&polyline, layer, color);
}

int CModelImporter::ImportPolyCurve(const ON_Object* object, const CString& layer,
                                    const AcCmColor& color) {
  const ON_PolyCurve* curve = ON_PolyCurve::Cast(object);
  if (curve == NULL) return 0;
  // A curve or segment without a NURBS form is left out rather than handed on half made.
  if (!m_explodePolyCurves) {
    ON_NurbsCurve nurbs;
    if (curve->GetNurbForm(nurbs, 0.0, NULL)) ImportNurbsCurve(&nurbs, layer, color);
    return 1;
  }
  // With explode on, each segment is converted and imported on its own, so a line segment becomes
  // an AcDbLine and an arc segment an arc.
  for (int i = 0; i < curve->SegmentCount(); i++) {
    const ON_Curve* segment = curve->SegmentCurve(i);
    ON_NurbsCurve nurbs;
    if (segment != NULL && segment->GetNurbForm(nurbs, 0.0, NULL))
      ImportNurbsCurve(&nurbs, layer, color);
  }
  return 1;
}

int CModelImporter::ImportBrep(const ON_Object* object, const CString& layer,
                               const AcCmColor& color) {
  const ON_Brep* brep = ON_Brep::Cast(object);
  if (brep == NULL) return 0;
  ON_ClassArray<ON_NurbsCurve> curves;
  CString error;
  // A failed edge extraction makes the whole brep count as ignored. Otherwise every edge curve
  // takes the NURBS path, so straight edges become lines.
  if (!BVKBrep::GetEdgeCurves(*brep, curves, error)) return 0;
  for (int i = 0; i < curves.Count(); i++)
    ImportNurbsCurve(&curves[i], layer, color);
  return 1;
}

namespace {

// The mesh stores float vertices, which are widened to doubles here. The index must already be
// checked by FaceIsInMesh.
AcGePoint3d MeshPoint(const ON_Mesh& mesh, int index) {
  const ON_3fPoint& v = mesh.m_V[index];
  return AcGePoint3d(v.x, v.y, v.z);
}

// All four indices are checked, including vi[3], which a triangle repeats from vi[2].
bool FaceIsInMesh(const ON_Mesh& mesh, const ON_MeshFace& face) {
  for (int k = 0; k < 4; k++)
    if (face.vi[k] < 0 || face.vi[k] >= mesh.VertexCount()) return false;
  return true;
}

} // namespace

int CModelImporter::ImportMesh(const ON_Object* object, const CString& layer,
                               const AcCmColor& color) {
  const ON_Mesh* mesh = ON_Mesh::Cast(object);
  if (mesh == NULL) return 0;

  // With explode off, the mesh becomes one polyface mesh. If the conversion fails, the entity is
  // deleted unadded and the mesh counts as ignored.
  if (!m_explodeMeshes) {
    AcDbPolyFaceMesh* polyface = new AcDbPolyFaceMesh();
    if (!BVKAcadGeometry::MeshToAcDbPolyFaceMesh(*mesh, polyface)) {
      delete polyface;
      return 0;
    }
    AddEntity(polyface, layer, color);
    return 1;
  }

  for (int i = 0; i < mesh->FaceCount(); i++) {
    const ON_MeshFace& face = mesh->m_F[i];
    // A face naming a vertex the mesh does not have cannot be placed; it is left out.
    if (!FaceIsInMesh(*mesh, face)) continue;
    // A face with vi[2] == vi[3] is a triangle and gets the three-point AcDbFace. The trailing
    // flags make every edge visible.
    AcDbFace* entity =
        face.vi[2] == face.vi[3]
            ? new AcDbFace(MeshPoint(*mesh, face.vi[0]), MeshPoint(*mesh, face.vi[1]),
                           MeshPoint(*mesh, face.vi[2]), true, true, true, true)
            : new AcDbFace(MeshPoint(*mesh, face.vi[0]), MeshPoint(*mesh, face.vi[1]),
                           MeshPoint(*mesh, face.vi[2]), MeshPoint(*mesh, face.vi[3]), true, true,
                           true, true);
    AddEntity(entity, layer, color);
  }
  return 1;
}
