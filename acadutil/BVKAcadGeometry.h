// BVKAcadGeometry: toolkit values turned into host values, and host entities that the caller
// has already constructed filled from toolkit geometry. The builders never create, append or
// close the entity they are given; the sub-objects they make (polyline vertices, polyface
// vertices and face records) are appended to it and closed at once.
//
// The other direction: host values and entities (open for read by the caller) turned into
// toolkit values and objects, and a dispatcher that picks the conversion by the entity's
// run-time class name and appends new toolkit objects to the caller's list.
#pragma once

#include <afxwin.h>

#include "arx/arx.h"
#include "opennurbs.h"

class BVKAcadGeometry {
public:
  static AcGePoint3d ToAcGePoint3d(const ON_3dPoint& point);
  static AcGeVector3d ToAcGeVector3d(const ON_3dVector& vector);
  // Entry (i, j) of the result is entry (i, j) of the transform: both keep translations in
  // the last column.
  static AcGeMatrix3d ToAcGeMatrix3d(const ON_Xform& xform);
  // By layer for colours from the layer or the material, the object's true colour for
  // colours from the object, the host's default colour for anything else.
  static AcCmColor ToAcCmColor(const ON_3dmObjectAttributes& attributes);

  static int PointToAcDbPoint(const ON_Point& point, AcDbPoint* entity);
  static int LineToAcDbLine(const ON_Line& line, AcDbLine* entity);
  // Start and end angles in the arc's object coordinate system (arbitrary-axis rule).
  static int ArcToAcDbArc(const ON_Arc& arc, AcDbArc* entity);
  static int CircleToAcDbCircle(const ON_Circle& circle, AcDbCircle* entity);
  // A closed point list (last point repeating the first) becomes a closed polyline without
  // the repeated vertex.
  static int PolylineToAcDb3dPolyline(const ON_Polyline& polyline, AcDb3dPolyline* entity);
  // 1 when every vertex and face record was appended, else 0. A mesh of more vertices than
  // face records can number, or more faces than the host can count (32767 each), is refused
  // before anything is appended.
  static int MeshToAcDbPolyFaceMesh(const ON_Mesh& mesh, AcDbPolyFaceMesh* entity);
  static Acad::ErrorStatus MeshToAcDbPolyFaceMeshStatus(const ON_Mesh& mesh,
                                                        AcDbPolyFaceMesh* entity);
  // 1, or 0 when the host leaves the spline null.
  static int NurbsCurveToAcDbSpline(const ON_NurbsCurve& curve, AcDbSpline* entity);

  // ---- Host values to toolkit values ----
  static ON_3dPoint ToON3dPoint(const AcGePoint3d& point);
  static ON_3dVector ToON3dVector(const AcGeVector3d& vector);
  // The exact inverse of ToAcGeMatrix3d: entry (i, j) copied, no transposition.
  static ON_Xform ToONXform(const AcGeMatrix3d& matrix);
  static ON_3dPointArray ToON3dPointArray(const AcGePoint3dArray& points);

  // ---- Curve entities to toolkit curves (1 when converted) ----
  static int AcDbPointToPoint(AcDbPoint* entity, ON_Point& point);
  static int AcDbLineToLineCurve(AcDbLine* entity, ON_LineCurve& curve);
  // A line of length 1 from the base point along the direction.
  static int AcDbRayToLineCurve(AcDbRay* entity, ON_LineCurve& curve);
  // A line of length 2 centred on the base point, running against the direction.
  static int AcDbXlineToLineCurve(AcDbXline* entity, ON_LineCurve& curve);
  // The full circle in the plane the toolkit derives from the normal.
  static int AcDbCircleToArcCurve(AcDbCircle* entity, ON_ArcCurve& curve);
  static int AcDbArcToArcCurve(AcDbArc* entity, ON_ArcCurve& curve);
  // The whole ellipse when closed, else exactly its arc. An ellipse the toolkit gives no form
  // for (a zero radius) leaves the result as it was.
  static int AcDbEllipseToNurbsCurve(AcDbEllipse* entity, ON_NurbsCurve& curve);
  // Appends one line or arc segment per segment of the polyline.
  static int AcDbPolylineToPolyCurve(AcDbPolyline* entity, ON_PolyCurve& curve);
  // The vertices only: arc segments become their chords.
  static int AcDbPolylineToPolylineCurve(AcDbPolyline* entity, ON_PolylineCurve& curve);
  // The vertices the polyline passes through: a spline-fit polyline gives its fit vertices.
  static int AcDb3dPolylineToPolylineCurve(AcDb3dPolyline* entity, ON_PolylineCurve& curve);
  // Rational when the spline is; 0 when its data cannot be read or is inconsistent.
  static int AcDbSplineToNurbsCurve(AcDbSpline* entity, ON_NurbsCurve& curve);

  // ---- Faces, meshes, references and compound entities ----
  static int AcDbFaceToMesh(AcDbFace* entity, ON_Mesh& mesh);
  static int AcDbSolidToNurbsSurface(AcDbSolid* entity, ON_NurbsSurface& surface);
  // 0 with "Invalid mesh" when a sub-object does not open or the mesh is not valid; the
  // result is then left as it was.
  static int AcDbPolyFaceMeshToMesh(AcDbPolyFaceMesh* entity, ON_Mesh& mesh, CString& error);
  static int AcDbPolyFaceMeshToMesh(AcDbPolyFaceMesh* entity, ON_Mesh& mesh);
  // 0 for empty sizes, fewer vertices than rows x columns, or a mesh that is not valid.
  static int AcDbPolygonMeshToMesh(AcDbPolygonMesh* entity, ON_Mesh& mesh);
  // 1 with transform and definition uuid set together; 0 with the reference untouched when
  // the block name cannot be read or no definition has it.
  static int
  AcDbBlockReferenceToInstanceRef(AcDbBlockReference* entity, ON_InstanceRef& reference,
                                  const ON_ClassArray<ON_InstanceDefinition>& definitions);
  // The line parts of the explode, in order (other parts are passed over); 0 when the explode
  // fails.
  static int AcDbMlineToLineCurves(AcDbEntity* entity, ON_ClassArray<ON_LineCurve>& curves);
  static int AcDbHatchToLineCurves(AcDbEntity* entity, ON_ClassArray<ON_LineCurve>& curves);
  // Every part of the explode through the dispatcher; 0 when the explode fails.
  static int AcDb3dSolidToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry);
  static int AcDbBodyToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry);
  static int AcDbRegionToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry);
  // Appends new objects (the caller owns and deletes them); 1 when the entity was converted.
  static int AcDbEntityToGeometry(AcDbEntity* entity, ON_SimpleArray<ON_Geometry*>& geometry,
                                  const ON_ClassArray<ON_InstanceDefinition>& definitions);

private:
  // The bodies of the functions above. Each of those runs its body behind the failure boundary
  // (AcadUtilsGuard.h): running out of memory gives its failure answer.
  static ON_3dPointArray ToON3dPointArrayUnguarded(const AcGePoint3dArray& points);
  static int AcDbEllipseToNurbsCurveUnguarded(AcDbEllipse* entity, ON_NurbsCurve& curve);
  static int AcDbPolylineToPolyCurveUnguarded(AcDbPolyline* entity, ON_PolyCurve& curve);
  static int AcDbPolylineToPolylineCurveUnguarded(AcDbPolyline* entity, ON_PolylineCurve& curve);
  static int AcDb3dPolylineToPolylineCurveUnguarded(AcDb3dPolyline* entity,
                                                    ON_PolylineCurve& curve);
  static int AcDbSplineToNurbsCurveUnguarded(AcDbSpline* entity, ON_NurbsCurve& curve);
  static int AcDbFaceToMeshUnguarded(AcDbFace* entity, ON_Mesh& mesh);
  static int AcDbSolidToNurbsSurfaceUnguarded(AcDbSolid* entity, ON_NurbsSurface& surface);
  static int AcDbPolygonMeshToMeshUnguarded(AcDbPolygonMesh* entity, ON_Mesh& mesh);
  static int
  AcDbBlockReferenceToInstanceRefUnguarded(AcDbBlockReference* entity, ON_InstanceRef& reference,
                                           const ON_ClassArray<ON_InstanceDefinition>& definitions);
  static int AcDbPolyFaceMeshToMeshUnguarded(AcDbPolyFaceMesh* entity, ON_Mesh& mesh,
                                             CString& error);
  static int AcDbMlineToLineCurvesUnguarded(AcDbEntity* entity,
                                            ON_ClassArray<ON_LineCurve>& curves);
  static int AcDbHatchToLineCurvesUnguarded(AcDbEntity* entity,
                                            ON_ClassArray<ON_LineCurve>& curves);
  static int AcDb3dSolidToGeometryUnguarded(AcDbEntity* entity,
                                            ON_SimpleArray<ON_Geometry*>& geometry);
  static int AcDbBodyToGeometryUnguarded(AcDbEntity* entity,
                                         ON_SimpleArray<ON_Geometry*>& geometry);
  static int AcDbRegionToGeometryUnguarded(AcDbEntity* entity,
                                           ON_SimpleArray<ON_Geometry*>& geometry);
  static int AcDbEntityToGeometryUnguarded(AcDbEntity* entity,
                                           ON_SimpleArray<ON_Geometry*>& geometry,
                                           const ON_ClassArray<ON_InstanceDefinition>& definitions);
  static int PolylineToAcDb3dPolylineUnguarded(const ON_Polyline& polyline, AcDb3dPolyline* entity);
  static Acad::ErrorStatus MeshToAcDbPolyFaceMeshStatusUnguarded(const ON_Mesh& mesh,
                                                                 AcDbPolyFaceMesh* entity);
  static int NurbsCurveToAcDbSplineUnguarded(const ON_NurbsCurve& curve, AcDbSpline* entity);
};
