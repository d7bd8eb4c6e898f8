// BVKAcadGeometry: host values and curve entities turned into toolkit values and curves
// (points, lines, rays, construction lines, circles, arcs, ellipses, lightweight and 3D
// polylines, splines).
#include <cmath>

#include "AcadUtilsGuard.h"
#include "AcadObjectGuard.h"
#include "BVKAcadGeometry.h"

namespace {

const double kTwoPi = 2.0 * ON_PI;

// The arc of the given sweep about the centre, starting in the direction of `start` (taken
// in the plane of the normal) and turning counter-clockwise about the normal. Built directly
// from these, not by moving the ends of a full circle, so that short and nearly full arcs
// keep their accuracy.
ON_ArcCurve ArcFromStart(const ON_3dPoint& center, const ON_3dVector& normal, double radius,
                         const ON_3dVector& start, double sweep) {
  ON_3dVector z = normal;
  z.Unitize();
  ON_3dVector x = start - (start * z) * z;
  x.Unitize();
  const ON_Plane plane(center, x, ON_CrossProduct(z, x));
  return ON_ArcCurve(ON_Arc(ON_Circle(plane, radius), ON_Interval(0.0, sweep)));
}

// The sweep of an arc from its angles, in (0, 2 pi].
double Sweep(double startAngle, double endAngle) {
  double sweep = std::fmod(endAngle - startAngle, kTwoPi);
  if (sweep <= 0.0) sweep += kTwoPi;
  return sweep;
}

ON_ArcCurve ArcFromSegment(const AcGeCircArc3d& segment) {
  const ON_3dPoint center = BVKAcadGeometry::ToON3dPoint(segment.center());
  const ON_3dPoint start = BVKAcadGeometry::ToON3dPoint(segment.startPoint());
  return ArcFromStart(center, BVKAcadGeometry::ToON3dVector(segment.normal()), segment.radius(),
                      start - center, Sweep(segment.startAng(), segment.endAng()));
}

// The ellipse's arc between two of its parameters: the unit circle's arc over them, each
// control point carried into the ellipse's plane (an affine map keeps a rational curve exact).
bool EllipticalArc(const ON_3dPoint& center, const ON_3dVector& major, const ON_3dVector& minor,
                   double t0, double t1, ON_NurbsCurve& result) {
  ON_NurbsCurve unit;
  if (!ON_Arc(ON_Circle(ON_Plane(), 1.0), ON_Interval(t0, t1)).GetNurbForm(unit)) return false;
  for (int i = 0; i < unit.CVCount(); i++) {
    ON_4dPoint h;
    unit.GetCV(i, h);
    const ON_3dPoint p = center + (h.x / h.w) * major + (h.y / h.w) * minor;
    unit.SetCV(i, ON_4dPoint(h.w * p.x, h.w * p.y, h.w * p.z, h.w));
  }
  result = unit;
  return true;
}

} // namespace

ON_3dPoint BVKAcadGeometry::ToON3dPoint(const AcGePoint3d& point) {
  return ON_3dPoint(point.x, point.y, point.z);
}

ON_3dVector BVKAcadGeometry::ToON3dVector(const AcGeVector3d& vector) {
  return ON_3dVector(vector.x, vector.y, vector.z);
}

ON_Xform BVKAcadGeometry::ToONXform(const AcGeMatrix3d& matrix) {
  ON_Xform xform;
  for (unsigned i = 0; i < 4; i++)
    for (unsigned j = 0; j < 4; j++)
      xform.m_xform[i][j] = matrix(i, j);
  return xform;
}

ON_3dPointArray BVKAcadGeometry::ToON3dPointArray(const AcGePoint3dArray& points) {
  return acadutil::Guard([&] { return ToON3dPointArrayUnguarded(points); },
                         [] { return ON_3dPointArray(); });
}

ON_3dPointArray BVKAcadGeometry::ToON3dPointArrayUnguarded(const AcGePoint3dArray& points) {
  ON_3dPointArray result(points.length());
  for (int i = 0; i < points.length(); i++)
    result.Append(ToON3dPoint(points[i]));
  return result;
}

int BVKAcadGeometry::AcDbPointToPoint(AcDbPoint* entity, ON_Point& point) {
  point = ON_Point(ToON3dPoint(entity->position()));
  return 1;
}

int BVKAcadGeometry::AcDbLineToLineCurve(AcDbLine* entity, ON_LineCurve& curve) {
  curve = ON_LineCurve(ToON3dPoint(entity->startPoint()), ToON3dPoint(entity->endPoint()));
  return 1;
}

int BVKAcadGeometry::AcDbRayToLineCurve(AcDbRay* entity, ON_LineCurve& curve) {
  const AcGePoint3d base = entity->basePoint();
  curve = ON_LineCurve(ToON3dPoint(base), ToON3dPoint(base + entity->unitDir()));
  return 1;
}

int BVKAcadGeometry::AcDbXlineToLineCurve(AcDbXline* entity, ON_LineCurve& curve) {
  const AcGePoint3d base = entity->basePoint();
  const AcGeVector3d direction = entity->unitDir();
  curve = ON_LineCurve(ToON3dPoint(base + direction), ToON3dPoint(base - direction));
  return 1;
}

int BVKAcadGeometry::AcDbCircleToArcCurve(AcDbCircle* entity, ON_ArcCurve& curve) {
  const ON_3dPoint center = ToON3dPoint(entity->center());
  const ON_Plane plane(center, ToON3dVector(entity->normal()));
  curve = ON_ArcCurve(ON_Circle(plane, center, entity->radius()));
  return 1;
}

int BVKAcadGeometry::AcDbArcToArcCurve(AcDbArc* entity, ON_ArcCurve& curve) {
  AcGePoint3d start;
  entity->getStartPoint(start);
  const ON_3dPoint center = ToON3dPoint(entity->center());
  curve =
      ArcFromStart(center, ToON3dVector(entity->normal()), entity->radius(),
                   ToON3dPoint(start) - center, Sweep(entity->startAngle(), entity->endAngle()));
  return 1;
}

int BVKAcadGeometry::AcDbEllipseToNurbsCurve(AcDbEllipse* entity, ON_NurbsCurve& curve) {
  return acadutil::Guard([&] { return AcDbEllipseToNurbsCurveUnguarded(entity, curve); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbEllipseToNurbsCurveUnguarded(AcDbEllipse* entity, ON_NurbsCurve& curve) {
  const ON_3dPoint center = ToON3dPoint(entity->center());
  const ON_3dVector major = ToON3dVector(entity->majorAxis());
  const ON_3dVector minor = ToON3dVector(entity->minorAxis());
  // An ellipse without a NURBS form (a zero radius or ratio) leaves the result as it was, open
  // or closed: its arc would be a line traced back and forth, or a point.
  const ON_Ellipse ellipse(ON_Plane(center, major, minor), major.Length(), minor.Length());
  if (!ellipse.IsValid()) return 1;
  if (entity->isClosed()) {
    ellipse.GetNurbForm(curve);
    return 1;
  }
  const double t0 = entity->paramAtAngle(entity->startAngle());
  double t1 = entity->paramAtAngle(entity->endAngle());
  if (t1 <= t0) t1 += kTwoPi;
  EllipticalArc(center, major, minor, t0, t1, curve);
  return 1;
}

int BVKAcadGeometry::AcDbPolylineToPolyCurve(AcDbPolyline* entity, ON_PolyCurve& curve) {
  return acadutil::Guard([&] { return AcDbPolylineToPolyCurveUnguarded(entity, curve); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbPolylineToPolyCurveUnguarded(AcDbPolyline* entity, ON_PolyCurve& curve) {
  for (unsigned int i = 0; i < entity->numVerts(); i++) {
    ON_Curve* segment = nullptr;
    switch (entity->segType(i)) {
    case AcDbPolyline::kLine: {
      AcGeLineSeg3d line;
      entity->getLineSegAt(i, line);
      segment = new ON_LineCurve(ToON3dPoint(line.startPoint()), ToON3dPoint(line.endPoint()));
      break;
    }
    case AcDbPolyline::kArc: {
      AcGeCircArc3d arc;
      entity->getArcSegAt(i, arc);
      segment = new ON_ArcCurve(ArcFromSegment(arc));
      break;
    }
    default:
      break;
    }
    // The poly-curve owns what it took; what it refused is ours.
    if (segment && !curve.Append(segment)) delete segment;
  }
  return 1;
}

int BVKAcadGeometry::AcDbPolylineToPolylineCurve(AcDbPolyline* entity, ON_PolylineCurve& curve) {
  return acadutil::Guard([&] { return AcDbPolylineToPolylineCurveUnguarded(entity, curve); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbPolylineToPolylineCurveUnguarded(AcDbPolyline* entity,
                                                          ON_PolylineCurve& curve) {
  ON_3dPointArray points;
  for (unsigned int i = 0; i < entity->numVerts(); i++) {
    AcGePoint3d point;
    entity->getPointAt(i, point);
    points.Append(ToON3dPoint(point));
  }
  if (entity->isClosed() && points.Count() > 0) {
    const ON_3dPoint first = points[0];
    points.Append(first);
  }
  curve = ON_PolylineCurve(points);
  return 1;
}

int BVKAcadGeometry::AcDb3dPolylineToPolylineCurve(AcDb3dPolyline* entity,
                                                   ON_PolylineCurve& curve) {
  return acadutil::Guard([&] { return AcDb3dPolylineToPolylineCurveUnguarded(entity, curve); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDb3dPolylineToPolylineCurveUnguarded(AcDb3dPolyline* entity,
                                                            ON_PolylineCurve& curve) {
  ON_3dPointArray points;
  AcDbObjectIterator* iterator = entity->vertexIterator();
  for (; !iterator->done(); iterator->step()) {
    AcDb3dPolylineVertex* vertex = nullptr;
    if (acdbOpenAcDbObject(vertex, iterator->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    AcadObjectGuard guard(vertex);
    // A spline-fit polyline also holds the control vertices of its frame; the curve passes
    // through its fit vertices only.
    if (vertex->vertexType() == AcDb::k3dControlVertex) continue;
    points.Append(ToON3dPoint(vertex->position()));
  }
  delete iterator;
  if (entity->isClosed() && points.Count() > 0) {
    const ON_3dPoint first = points[0];
    points.Append(first);
  }
  curve = ON_PolylineCurve(points);
  return 1;
}

int BVKAcadGeometry::AcDbSplineToNurbsCurve(AcDbSpline* entity, ON_NurbsCurve& curve) {
  return acadutil::Guard([&] { return AcDbSplineToNurbsCurveUnguarded(entity, curve); },
                         acadutil::Zero);
}

int BVKAcadGeometry::AcDbSplineToNurbsCurveUnguarded(AcDbSpline* entity, ON_NurbsCurve& curve) {
  int degree = 0;
  Adesk::Boolean rational = false, closed = false, periodic = false;
  AcGePoint3dArray points;
  AcGeDoubleArray knots, weights;
  double pointTolerance = 0.0, knotTolerance = 0.0;
  if (entity->getNurbsData(degree, rational, closed, periodic, points, knots, weights,
                           pointTolerance, knotTolerance) != Acad::eOk) {
    return 0;
  }
  const int count = points.length();
  // The host keeps count + degree + 1 knots; the toolkit leaves out the outermost two.
  if (degree < 1 || count < degree + 1 || knots.length() != count + degree + 1) return 0;
  if (rational && weights.length() != count) return 0;
  ON_NurbsCurve result;
  if (!result.Create(3, rational, degree + 1, count)) return 0;
  for (int i = 0; i < count; i++) {
    const ON_3dPoint p = ToON3dPoint(points[i]);
    if (rational) {
      const double w = weights[i];
      result.SetCV(i, ON_4dPoint(w * p.x, w * p.y, w * p.z, w));
    } else {
      result.SetCV(i, p);
    }
  }
  for (int j = 1; j <= knots.length() - 2; j++)
    result.SetKnot(j - 1, knots[j]);
  curve = result;
  return 1;
}
