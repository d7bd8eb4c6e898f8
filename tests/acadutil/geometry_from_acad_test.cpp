// Host entities made in the stand-in turned into toolkit geometry: rays, construction lines,
// circles, arcs (short and nearly full ones at a large radius), closed and open ellipses,
// lightweight polylines with bulges, 3D polylines, splines, faces, 2D solids, polygon meshes in
// every closure, polyface meshes, block references, compound entities and the dispatcher.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <functional>
#include <memory>

#include "BVKAcadGeometry.h"
#include "BVKAcadUtils.h"
#include "address_limit.h"
#include "host_fixture.h"

namespace {

const double kPi = 3.14159265358979323846;

// Fixture for the conversion tests. `geometry` collects what the dispatcher appends and owns it;
// `definitions` is the list block references are matched against by name.
class GeometryTest : public HostTest {
protected:
  // The dispatcher on the entity of the id; the list is emptied (and its objects deleted) by
  // the fixture.
  int dispatch(AcDbObjectId id) {
    // The entity is held through Opened for the length of the dispatcher call.
    Opened<AcDbEntity> entity(id);
    return BVKAcadGeometry::AcDbEntityToGeometry(entity.get(), geometry, definitions);
  }
  // The converted objects are owned by the array, so they are deleted before the host fixture's
  // own TearDown runs.
  void TearDown() override {
    for (int i = 0; i < geometry.Count(); i++)
      delete geometry[i];
    HostTest::TearDown();
  }
  ON_SimpleArray<ON_Geometry*> geometry;
  ON_ClassArray<ON_InstanceDefinition> definitions;
};

::testing::AssertionResult Near(const ON_3dPoint& a, const ON_3dPoint& b, double tol) {
  // Succeeds within tol; otherwise reports both points and their distance.
  if (a.DistanceTo(b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y << "," << b.z
         << "), distance " << a.DistanceTo(b);
}

// Copies a host point into a toolkit point.
ON_3dPoint P(const AcGePoint3d& p) {
  return ON_3dPoint(p.x, p.y, p.z);
}

// The ray's direction (0,0,2) has length 2, but the line ends one unit from the base, at (1,2,4).
// The construction line's base is the origin, and the line runs from base + direction (1,0,0) to
// base - direction (-1,0,0).
TEST_F(GeometryTest, RaysAndConstructionLinesKeepTheirDirections) {
  AcDbRay* ray = new AcDbRay;
  ray->setBasePoint(AcGePoint3d(1, 2, 3));
  ray->setUnitDir(AcGeVector3d(0, 0, 2));
  AcDbXline* xline = new AcDbXline;
  xline->setUnitDir(AcGeVector3d(1, 0, 0));
  ASSERT_EQ(1, dispatch(add(ray)));
  ASSERT_EQ(1, dispatch(add(xline)));
  ASSERT_EQ(2, geometry.Count());
  const ON_LineCurve* r = ON_LineCurve::Cast(geometry[0]);
  const ON_LineCurve* x = ON_LineCurve::Cast(geometry[1]);
  ASSERT_TRUE(r && x);
  EXPECT_EQ(ON_3dPoint(1, 2, 3), r->m_line.from);
  EXPECT_EQ(ON_3dPoint(1, 2, 4), r->m_line.to);
  EXPECT_EQ(ON_3dPoint(1, 0, 0), x->m_line.from) << "against the construction line's direction";
  EXPECT_EQ(ON_3dPoint(-1, 0, 0), x->m_line.to);
}

TEST_F(GeometryTest, CirclesAndArcs) {
  // The normal (0,1,1) is not unit length. The start point is checked on the x axis of the plane
  // built from that normal.
  const AcDbObjectId circle = add(new AcDbCircle(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 1, 1), 5.0));
  // Quarter arc about +z from angle 0 to pi/2. Start (1,0,0), end (0,1,0) and midpoint (sqrt(0.5),
  // sqrt(0.5), 0) show a counter-clockwise sweep.
  const AcDbObjectId quarter =
      add(new AcDbArc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0, 0.0, kPi / 2));
  ASSERT_EQ(1, dispatch(circle));
  ASSERT_EQ(1, dispatch(quarter));
  const ON_ArcCurve* c = ON_ArcCurve::Cast(geometry[0]);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->m_arc.IsCircle());
  EXPECT_DOUBLE_EQ(5.0, c->m_arc.radius);
  EXPECT_TRUE(Near(ON_3dPoint(1, 1, 1), c->m_arc.Center(), 1e-15));
  const ON_Plane plane(ON_3dPoint(1, 1, 1), ON_3dVector(0, 1, 1));
  EXPECT_TRUE(Near(plane.origin + 5.0 * plane.xaxis, c->PointAtStart(), 1e-12))
      << "starts on the plane's x axis";
  const ON_ArcCurve* a = ON_ArcCurve::Cast(geometry[1]);
  ASSERT_TRUE(a);
  EXPECT_TRUE(Near(ON_3dPoint(1, 0, 0), a->PointAtStart(), 1e-15));
  EXPECT_TRUE(Near(ON_3dPoint(0, 1, 0), a->PointAtEnd(), 1e-15));
  EXPECT_TRUE(Near(ON_3dPoint(std::sqrt(0.5), std::sqrt(0.5), 0), a->m_arc.MidPoint(), 1e-15))
      << "counter-clockwise";
}

// Short and nearly full arcs at radius 1000 keep their ends, sweep and plane to rounding.
TEST_F(GeometryTest, ArcsAreExactAtAnySweep) {
  // At radius 1000 a sweep of 1e-5 rad is an arc 0.01 long, and 2 pi - 1e-6 leaves a gap of 1e-3.
  // Points must still agree to 1e-9. The tilted normals are not unit length: (0.3,-0.4,0.8) has
  // length about 0.943.
  struct Case {
    const char* what;
    double start, sweep;
    AcGeVector3d normal;
  } cases[] = {
      {"1e-5 rad", 0.3, 1e-5, AcGeVector3d(0, 0, 1)},
      {"1e-5 rad, tilted", 2.0, 1e-5, AcGeVector3d(0.3, -0.4, 0.8)},
      {"2 pi - 1e-6", 1.0, 2 * kPi - 1e-6, AcGeVector3d(0, 0, 1)},
      {"2 pi - 1e-6, tilted", 5.5, 2 * kPi - 1e-6, AcGeVector3d(-1, 2, 0.5)},
  };
  for (const Case& c : cases) {
    const AcDbObjectId id =
        add(new AcDbArc(AcGePoint3d(100, -50, 7), c.normal, 1000.0, c.start, c.start + c.sweep));
    Opened<AcDbArc> arc(id);
    ON_ArcCurve curve;
    ASSERT_EQ(1, BVKAcadGeometry::AcDbArcToArcCurve(arc.get(), curve)) << c.what;
    AcGePoint3d start, end, middle;
    arc->getStartPoint(start);
    arc->getEndPoint(end);
    // The host arc's parameter is its angle, so start + sweep/2 gives the middle point.
    arc->getPointAtParam(c.start + c.sweep / 2, middle);
    EXPECT_TRUE(Near(P(start), curve.PointAtStart(), 1e-9)) << c.what;
    EXPECT_TRUE(Near(P(end), curve.PointAtEnd(), 1e-9)) << c.what;
    EXPECT_TRUE(Near(P(middle), curve.m_arc.MidPoint(), 1e-9)) << c.what;
    EXPECT_NEAR(c.sweep, curve.m_arc.AngleRadians(), 1e-13) << c.what;
    EXPECT_DOUBLE_EQ(1000.0, curve.m_arc.radius) << c.what;
    // The comparison uses the unitized host normal, since the arc's own normal is unit length.
    ON_3dVector normal(c.normal.x, c.normal.y, c.normal.z);
    normal.Unitize();
    EXPECT_NEAR(0.0, (curve.m_arc.Normal() - normal).Length(), 1e-15) << c.what;
  }
}

TEST_F(GeometryTest, EllipsesWholeAndPartial) {
  // Major axis 2 and ratio 0.5 give minor radius 1. The whole ellipse becomes a rational quadratic
  // of 9 control points over [0, 2 pi].
  const AcDbObjectId whole =
      add(new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5));
  ON_NurbsCurve closed;
  {
    Opened<AcDbEllipse> e(whole);
    ASSERT_EQ(1, BVKAcadGeometry::AcDbEllipseToNurbsCurve(e.get(), closed));
  }
  EXPECT_EQ(3, closed.Order());
  EXPECT_EQ(9, closed.CVCount());
  EXPECT_TRUE(closed.IsRational());
  EXPECT_DOUBLE_EQ(0.0, closed.Domain()[0]);
  EXPECT_DOUBLE_EQ(2 * kPi, closed.Domain()[1]);
  // Each axis end, at (±2,0,0) or (0,±1,0), must be hit at some multiple of pi/4.
  for (const ON_3dPoint& p :
       {ON_3dPoint(2, 0, 0), ON_3dPoint(0, 1, 0), ON_3dPoint(-2, 0, 0), ON_3dPoint(0, -1, 0)}) {
    double t = 0;
    bool found = false;
    for (int i = 0; i <= 8; i++) {
      t = 2 * kPi * i / 8;
      if (closed.PointAt(t).DistanceTo(p) < 1e-12) found = true;
    }
    EXPECT_TRUE(found) << p.x << "," << p.y;
  }

  // An elliptical arc in a tilted plane, with its angles across the major axis.
  struct Case {
    double startAngle, endAngle;
  } cases[] = {{0.2, 1.0}, {5.5, 0.5}, {1.0, 4.0}, {3.0, 3.0 + 1e-4}};
  // The normal is (1,1,1) over sqrt 3, and the major axis (3,-3,0) of length 3 sqrt 2 is
  // perpendicular to it. With ratio 0.25 the minor radius is about 1.06.
  const AcGeVector3d normal = AcGeVector3d(1, 1, 1).normal();
  const AcGeVector3d major = AcGeVector3d(1, -1, 0) * 3.0;
  for (const Case& c : cases) {
    const AcDbObjectId id =
        add(new AcDbEllipse(AcGePoint3d(1, 2, 3), normal, major, 0.25, c.startAngle, c.endAngle));
    Opened<AcDbEllipse> e(id);
    ON_NurbsCurve arc;
    ASSERT_EQ(1, BVKAcadGeometry::AcDbEllipseToNurbsCurve(e.get(), arc));
    double t0 = 0, t1 = 0;
    e->getStartParam(t0);
    e->getEndParam(t1);
    AcGePoint3d start, end;
    e->getStartPoint(start);
    e->getEndPoint(end);
    EXPECT_TRUE(Near(P(start), arc.PointAtStart(), 1e-12)) << c.startAngle;
    EXPECT_TRUE(Near(P(end), arc.PointAtEnd(), 1e-12)) << c.endAngle;
    // The curve's domain equals the host's start and end parameters.
    EXPECT_NEAR(t0, arc.Domain()[0], 1e-15);
    EXPECT_NEAR(t1, arc.Domain()[1], 1e-15);
    const ON_3dVector maj(major.x, major.y, major.z);
    const AcGeVector3d mn = e->minorAxis();
    const ON_3dVector min(mn.x, mn.y, mn.z);
    // Every point of the curve lies on the ellipse, at an ellipse parameter within the arc.
    for (int i = 0; i <= 10; i++) {
      const ON_3dVector d = arc.PointAt(arc.Domain().ParameterAt(i / 10.0)) - ON_3dPoint(1, 2, 3);
      // The axes are perpendicular, so projecting onto each and dividing by its squared length
      // gives the ellipse coordinates. A point on the ellipse has x*x + y*y = 1 and no remainder
      // off the plane.
      const double x = d * maj / (maj * maj), y = d * min / (min * min);
      EXPECT_NEAR(1.0, x * x + y * y, 1e-14) << i;
      EXPECT_NEAR(0.0, (d - x * maj - y * min).Length(), 1e-14) << i;
      // atan2 answers in (-pi, pi]. Raising by 2 pi until at least t0 lets arcs that cross the
      // major axis, where t1 exceeds 2 pi's span from 0, be compared with t1.
      double t = std::atan2(y, x);
      while (t < t0 - 1e-12)
        t += 2 * kPi;
      EXPECT_LE(t, t1 + 1e-12) << i;
    }
  }
}

// An ellipse without a NURBS form, whole or open, leaves the caller's curve as it was (the
// answer is still 1); the dispatcher then appends nothing and answers 0.
TEST_F(GeometryTest, EllipsesOfZeroRadiusOrRatioLeaveTheResultAsItWas) {
  // A zero major axis or zero ratio leaves no NURBS form. The conversion still answers 1 but keeps
  // the caller's curve, while the dispatcher answers 0 and appends nothing.
  struct Case {
    const char* what;
    AcGeVector3d major;
    double ratio, startAngle, endAngle;
  } cases[] = {
      {"whole, zero radius", AcGeVector3d(), 0.5, 0.0, 2 * kPi},
      {"whole, zero ratio", AcGeVector3d(2, 0, 0), 0.0, 0.0, 2 * kPi},
      {"open, zero radius", AcGeVector3d(), 0.5, 0.2, 1.0},
      {"open, zero ratio", AcGeVector3d(2, 0, 0), 0.0, 0.2, 1.0},
      {"open across the major axis, zero ratio", AcGeVector3d(0, 3, 0), 0.0, 5.5, 0.5},
  };
  // The marker is a line's NURBS form, order 2 with 2 control points from (1,2,3) to (4,5,6), so
  // any change to the result shows.
  const ON_LineCurve before(ON_3dPoint(1, 2, 3), ON_3dPoint(4, 5, 6));
  ON_NurbsCurve marker;
  ASSERT_TRUE(before.GetNurbForm(marker));
  for (const Case& c : cases) {
    const AcDbObjectId id = add(new AcDbEllipse(AcGePoint3d(1, 1, 1), AcGeVector3d(0, 0, 1),
                                                c.major, c.ratio, c.startAngle, c.endAngle));
    ON_NurbsCurve curve(marker);
    {
      Opened<AcDbEllipse> e(id);
      EXPECT_EQ(1, BVKAcadGeometry::AcDbEllipseToNurbsCurve(e.get(), curve)) << c.what;
    }
    EXPECT_EQ(2, curve.Order()) << c.what;
    EXPECT_EQ(2, curve.CVCount()) << c.what;
    EXPECT_EQ(ON_3dPoint(1, 2, 3), curve.PointAtStart()) << c.what;
    EXPECT_EQ(ON_3dPoint(4, 5, 6), curve.PointAtEnd()) << c.what;
    EXPECT_EQ(0, dispatch(id)) << c.what;
    EXPECT_EQ(0, geometry.Count()) << c.what;
  }
}

TEST_F(GeometryTest, LightweightPolylines) {
  AcDbPolyline* pl = new AcDbPolyline;
  // Bulge 1 from (0,0) to (2,0) is a half circle through (1,-1), right of travel. Bulge -0.5 from
  // (2,0) to (2,2) is followed by a repeated (2,2) and then (0,2). The elevation puts z = 1.5 on
  // every point.
  pl->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
  pl->addVertexAt(1, AcGePoint2d(2, 0), -0.5);
  pl->addVertexAt(2, AcGePoint2d(2, 2));
  pl->addVertexAt(3, AcGePoint2d(2, 2));
  pl->addVertexAt(4, AcGePoint2d(0, 2));
  pl->setClosed(true);
  pl->setElevation(1.5);
  const AcDbObjectId id = add(pl);
  ON_PolyCurve poly;
  ON_PolylineCurve chords;
  {
    Opened<AcDbPolyline> e(id);
    ASSERT_EQ(1, BVKAcadGeometry::AcDbPolylineToPolyCurve(e.get(), poly));
    ASSERT_EQ(1, BVKAcadGeometry::AcDbPolylineToPolylineCurve(e.get(), chords));
  }
  // Four segments: the coincident pair gives none; the closing segment comes last.
  ASSERT_EQ(4, poly.SegmentCount());
  // Segments 0 and 1 are the two bulges, segment 2 runs from (2,2) to (0,2), and segment 3 closes
  // back to (0,0).
  const ON_ArcCurve* up = ON_ArcCurve::Cast(poly.SegmentCurve(0));
  const ON_ArcCurve* down = ON_ArcCurve::Cast(poly.SegmentCurve(1));
  ASSERT_TRUE(up && down);
  EXPECT_TRUE(Near(ON_3dPoint(0, 0, 1.5), up->PointAtStart(), 1e-15));
  EXPECT_TRUE(Near(ON_3dPoint(2, 0, 1.5), up->PointAtEnd(), 1e-15));
  EXPECT_TRUE(Near(ON_3dPoint(1, -1, 1.5), up->m_arc.MidPoint(), 1e-15))
      << "bulge 1: a half circle to the right";
  EXPECT_TRUE(Near(ON_3dPoint(2, 2, 1.5), down->PointAtEnd(), 1e-15));
  // Bulge -0.5 turns clockwise: the sagitta, half the half chord, lies left of the chord.
  EXPECT_TRUE(Near(ON_3dPoint(1.5, 1, 1.5), down->m_arc.MidPoint(), 1e-15));
  EXPECT_TRUE(ON_LineCurve::Cast(poly.SegmentCurve(3)));
  EXPECT_TRUE(Near(ON_3dPoint(0, 0, 1.5), poly.PointAtEnd(), 1e-15));
  // Chords only, the first point repeated at the end of a closed polyline.
  ASSERT_EQ(6, chords.m_pline.Count());
  EXPECT_EQ(ON_3dPoint(2, 0, 1.5), chords.m_pline[1]);
  EXPECT_EQ(chords.m_pline[0], chords.m_pline[5]);
  // The poly-curve conversion appends.
  {
    Opened<AcDbPolyline> e(id);
    // A second conversion into the same poly-curve adds 4 more segments, giving 8.
    ASSERT_EQ(1, BVKAcadGeometry::AcDbPolylineToPolyCurve(e.get(), poly));
  }
  EXPECT_EQ(8, poly.SegmentCount());
  // Through the dispatcher the bulges are chords.
  ASSERT_EQ(1, dispatch(id));
  const ON_PolylineCurve* d = ON_PolylineCurve::Cast(geometry[0]);
  ASSERT_TRUE(d);
  EXPECT_EQ(6, d->m_pline.Count());

  // Open: no closing point; closed without vertices: empty, which the dispatcher refuses.
  AcDbPolyline* open = new AcDbPolyline;
  // Four open vertices give exactly four points, with no closing point.
  for (unsigned i = 0; i < 4; i++)
    open->addVertexAt(i, AcGePoint2d(i, i * i));
  AcDbPolyline* none = new AcDbPolyline;
  // Closed with no vertices: the chord conversion answers 1 with no points, and the dispatcher
  // answers 0, so the count stays 2.
  none->setClosed(true);
  const AcDbObjectId noneId = add(none);
  ASSERT_EQ(1, dispatch(add(open)));
  EXPECT_EQ(4, ON_PolylineCurve::Cast(geometry[1])->m_pline.Count());
  {
    Opened<AcDbPolyline> e(noneId);
    ON_PolylineCurve empty;
    EXPECT_EQ(1, BVKAcadGeometry::AcDbPolylineToPolylineCurve(e.get(), empty));
    EXPECT_EQ(0, empty.m_pline.Count());
  }
  EXPECT_EQ(0, dispatch(noneId));
  EXPECT_EQ(2, geometry.Count());
}

TEST_F(GeometryTest, ThreeDPolylinesGiveThePointsTheyPassThrough) {
  AcGePoint3dArray points;
  for (int i = 0; i < 5; i++)
    points.append(AcGePoint3d(i, i % 2, 0));
  // Five points (i, i%2, 0), closed, give 6 points with the first repeated.
  const AcDbObjectId closed = add(new AcDb3dPolyline(AcDb::k3dSimplePoly, points, true));
  const AcDbObjectId fitted = add(new AcDb3dPolyline(AcDb::k3dCubicSplinePoly, points));
  // Only vertices marked as fit vertices reach the result: indices 1, 3 and 4, that is (1,1,0),
  // (3,1,0) and (4,0,0).
  markVertex(fitted, 0, AcDb::k3dControlVertex);
  markVertex(fitted, 1, AcDb::k3dFitVertex);
  markVertex(fitted, 2, AcDb::k3dControlVertex);
  markVertex(fitted, 3, AcDb::k3dFitVertex);
  markVertex(fitted, 4, AcDb::k3dFitVertex);
  ASSERT_EQ(1, dispatch(closed));
  ASSERT_EQ(1, dispatch(fitted));
  const ON_Polyline& c = ON_PolylineCurve::Cast(geometry[0])->m_pline;
  ASSERT_EQ(6, c.Count());
  EXPECT_EQ(c[0], c[5]);
  const ON_Polyline& f = ON_PolylineCurve::Cast(geometry[1])->m_pline;
  ASSERT_EQ(3, f.Count()) << "fit vertices only";
  EXPECT_EQ(ON_3dPoint(1, 1, 0), f[0]);
  EXPECT_EQ(ON_3dPoint(3, 1, 0), f[1]);
  EXPECT_EQ(ON_3dPoint(4, 0, 0), f[2]);
}

// Builds a spline through setNurbsData with the two flags after `rational` false. Weights are left
// empty for a non-rational spline.
AcDbSpline* Spline(int degree, bool rational, std::initializer_list<AcGePoint3d> cvs,
                   std::initializer_list<double> knots,
                   std::initializer_list<double> weights = {}) {
  AcGePoint3dArray p;
  AcGeDoubleArray k, w;
  for (const AcGePoint3d& c : cvs)
    p.append(c);
  for (double v : knots)
    k.append(v);
  for (double v : weights)
    w.append(v);
  AcDbSpline* s = new AcDbSpline;
  EXPECT_EQ(Acad::eOk, s->setNurbsData(degree, rational, false, false, p, k, w));
  return s;
}

TEST_F(GeometryTest, SplinesKeepTheirKnotsAndWeights) {
  // The host stores 8 knots, degree + CVs + 1, for 4 cubic CVs. The toolkit keeps 6, 0,0,0,1,1,1,
  // one fewer at each end.
  const AcDbObjectId cubic = add(Spline(
      3, false,
      {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(3, 2, 1), AcGePoint3d(4, 0, 0)},
      {0, 0, 0, 0, 1, 1, 1, 1}));
  const double h = std::sqrt(0.5);
  // Weights 1, sqrt(0.5), 1 make a quarter circle. At parameter 1 the rational point is (0.707,
  // 0.707, 0), where unit weights would give (0.75, 0.75, 0).
  const AcDbObjectId quarter =
      add(Spline(2, true, {AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)},
                 {0, 0, 0, 2, 2, 2}, {1, h, 1}));
  ASSERT_EQ(1, dispatch(cubic));
  ASSERT_EQ(1, dispatch(quarter));
  const ON_NurbsCurve* c = ON_NurbsCurve::Cast(geometry[0]);
  ASSERT_TRUE(c);
  EXPECT_EQ(4, c->Order());
  EXPECT_EQ(4, c->CVCount());
  EXPECT_FALSE(c->IsRational());
  ASSERT_EQ(6, c->KnotCount());
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(i < 3 ? 0.0 : 1.0, c->Knot(i));
  ON_3dPoint cv;
  c->GetCV(2, cv);
  EXPECT_EQ(ON_3dPoint(3, 2, 1), cv);
  const ON_NurbsCurve* q = ON_NurbsCurve::Cast(geometry[1]);
  ASSERT_TRUE(q);
  EXPECT_TRUE(q->IsRational());
  EXPECT_DOUBLE_EQ(h, q->Weight(1));
  EXPECT_TRUE(Near(ON_3dPoint(h, h, 0), q->PointAt(1.0), 1e-15))
      << "on the circle, not the parabola";

  // A null spline has no data to convert.
  const AcDbObjectId null = add(new AcDbSpline);
  {
    Opened<AcDbSpline> s(null);
    ON_NurbsCurve untouched(*c);
    EXPECT_EQ(0, BVKAcadGeometry::AcDbSplineToNurbsCurve(s.get(), untouched));
    EXPECT_EQ(4, untouched.CVCount());
  }
  EXPECT_EQ(0, dispatch(null));
  EXPECT_EQ(2, geometry.Count());
}

TEST_F(GeometryTest, FacesAndSolids) {
  const AcGePoint3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
  // A face of corners a,b,d,c becomes one quad whose third vertex is d = (1,1,0); three corners
  // make a triangle. 2D solids become NURBS surfaces, including one whose last two corners
  // coincide.
  ASSERT_EQ(1, dispatch(add(new AcDbFace(a, b, d, c))));
  ASSERT_EQ(1, dispatch(add(new AcDbFace(a, b, c))));
  ASSERT_EQ(1, dispatch(add(new AcDbSolid(a, b, c, d))));
  ASSERT_EQ(1, dispatch(add(new AcDbSolid(a, b, c, c))));
  const ON_Mesh* quad = ON_Mesh::Cast(geometry[0]);
  const ON_Mesh* tri = ON_Mesh::Cast(geometry[1]);
  ASSERT_TRUE(quad && tri);
  ASSERT_EQ(1, quad->FaceCount());
  EXPECT_TRUE(quad->m_F[0].IsQuad());
  EXPECT_EQ(ON_3fPoint(1, 1, 0), quad->m_V[quad->m_F[0].vi[2]]);
  ASSERT_EQ(1, tri->FaceCount());
  EXPECT_TRUE(tri->m_F[0].IsTriangle());
  const ON_NurbsSurface* patch = ON_NurbsSurface::Cast(geometry[2]);
  ASSERT_TRUE(patch);
  // Corners in boundary order: the solid's crosswise third and fourth change places.
  ON_3dPoint corner;
  patch->GetCV(1, 1, corner);
  EXPECT_EQ(ON_3dPoint(1, 1, 0), corner);
  patch->GetCV(0, 1, corner);
  EXPECT_EQ(ON_3dPoint(0, 1, 0), corner);
  ASSERT_TRUE(ON_NurbsSurface::Cast(geometry[3]));
}

// m rows of n points with x = column, y = row and z = (r*c)%3, so the grid is not flat.
AcGePoint3dArray Grid(int m, int n) {
  AcGePoint3dArray points;
  for (int r = 0; r < m; r++)
    for (int c = 0; c < n; c++)
      points.append(AcGePoint3d(c, r, (r * c) % 3));
  return points;
}

// A polygon mesh whose sizes claim 32767 x 32767 vertices while it holds four: nothing is
// reserved for the claim (25.8 GB of points), in a child whose address space could not hold
// it. The conversion answers 0 with the result as it was; the copy into a polyface mesh takes
// the four vertices and tries no face beyond them.
TEST_F(GeometryTest, PolygonMeshClaimingMoreThanItHoldsReservesNothing) {
  // The test is skipped where the address space cannot be limited.
  BVK_SKIP_WITHOUT_ADDRESS_LIMIT();
  const AcDbObjectId id =
      add(new AcDbPolygonMesh(AcDb::kSimpleMesh, 32767, 32767, Grid(2, 2), true, true));
  // Runs in the death-test child. The address space is capped at 64 MiB, and 100 is returned if
  // the cap cannot be set. Each failed check prints a word and adds to `broken`, which becomes the
  // exit code.
  auto convert = [&] {
    if (!bvk_test::LimitAddressSpace(64u << 20)) return 100;
    int broken = 0;
    const unsigned int failures = ON_OutOfMemoryCount();
    ON_Mesh mesh;
    // A single marker vertex shows whether the result was left as it was.
    mesh.SetVertex(0, ON_3dPoint(7, 7, 7));
    {
      Opened<AcDbPolygonMesh> e(id);
      if (BVKAcadGeometry::AcDbPolygonMeshToMesh(e.get(), mesh) != 0 || mesh.VertexCount() != 1)
        std::fprintf(stderr, "converted\n"), broken++;
      AcDbPolyFaceMesh target;
      if (BVKAcadUtils::PolygonMeshToPolyFaceMesh(e.get(), &target) != 1 ||
          target.numVertices() != 4 || target.numFaces() != 0)
        std::fprintf(stderr, "copied otherwise\n"), broken++;
    }
    // The answers come from the claim's check, not from running out of memory.
    if (ON_OutOfMemoryCount() != failures) std::fprintf(stderr, "out of memory\n"), broken++;
    return broken;
  };
  // _exit makes the child's exit code the count of failed checks, and 0 passes.
  EXPECT_EXIT(_exit(convert()), testing::ExitedWithCode(0), "");
}

// Quads are (M-1)(N-1), plus N-1 more for an M closure and M-1 more for an N closure: 6, 8, 9 and
// 12 for 3 x 4. A 1 x 4 open mesh has none, so the answer is 0. Too few vertices, or a zero size,
// also give 0. Surplus vertices are ignored.
TEST_F(GeometryTest, PolygonMeshesInEveryClosure) {
  struct Case {
    const char* what;
    int m, n, vertices;
    bool closedM, closedN;
    int answer, quads;
  } cases[] = {
      {"3 x 4 open", 3, 4, 12, false, false, 1, 6},
      {"closed in N", 3, 4, 12, false, true, 1, 8},
      {"closed in M", 3, 4, 12, true, false, 1, 9},
      {"closed in both", 3, 4, 12, true, true, 1, 12},
      {"1 x 4 open: no quad", 1, 4, 4, false, false, 0, 0},
      {"0 x 4", 0, 4, 4, true, true, 0, 0},
      {"4 x 0", 4, 0, 0, true, true, 0, 0},
      {"fewer vertices than 3 x 4", 3, 4, 10, true, true, 0, 0},
      {"more vertices than 2 x 2: the rest unread", 2, 2, 6, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    AcGePoint3dArray points;
    // m+1 rows leave spare points: the 2 x 2 case takes all 6 of Grid(3,2), of which only the
    // first 4 are read. Zero sizes fall back to 2 or 4.
    const AcGePoint3dArray all = Grid(c.m > 0 ? c.m + 1 : 2, c.n > 0 ? c.n : 4);
    for (int i = 0; i < c.vertices; i++)
      points.append(all[i]);
    const AcDbObjectId id =
        add(new AcDbPolygonMesh(AcDb::kSimpleMesh, c.m, c.n, points, c.closedM, c.closedN));
    ON_Mesh mesh;
    mesh.SetVertex(0, ON_3dPoint(7, 7, 7));
    {
      Opened<AcDbPolygonMesh> e(id);
      EXPECT_EQ(c.answer, BVKAcadGeometry::AcDbPolygonMeshToMesh(e.get(), mesh)) << c.what;
    }
    if (c.answer == 0) {
      EXPECT_EQ(1, mesh.VertexCount()) << c.what << ": the result is left as it was";
      continue;
    }
    EXPECT_EQ(c.quads, mesh.FaceCount()) << c.what;
    EXPECT_TRUE(mesh.IsValid()) << c.what;
  }
  // The corner quad of a mesh closed both ways joins the four corners (4, 12, 9, 1).
  const AcDbObjectId both =
      add(new AcDbPolygonMesh(AcDb::kSimpleMesh, 3, 4, Grid(3, 4), true, true));
  ON_Mesh mesh;
  {
    Opened<AcDbPolygonMesh> e(both);
    ASSERT_EQ(1, BVKAcadGeometry::AcDbPolygonMeshToMesh(e.get(), mesh));
  }
  const AcGePoint3dArray g = Grid(3, 4);
  const ON_MeshFace& last = mesh.m_F[mesh.FaceCount() - 1];
  // 0-based grid indices of the corners (row 0, col 3), (2,3), (2,0) and (0,0).
  const int corners[4] = {3, 11, 8, 0};
  for (int k = 0; k < 4; k++)
    EXPECT_EQ(ON_3fPoint(float(g[corners[k]].x), float(g[corners[k]].y), float(g[corners[k]].z)),
              mesh.m_V[last.vi[k]]);
}

TEST_F(GeometryTest, PolyfaceMeshes) {
  // Vertex i lies at (i%2, i/2, 0.25*i), so vertex 3 is (1,1,0.75). Face records use 1-based
  // indices, and a negative index marks an invisible edge.
  auto make = [&](std::initializer_list<std::array<short, 4>> faces, int vertices) {
    AcDbPolyFaceMesh* mesh = new AcDbPolyFaceMesh;
    for (int i = 0; i < vertices; i++) {
      AcDbPolyFaceMeshVertex* v = new AcDbPolyFaceMeshVertex(AcGePoint3d(i % 2, i / 2, 0.25 * i));
      EXPECT_EQ(Acad::eOk, mesh->appendVertex(v));
      v->close();
    }
    for (const auto& f : faces) {
      AcDbFaceRecord* r = new AcDbFaceRecord(f[0], f[1], f[2], f[3]);
      EXPECT_EQ(Acad::eOk, mesh->appendFaceRecord(r));
      r->close();
    }
    return add(mesh);
  };
  // {1,2,-3,0} is a triangle whose third index becomes 0-based 2. {1,2,4,-3} is a quad whose third
  // vertex is vertex 4.
  const AcDbObjectId mixed = make({{1, 2, -3, 0}, {1, 2, 4, -3}}, 4);
  ON_Mesh mesh;
  CString error;
  {
    Opened<AcDbPolyFaceMesh> e(mixed);
    ASSERT_EQ(1, BVKAcadGeometry::AcDbPolyFaceMeshToMesh(e.get(), mesh, error));
  }
  ASSERT_EQ(2, mesh.FaceCount());
  EXPECT_EQ(4, mesh.VertexCount());
  EXPECT_TRUE(mesh.m_F[0].IsTriangle());
  EXPECT_EQ(2, mesh.m_F[0].vi[2]) << "an invisible edge's sign is dropped";
  EXPECT_TRUE(mesh.m_F[1].IsQuad());
  EXPECT_EQ(ON_3fPoint(1, 1, 0.75f), mesh.m_V[mesh.m_F[1].vi[2]]);

  struct Case {
    const char* what;
    const char* fault;
  } failures[] = {
      {"vertices but no face record", nullptr},
      {"a vertex that does not open", "open:AcDbPolyFaceMeshVertex@1"},
      {"a face record that does not open", "open:AcDbFaceRecord@1"},
  };
  for (const Case& c : failures) {
    // Fault cases get valid face records, so only the forced open failure can cause the 0.
    const AcDbObjectId id = c.fault ? make({{1, 2, 3, 0}, {2, 3, 4, 0}}, 4) : make({}, 4);
    if (c.fault) {
      ASSERT_TRUE(arxsim::addFault(c.fault));
    }
    // A copy of the two-face result shows that a failure leaves it untouched.
    ON_Mesh kept(mesh);
    CString message;
    {
      Opened<AcDbPolyFaceMesh> e(id);
      EXPECT_EQ(0, BVKAcadGeometry::AcDbPolyFaceMeshToMesh(e.get(), kept, message)) << c.what;
    }
    EXPECT_EQ(CString(_T("Invalid mesh")), message) << c.what;
    EXPECT_EQ(2, kept.FaceCount()) << c.what << ": the result is left as it was";
    EXPECT_EQ(0, dispatch(id)) << c.what;
    // Faults are cleared per case, so only the case's own failure is active.
    arxsim::clearFaults();
  }
  EXPECT_EQ(0, geometry.Count());
}

TEST_F(GeometryTest, BlockReferencesSetTransformAndDefinitionTogether) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  AcDbBlockTableRecord* record = new AcDbBlockTableRecord;
  record->setName(_T("Door"));
  AcDbObjectId door;
  ASSERT_EQ(Acad::eOk, table->add(door, record));
  record->close();
  table->close();
  // The reference sits at (5,6,7) and is then rotated 0.5 rad about z, so its block transform is
  // not the identity.
  AcDbBlockReference* ref = new AcDbBlockReference(AcGePoint3d(5, 6, 7), door);
  ref->transformBy(AcGeMatrix3d::rotation(0.5, AcGeVector3d(0, 0, 1)));
  const AcDbObjectId id = add(ref);

  ON_InstanceDefinition other, match;
  other.SetName(L"door");
  other.m_uuid = ON_UuidFromString("11111111-1111-1111-1111-111111111111");
  match.SetName(L"Door");
  match.m_uuid = ON_UuidFromString("22222222-2222-2222-2222-222222222222");
  // At first only "door" is listed, which differs in case from "Door", so nothing matches and
  // neither the transform nor the uuid is set.
  definitions.Append(other);
  ON_InstanceRef reference;
  const ON_Xform before = reference.m_xform;
  {
    Opened<AcDbBlockReference> e(id);
    EXPECT_EQ(0, BVKAcadGeometry::AcDbBlockReferenceToInstanceRef(e.get(), reference, definitions))
        << "names compare case-sensitively";
    EXPECT_TRUE(before == reference.m_xform) << "nothing set without a definition";
    EXPECT_TRUE(ON_UuidIsNil(reference.m_instance_definition_uuid));
  }
  EXPECT_EQ(0, dispatch(id));
  definitions.Append(match);
  // Once "Door" is listed, the dispatcher appends a reference with that definition's uuid and the
  // host's block transform copied entry by entry.
  ASSERT_EQ(1, dispatch(id));
  const ON_InstanceRef* r = ON_InstanceRef::Cast(geometry[0]);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->m_instance_definition_uuid == match.m_uuid);
  Opened<AcDbBlockReference> e(id);
  const AcGeMatrix3d m = e->blockTransform();
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      EXPECT_EQ(m(i, j), r->m_xform.m_xform[i][j]);
}

// A compound entity whose explode gives the parts the maker makes.
template <class T> T* Compound(AcDbCompoundEntity::PartMaker maker) {
  // Makes an entity whose explode runs `maker` to produce its parts.
  T* e = new T;
  e->arxsimSetPartMaker(std::move(maker));
  return e;
}

TEST_F(GeometryTest, CompoundEntities) {
  // Lines in order; an arc part, a null part and a text are passed over.
  AcDbMline* mline = Compound<AcDbMline>([](AcDbVoidPtrArray& parts) {
    parts.append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    parts.append(new AcDbArc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0, 0.0, 1.0));
    parts.append(nullptr);
    parts.append(new AcDbLine(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)));
    parts.append(new AcDbLine(AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)));
    return Acad::eOk;
  });
  ASSERT_EQ(1, dispatch(add(mline)));
  ASSERT_EQ(3, geometry.Count());
  EXPECT_EQ(ON_3dPoint(1, 0, 0), ON_LineCurve::Cast(geometry[1])->m_line.from);
  EXPECT_EQ(ON_3dPoint(0, 1, 0), ON_LineCurve::Cast(geometry[2])->m_line.to);

  // A failing explode: 0 and nothing appended, also when it made parts before failing.
  AcDbHatch* hatch = Compound<AcDbHatch>([](AcDbVoidPtrArray& parts) {
    parts.append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    return Acad::eInvalidInput;
  });
  EXPECT_EQ(0, dispatch(add(hatch)));
  AcDbRegion* region = new AcDbRegion;
  region->arxsimAddLinePart(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1));
  const AcDbObjectId regionId = add(region);
  ASSERT_TRUE(arxsim::addFault("explode:AcDbRegion"));
  EXPECT_EQ(0, dispatch(regionId));
  arxsim::clearFaults();
  EXPECT_EQ(3, geometry.Count());

  // Nested parts: a solid whose explode gives a region (of two lines), a circle and a text.
  AcDb3dSolid* solid = Compound<AcDb3dSolid>([](AcDbVoidPtrArray& parts) {
    AcDbRegion* inner = new AcDbRegion;
    inner->arxsimAddLinePart(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
    inner->arxsimAddLinePart(AcGePoint3d(2, 0, 0), AcGePoint3d(2, 2, 0));
    parts.append(inner);
    parts.append(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 3.0));
    parts.append(new AcDbMText);
    return Acad::eOk;
  });
  ASSERT_EQ(1, dispatch(add(solid)));
  ASSERT_EQ(6, geometry.Count());
  EXPECT_EQ(ON_3dPoint(2, 2, 0), ON_LineCurve::Cast(geometry[4])->m_line.to);
  EXPECT_TRUE(ON_ArcCurve::Cast(geometry[5]));

  // Parts that nest without end are followed to a bounded depth; every part is disposed of
  // (the fixture finds no leak).
  std::function<Acad::ErrorStatus(AcDbVoidPtrArray&)> endless =
      [&endless](AcDbVoidPtrArray& parts) {
        parts.append(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0)));
        parts.append(Compound<AcDbBody>(endless));
        return Acad::eOk;
      };
  ASSERT_EQ(1, dispatch(add(Compound<AcDbBody>(endless))));
  const int lines = geometry.Count() - 6;
  EXPECT_GT(lines, 1);
  EXPECT_LT(lines, 100);

  // Parts of no known class: 1 with nothing appended.
  AcDbBody* body = Compound<AcDbBody>([](AcDbVoidPtrArray& parts) {
    parts.append(new AcDbMText);
    return Acad::eOk;
  });
  const int count = geometry.Count();
  EXPECT_EQ(1, dispatch(add(body)));
  EXPECT_EQ(count, geometry.Count());
}

TEST_F(GeometryTest, DispatcherRefusesWhatItCannotConvert) {
  // Text converts to an empty text object, at index 0.
  const AcDbObjectId text = add(new AcDbText(AcGePoint3d(1, 2, 3), L"hello"));
  ASSERT_EQ(1, dispatch(text));
  ASSERT_EQ(1, geometry.Count());
  EXPECT_TRUE(ON_TextEntity2::Cast(geometry[0])) << "an empty text object";
  struct Case {
    const char* what;
    AcDbEntity* entity;
  } cases[] = {
      {"2D polyline", new AcDb2dPolyline},
      {"multiline text", new AcDbMText},
      {"attribute", new AcDbAttribute},
      {"zero-length line", new AcDbLine(AcGePoint3d(1, 1, 1), AcGePoint3d(1, 1, 1))},
      {"ellipse of radius 0",
       new AcDbEllipse(AcGePoint3d(), AcGeVector3d(0, 0, 1), AcGeVector3d(), 1.0)},
  };
  // Each of these answers 0 and appends nothing, so the count stays 1.
  for (const Case& c : cases)
    EXPECT_EQ(0, dispatch(add(c.entity))) << c.what;
  EXPECT_EQ(1, geometry.Count());
  AcDbPoint* point = new AcDbPoint(AcGePoint3d(4, 5, 6));
  // The point lands at index 1, after the text.
  ASSERT_EQ(1, dispatch(add(point)));
  EXPECT_EQ(ON_3dPoint(4, 5, 6), ON_Point::Cast(geometry[1])->point);
}

} // namespace
