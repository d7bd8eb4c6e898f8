// Curve parameters of rays, construction lines, ellipses, lightweight polylines and splines,
// the settable vertex type of 3D polylines, and status codes outside the named ones.
#include <cmath>
#include <type_traits>

#include "arx/AcDbDrawnEntities.h"
#include "arx_fixture.h"

namespace {

// Pi to double precision, for angle parameters and expected lengths.
const double kPi = 3.14159265358979323846;

// Fixes the status enum's underlying type to int at compile time; the casts in the next test
// depend on it.
static_assert(std::is_same<std::underlying_type<Acad::ErrorStatus>::type, int>::value,
              "status codes are ints, so any code a caller passes on is a defined value");

// Codes the enum does not name go to the status type and back unchanged; INT_MIN is written as
// -2147483647 - 1 because the literal 2147483648 does not fit an int.
TEST_F(ArxTest, StatusCodesOutsideTheNamedOnesKeepTheirValue) {
  for (int code : {-5, 19, 433, 500, -2147483647 - 1})
    EXPECT_EQ(code, static_cast<int>(static_cast<Acad::ErrorStatus>(code)));
}

// A ray starts at parameter 0 and has no end, so end parameter and end point give eNotApplicable;
// the parameter is a distance along the normalised direction, so 5 from (1,2,3) gives (1,2,8)
// although the direction was set with length 2.
TEST_F(ArxTest, RaysAndConstructionLinesAreUnbounded) {
  AcDbRay ray;
  ray.setBasePoint(AcGePoint3d(1, 2, 3));
  ray.setUnitDir(AcGeVector3d(0, 0, 2));
  double t = -1;
  AcGePoint3d p;
  EXPECT_EQ(Acad::eOk, ray.getStartParam(t));
  EXPECT_EQ(0.0, t);
  EXPECT_EQ(Acad::eNotApplicable, ray.getEndParam(t));
  EXPECT_EQ(Acad::eNotApplicable, ray.getEndPoint(p));
  EXPECT_EQ(Acad::eOk, ray.getPointAtParam(5.0, p));
  EXPECT_EQ(AcGePoint3d(1, 2, 8), p);
  EXPECT_EQ(Acad::eOk, ray.getDistAtParam(5.0, t));
  EXPECT_EQ(5.0, t);
  EXPECT_EQ(Acad::eInvalidInput, ray.getPointAtParam(-1.0, p));

  // A construction line has no start, end or distance, but any parameter gives a point: -2 from
  // (1,1,1) gives (-1,1,1).
  AcDbXline xline;
  xline.setBasePoint(AcGePoint3d(1, 1, 1));
  EXPECT_EQ(Acad::eNotApplicable, xline.getStartParam(t));
  EXPECT_EQ(Acad::eNotApplicable, xline.getEndParam(t));
  EXPECT_EQ(Acad::eNotApplicable, xline.getDistAtParam(0.0, t));
  EXPECT_EQ(Acad::eOk, xline.getPointAtParam(-2.0, p));
  EXPECT_EQ(AcGePoint3d(-1, 1, 1), p);
  EXPECT_TRUE(arxsim::breaches().empty());
}

// Major radius 2 and ratio 0.5: parameters 0 to 2π, parameter π/2 on the minor axis at (0,1,0),
// and a perimeter of about 9.6884.
TEST_F(ArxTest, EllipseParametersPointsAndLengths) {
  AcDbEllipse whole(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5);
  double start = -1, end = -1, length = -1;
  AcGePoint3d p;
  whole.getStartParam(start);
  whole.getEndParam(end);
  EXPECT_EQ(0.0, start);
  EXPECT_DOUBLE_EQ(2 * kPi, end);
  whole.getPointAtParam(kPi / 2, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 1, 0)));
  // The perimeter of the ellipse of radii 2 and 1.
  whole.getDistAtParam(end, length);
  EXPECT_NEAR(9.688448220547675, length, 1e-12);

  // From 45 to 180 degrees: the start point lies on the 45-degree ray from the centre.
  AcDbEllipse part(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5, kPi / 4,
                   kPi);
  part.getStartPoint(p);
  EXPECT_NEAR(p.x, p.y, 1e-15);
  part.getEndPoint(p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(-2, 0, 0)));
  part.getStartParam(start);
  // A parameter below the start is refused.
  EXPECT_EQ(Acad::eInvalidInput, part.getPointAtParam(start - 0.1, p));
  part.getDistAtParam(kPi, length);
  double quarter = 0;
  whole.getDistAtParam(kPi / 2, quarter);
  EXPECT_NEAR(2 * quarter, 9.688448220547675 / 2, 1e-12);
  // The part from its start to π holds the quarter from π/2 to π but less than half the ellipse,
  // so its length lies between one quarter and two.
  EXPECT_LT(length, quarter * 2);
  EXPECT_GT(length, quarter);
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, LightweightPolylineParametersCountVertices) {
  // A square of side 2 whose right side is a half circle (bulge 1 at vertex 1).
  AcDbPolyline square;
  square.addVertexAt(0, AcGePoint2d(0, 0));
  square.addVertexAt(1, AcGePoint2d(2, 0), 1.0);
  square.addVertexAt(2, AcGePoint2d(2, 2));
  square.addVertexAt(3, AcGePoint2d(0, 2));
  double end = -1, length = -1;
  AcGePoint3d p;
  square.getEndParam(end);
  EXPECT_EQ(3.0, end) << "open: the last vertex";
  square.setClosed(true);
  square.getEndParam(end);
  EXPECT_EQ(4.0, end) << "closed: the closing segment ends at parameter numVerts()";
  square.getDistAtParam(end, length);
  EXPECT_NEAR(6.0 + kPi, length, 1e-14);
  square.getDistAtParam(1.5, length);
  EXPECT_NEAR(2.0 + kPi / 2, length, 1e-14);
  square.getPointAtParam(1.5, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(3, 1, 0)));
  square.getPointAtParam(3.5, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 1, 0)));
  square.getEndPoint(p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 0, 0)));
  // Past the end parameter a point is refused.
  EXPECT_EQ(Acad::eInvalidInput, square.getPointAtParam(4.5, p));

  AcDbPolyline empty;
  EXPECT_NE(Acad::eOk, empty.getEndParam(end));
  EXPECT_TRUE(arxsim::breaches().empty());
}

// Knots 0 to 2 make the parameter range 0 to 2; weight √0.5 on the middle control point makes an
// exact quarter circle, so parameter 1 lands at (√0.5, √0.5) and the length is π/2.
TEST_F(ArxTest, SplineParametersRunOverTheKnotDomain) {
  AcDbSpline quarter;
  AcGePoint3dArray cvs;
  cvs.append(AcGePoint3d(1, 0, 0));
  cvs.append(AcGePoint3d(1, 1, 0));
  cvs.append(AcGePoint3d(0, 1, 0));
  AcGeDoubleArray knots, weights;
  for (double k : {0.0, 0.0, 0.0, 2.0, 2.0, 2.0})
    knots.append(k);
  for (double w : {1.0, std::sqrt(0.5), 1.0})
    weights.append(w);
  ASSERT_EQ(Acad::eOk, quarter.setNurbsData(2, true, false, false, cvs, knots, weights));
  double start = -1, end = -1, length = -1;
  AcGePoint3d p;
  quarter.getStartParam(start);
  quarter.getEndParam(end);
  EXPECT_EQ(0.0, start);
  EXPECT_EQ(2.0, end);
  quarter.getPointAtParam(1.0, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0)));
  quarter.getEndPoint(p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 1, 0)));
  quarter.getDistAtParam(end, length);
  EXPECT_NEAR(kPi / 2, length, 1e-8);

  // Two cubic pieces along a line at uniform speed.
  AcDbSpline straight;
  AcGePoint3dArray line;
  for (int i = 0; i < 5; i++)
    line.append(AcGePoint3d(i, 0, 0));
  // Five evenly spaced control points with an interior knot at 0.5 run at uniform speed, so
  // parameter 1 is at (4,0,0) with length 4; empty weights mean a non-rational spline.
  AcGeDoubleArray uniform;
  for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0})
    uniform.append(k);
  ASSERT_EQ(Acad::eOk,
            straight.setNurbsData(3, false, false, false, line, uniform, AcGeDoubleArray()));
  straight.getDistAtParam(1.0, length);
  EXPECT_NEAR(4.0, length, 1e-8);
  straight.getPointAtParam(1.0, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(4, 0, 0)));

  // A spline without data has neither parameters nor points.
  AcDbSpline null;
  EXPECT_NE(Acad::eOk, null.getStartParam(start));
  EXPECT_NE(Acad::eOk, null.getPointAtParam(0.0, p));
  EXPECT_TRUE(arxsim::breaches().empty());
}

// After one step the second vertex (9,9,9) is opened, upgraded and made a control vertex; the
// curve then runs through the other two, (0,0,0) to (3,0,0), ending at parameter 1 with length 3.
TEST_F(ArxTest, SplineFitPolylinesRunThroughTheirFitVertices) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(9, 9, 9));
  pts.append(AcGePoint3d(3, 0, 0));
  AcDb3dPolyline* polyline = new AcDb3dPolyline(AcDb::k3dQuadSplinePoly, pts);
  const AcDbObjectId id = addToModelSpace(polyline);
  ASSERT_EQ(Acad::eOk, acdbOpenObject(polyline, id, AcDb::kForRead));
  AcDbObjectIterator* it = polyline->vertexIterator();
  it->step();
  AcDb3dPolylineVertex* vertex = nullptr;
  ASSERT_EQ(Acad::eOk, acdbOpenObject(vertex, it->objectId(), AcDb::kForRead));
  EXPECT_EQ(AcDb::k3dSimpleVertex, vertex->vertexType());
  EXPECT_EQ(Acad::eOk, vertex->upgradeOpen());
  EXPECT_EQ(Acad::eOk, vertex->arxsimSetVertexType(AcDb::k3dControlVertex));
  EXPECT_EQ(AcDb::k3dControlVertex, vertex->vertexType());
  vertex->close();
  delete it;
  double end = -1, length = -1;
  polyline->getEndParam(end);
  polyline->getDistAtParam(end, length);
  EXPECT_EQ(1.0, end);
  EXPECT_EQ(3.0, length) << "the control vertex is not on the curve";
  polyline->close();
  EXPECT_TRUE(takeBreaches().empty());

  // A vertex open for read takes no new type.
  ASSERT_EQ(Acad::eOk, acdbOpenObject(polyline, id, AcDb::kForRead));
  it = polyline->vertexIterator();
  ASSERT_EQ(Acad::eOk, acdbOpenObject(vertex, it->objectId(), AcDb::kForRead));
  // Setting a type on a vertex opened only for read fails, keeps the simple type, and records the
  // one breach counted below.
  EXPECT_NE(Acad::eOk, vertex->arxsimSetVertexType(AcDb::k3dFitVertex));
  EXPECT_EQ(AcDb::k3dSimpleVertex, vertex->vertexType());
  vertex->close();
  delete it;
  polyline->close();
  EXPECT_EQ(1u, takeBreaches().size());
}

} // namespace
