// BVKAcadGeometry: toolkit values turned into host values, and host entities that the caller
// has already constructed filled from toolkit geometry. The builders never create, append or
// close the entity they are given; the sub-objects they make (polyline vertices, polyface
// vertices and face records) are appended to it and closed at once.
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
  static Acad::ErrorStatus MeshToAcDbPolyFaceMeshStatus(const ON_Mesh& mesh, AcDbPolyFaceMesh* entity);
  // 1, or 0 when the host leaves the spline null.
  static int NurbsCurveToAcDbSpline(const ON_NurbsCurve& curve, AcDbSpline* entity);
};
