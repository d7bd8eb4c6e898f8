// Geometry summaries of points, point clouds, curves and meshes, with the independent
// reader's key names. Every curve first gets the keys common to curves.
#include "geometry_json.h"

namespace {
// Writes the points as one array of [x, y, z] arrays. An empty list gives [] with no line break,
// because EndArray indents only after an element. Both the cloud's points and the polyline's
// vertices come through here.
void PointsJson(const ON_3dPointArray& points, JsonWriter& json) {
  json.BeginArray();
  for (int i = 0; i < points.Count(); i++)
    json.Point(points[i]);
  json.EndArray();
}

void PointJson(const ON_Object& object, JsonWriter& json) {
  const ON_Point* point = ON_Point::Cast(&object);
  json.Key("location");
  json.Point(point->point);
}

// "count" repeats PointCount, and "points" then lists every point. The output therefore grows with
// the size of the cloud.
void PointCloudJson(const ON_Object& object, JsonWriter& json) {
  const ON_PointCloud* cloud = ON_PointCloud::Cast(&object);
  json.Key("count");
  json.Int(cloud->PointCount());
  json.Key("points");
  PointsJson(cloud->m_P, json);
  json.Key("containsColors");
  json.Bool(cloud->HasPointColors());
  json.Key("containsNormals");
  json.Bool(cloud->HasPointNormals());
}

// These are the keys common to all curves. Each curve-class handler below calls this first, so
// these keys come before that class's own keys in the same object.
void CurveJson(const ON_Object& object, JsonWriter& json) {
  const ON_Curve* curve = ON_Curve::Cast(&object);
  json.Key("dimension");
  json.Int(curve->Dimension());
  json.Key("degree");
  json.Int(curve->Degree());
  json.Key("domain");
  json.Interval(curve->Domain());
  json.Key("spanCount");
  json.Int(curve->SpanCount());
  json.Key("isClosed");
  json.Bool(curve->IsClosed());
  json.Key("start");
  json.Point(curve->PointAtStart());
  json.Key("end");
  json.Point(curve->PointAtEnd());
}

void LineCurveJson(const ON_Object& object, JsonWriter& json) {
  CurveJson(object, json);
  const ON_LineCurve* curve = ON_LineCurve::Cast(&object);
  json.Key("from");
  json.Point(curve->m_line.from);
  json.Key("to");
  json.Point(curve->m_line.to);
}

void PolylineCurveJson(const ON_Object& object, JsonWriter& json) {
  CurveJson(object, json);
  const ON_PolylineCurve* curve = ON_PolylineCurve::Cast(&object);
  json.Key("pointCount");
  json.Int(curve->PointCount());
  json.Key("points");
  PointsJson(curve->m_pline, json);
}

// The radius comes from the curve and the angle from its arc, in degrees. "planeNormal" is written
// through Vector, as a three-number array.
void ArcCurveJson(const ON_Object& object, JsonWriter& json) {
  CurveJson(object, json);
  const ON_ArcCurve* curve = ON_ArcCurve::Cast(&object);
  json.Key("center");
  json.Point(curve->m_arc.Center());
  json.Key("radius");
  json.Number(curve->Radius());
  json.Key("angleDegrees");
  json.Number(curve->m_arc.AngleDegrees());
  json.Key("isCompleteCircle");
  json.Bool(curve->IsCircle());
  json.Key("planeNormal");
  json.Vector(curve->m_arc.Plane().Normal());
}

// The knot count follows the toolkit's rule of order + CV count - 2. For example, the demo's cubic
// wave with order 4 and 6 CVs gives 8 knots.
void NurbsCurveJson(const ON_Object& object, JsonWriter& json) {
  CurveJson(object, json);
  const ON_NurbsCurve* curve = ON_NurbsCurve::Cast(&object);
  json.Key("order");
  json.Int(curve->Order());
  json.Key("isRational");
  json.Bool(curve->IsRational());
  json.Key("cvCount");
  json.Int(curve->CVCount());
  json.Key("knotCount");
  json.Int(curve->KnotCount());
}

// Only the number of segments is written; the segments themselves are not described.
void PolyCurveJson(const ON_Object& object, JsonWriter& json) {
  CurveJson(object, json);
  const ON_PolyCurve* curve = ON_PolyCurve::Cast(&object);
  json.Key("segmentCount");
  json.Int(curve->SegmentCount());
}

// The quad and triangle counts split the face count. The normal, colour and texture-coordinate
// counts are array sizes and are 0 when the mesh has none. The demo mesh gives 3 faces: 1 quad and
// 2 triangles.
void MeshJson(const ON_Object& object, JsonWriter& json) {
  const ON_Mesh* mesh = ON_Mesh::Cast(&object);
  json.Key("vertexCount");
  json.Int(mesh->VertexCount());
  json.Key("faceCount");
  json.Int(mesh->FaceCount());
  json.Key("quadCount");
  json.Int(mesh->QuadCount());
  json.Key("triangleCount");
  json.Int(mesh->TriangleCount());
  json.Key("normalCount");
  json.Int(mesh->m_N.Count());
  json.Key("vertexColorCount");
  json.Int(mesh->m_C.Count());
  json.Key("textureCoordinateCount");
  json.Int(mesh->m_T.Count());
}

// Each registrar pairs a toolkit class name with its handler when this file's statics are built,
// before main runs.
GeometryJsonRegistrar point_json("ON_Point", PointJson);
GeometryJsonRegistrar point_cloud_json("ON_PointCloud", PointCloudJson);
GeometryJsonRegistrar curve_json("ON_Curve", CurveJson);
GeometryJsonRegistrar line_curve_json("ON_LineCurve", LineCurveJson);
GeometryJsonRegistrar polyline_curve_json("ON_PolylineCurve", PolylineCurveJson);
GeometryJsonRegistrar arc_curve_json("ON_ArcCurve", ArcCurveJson);
GeometryJsonRegistrar nurbs_curve_json("ON_NurbsCurve", NurbsCurveJson);
GeometryJsonRegistrar poly_curve_json("ON_PolyCurve", PolyCurveJson);
GeometryJsonRegistrar mesh_json("ON_Mesh", MeshJson);
} // namespace
