// Entities: polyface rules, spline validation, curve parameters, transforms, the dimension and
// leader settings, and the geometry values they stand on.
#include <cmath>

#include "arx/AcDbDrawnEntities.h"
#include "arx_fixture.h"

namespace {

const double kPi = 3.14159265358979323846;

TEST_F(ArxTest, PolyFaceMeshTakesVerticesThenCheckedFaceRecords) {
  auto* mesh = new AcDbPolyFaceMesh;
  for (int i = 0; i < 3; ++i) {
    // Vertices are placed at x = 0, 1 and 2, so the valid vertex numbers are 1 through 3.
    auto* v = new AcDbPolyFaceMeshVertex(AcGePoint3d(i, 0, 0));
    // The mesh is not yet in a database, but it takes the vertex and owns it, so the close only
    // ends this opening.
    ASSERT_EQ(Acad::eOk, mesh->appendVertex(v));
    v->close();
  }
  struct Case {
    const char* what;
    Adesk::Int16 n[4];
    Acad::ErrorStatus expected;
  } faces[] = {
      {"vertex number above the count", {1, 2, 4, 0}, Acad::eInvalidFaceVertexIndex},
      {"zero among the first three", {1, 0, 3, 0}, Acad::eInvalidFaceVertexIndex},
      {"invisible edge marks are allowed", {1, -2, 3, 0}, Acad::eOk},
      {"triangle", {1, 2, 3, 0}, Acad::eOk},
  };
  for (const Case& c : faces) {
    // Face vertex numbers are 1-based, and a negative number marks the edge that starts there as
    // invisible; 4 goes above the three vertices, and 0 is refused among the first three but
    // allowed in the fourth place.
    auto* f = new AcDbFaceRecord(c.n[0], c.n[1], c.n[2], c.n[3]);
    Acad::ErrorStatus es = mesh->appendFaceRecord(f);
    EXPECT_EQ(c.expected, es) << c.what;
    if (es == Acad::eOk) {
      f->close();
    } else {
      f->close(); // a record nothing took: closing deletes it
    }
  }
  auto* late = new AcDbPolyFaceMeshVertex;
  // Once any face record is in, no further vertex is accepted, and the caller keeps the refused
  // one.
  EXPECT_EQ(Acad::eVertexAfterFace, mesh->appendVertex(late));
  delete late;
  EXPECT_EQ(3, mesh->numVertices());
  // Only the invisible-edge face and the triangle were taken, so the mesh ends with 3 vertices and
  // 2 faces.
  EXPECT_EQ(2, mesh->numFaces());

  AcDbObjectId meshId = addToModelSpace(mesh);
  AcDbPolyFaceMesh* read = nullptr;
  ASSERT_EQ(Acad::eOk, acdbOpenObject(read, meshId, AcDb::kForRead));
  // The iterator walks the mesh's sub-objects in the order they were appended: all vertices first,
  // then face records.
  AcDbObjectIterator* it = read->vertexIterator();
  std::vector<std::string> kinds;
  for (; !it->done(); it->step()) {
    AcDbObject* sub = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenAcDbObject(sub, it->objectId(), AcDb::kForRead));
    kinds.push_back(arxsim::utf8(sub->isA()->name()));
    sub->close();
  }
  // The caller owns the iterator and deletes it before closing the mesh.
  delete it;
  read->close();
  std::vector<std::string> expected = {"AcDbPolyFaceMeshVertex", "AcDbPolyFaceMeshVertex",
                                       "AcDbPolyFaceMeshVertex", "AcDbFaceRecord",
                                       "AcDbFaceRecord"};
  EXPECT_EQ(expected, kinds);
  EXPECT_EQ(0, arxsim::checkOpenObjects());
  EXPECT_EQ(0, arxsim::checkLeaks());
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, SplineWithInconsistentDataStaysNull) {
  AcGePoint3dArray points;
  for (int i = 0; i < 4; ++i)
    points.append(AcGePoint3d(i, i * i, 0));
  AcGeDoubleArray clamped, weights, noWeights;
  for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
    clamped.append(k);
  for (int i = 0; i < 4; ++i)
    weights.append(1.0);
  AcGeDoubleArray shortKnots = clamped;
  shortKnots.removeAt(0);
  AcGeDoubleArray decreasing = clamped;
  // Setting the fifth knot to -1 gives 0,0,0,0,-1,1,1,1, which is no longer non-decreasing.
  decreasing[4] = -1.0;
  AcGeDoubleArray zeroWeight = weights;
  zeroWeight[2] = 0.0;
  struct Case {
    const char* what;
    int degree;
    bool rational;
    const AcGeDoubleArray& knots;
    const AcGeDoubleArray& weights;
    bool null;
  } cases[] = {
      {"clamped cubic", 3, false, clamped, noWeights, false},
      {"rational with weights", 3, true, clamped, weights, false},
      {"one knot short", 3, false, shortKnots, noWeights, true},
      {"decreasing knots", 3, false, decreasing, noWeights, true},
      {"rational with a zero weight", 3, true, clamped, zeroWeight, true},
      {"degree 0", 0, false, clamped, noWeights, true},
      {"too few points for the degree", 4, false, clamped, noWeights, true},
  };
  for (const Case& c : cases) {
    auto* spline = new AcDbSpline;
    // Inconsistent data does not fail the call; it leaves the spline null, which isNull shows.
    spline->setNurbsData(c.degree, c.rational, false, false, points, c.knots, c.weights);
    EXPECT_EQ(c.null, spline->isNull()) << c.what;
    if (!c.null) {
      int degree = 0;
      Adesk::Boolean rational, closed, periodic;
      AcGePoint3dArray cvs;
      AcGeDoubleArray knots, w;
      double t1, t2;
      // A valid spline gives back the degree, 8 knots and 4 control points unchanged.
      spline->getNurbsData(degree, rational, closed, periodic, cvs, knots, w, t1, t2);
      EXPECT_EQ(c.degree, degree) << c.what;
      // The degree-4 case would need at least 5 points and 9 knots, so it is null as well.
      EXPECT_EQ(8, knots.length()) << c.what;
      EXPECT_EQ(4, cvs.length()) << c.what;
    }
    delete spline;
  }
}

TEST_F(ArxTest, CurveParametersOfLinesArcsAndPolylines) {
  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
  double start = -1, end = -1, dist = -1;
  AcGePoint3d p;
  // A line's parameter is the distance from its start, so a 10-unit line runs from parameter 0 to
  // 10, and parameter 3 lies at (3, 0, 0).
  line.getStartParam(start);
  line.getEndParam(end);
  EXPECT_DOUBLE_EQ(0.0, start);
  EXPECT_DOUBLE_EQ(10.0, end);
  line.getPointAtParam(3.0, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(3, 0, 0)));
  line.getDistAtParam(end, dist);
  EXPECT_DOUBLE_EQ(10.0, dist);

  // Normal (0, 0, 1): the object x axis is the world x axis.
  AcDbArc arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0, 0.0, kPi / 2);
  // With the object x axis on world x, angle 0 starts at (1, 0, 0) and π/2 ends at (0, 1, 0).
  arc.getStartPoint(p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(1, 0, 0)));
  arc.getEndPoint(p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 1, 0)));

  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(3, 0, 0));
  pts.append(AcGePoint3d(3, 4, 0));
  AcDb3dPolyline closed(AcDb::k3dSimplePoly, pts, true);
  // Each segment adds one parameter unit, and the closing segment from (3, 4) back to the origin
  // makes the third.
  closed.getEndParam(end);
  EXPECT_DOUBLE_EQ(3.0, end) << "the closing segment adds one parameter unit";
  // Segment lengths 3, 4 and 5 add up to 12 at the end parameter.
  closed.getDistAtParam(end, dist);
  EXPECT_DOUBLE_EQ(12.0, dist);
  // Parameter 1.5 is halfway along the second segment, from (3, 0) to (3, 4), which is (3, 2).
  closed.getPointAtParam(1.5, p);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(3, 2, 0)));
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, TransformsMoveEntitiesAndRoundOnesRefuseNonUniformScaling) {
  AcGeMatrix3d stretch;
  // A default matrix is the identity, so this one doubles x alone and is a non-uniform scaling.
  stretch(0, 0) = 2.0;
  AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0));

  AcDbCircle circle(AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, 1), 2.0);
  // The circle refuses the stretch and keeps its radius of 2.
  EXPECT_EQ(Acad::eCannotScaleNonUniformly, circle.transformBy(stretch));
  EXPECT_DOUBLE_EQ(2.0, circle.radius());
  EXPECT_EQ(Acad::eOk, circle.transformBy(AcGeMatrix3d::scaling(3.0)));
  EXPECT_DOUBLE_EQ(6.0, circle.radius());
  // Uniform scaling by 3 about the origin moves the centre (1, 1) to (3, 3) and the radius from 2
  // to 6.
  EXPECT_TRUE(circle.center().isEqualTo(AcGePoint3d(3, 3, 0)));

  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(Acad::eOk, line.transformBy(shift));
  EXPECT_TRUE(line.startPoint().isEqualTo(AcGePoint3d(10, 0, 0)));

  // Rotating a quarter arc by 90 degrees about z keeps its sweep and turns its start.
  AcDbArc arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 1.0, 0.0, kPi / 2);
  // The quarter arc from (1, 0) to (0, 1) becomes one from (0, 1) to (-1, 0).
  EXPECT_EQ(Acad::eOk, arc.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)));
  AcGePoint3d end;
  arc.getEndPoint(end);
  EXPECT_TRUE(end.isEqualTo(AcGePoint3d(-1, 0, 0))) << end.x << "," << end.y;

  AcDbBlockReference ref(AcGePoint3d(1, 2, 3), AcDbObjectId::kNull);
  // A block reference with a null block id still takes a transform, and its insertion point moves
  // by 10 in x.
  EXPECT_EQ(Acad::eOk, ref.transformBy(shift));
  EXPECT_TRUE(ref.position().isEqualTo(AcGePoint3d(11, 2, 3)));

  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 1, 0));
  AcDb3dPolyline poly(AcDb::k3dSimplePoly, pts);
  // A polyline takes the non-uniform stretch vertex by vertex, so (1, 1) becomes (2, 1).
  EXPECT_EQ(Acad::eOk, poly.transformBy(stretch));
  AcGePoint3d last;
  poly.getEndPoint(last);
  EXPECT_TRUE(last.isEqualTo(AcGePoint3d(2, 1, 0)));
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, DimensionAndLeaderSettingsOverrideTheStyle) {
  AcDbRotatedDimension dim(0.0, AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0), AcGePoint3d(0, 2, 0),
                           L"<>");
  // The dimension has neither an override nor a style, so the host's default arrow size is read.
  EXPECT_DOUBLE_EQ(0.18, dim.dimasz()) << "no override, no style: the host's default";
  dim.setDimasz(0.5);
  dim.setDimtad(1);
  EXPECT_DOUBLE_EQ(0.5, dim.dimasz());
  EXPECT_EQ(1, dim.dimtad());

  AcDbLeader leader;
  EXPECT_DOUBLE_EQ(0.18, leader.dimasz());
  // Without a style or an override, the leader follows the default arrow size; it is set back to
  // 0.18 before the style is given, so the 0.25 read later can only come from the style.
  arxsim::setDefaultLeaderArrowSize(1.0);
  EXPECT_DOUBLE_EQ(1.0, leader.dimasz());
  arxsim::setDefaultLeaderArrowSize(0.18);
  leader.setDimensionStyle(db->dimstyle());
  {
    AcDbDimStyleTableRecord* style = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(style, db->dimstyle(), AcDb::kForWrite));
    style->setDimasz(0.25);
    style->close();
  }
  // The leader reads the style through its id, so a change to the style after setStyle shows up at
  // once.
  EXPECT_DOUBLE_EQ(0.25, leader.dimasz());
  leader.setDimasz(2.0);
  // The leader's own override wins over the style.
  EXPECT_DOUBLE_EQ(2.0, leader.dimasz());
}

TEST_F(ArxTest, RunTimeClassNamesAreTheHostsAndDerivedClassesKeepTheirOwn) {
  AcDbLine line;
  AcDb3PointAngularDimension angular;
  AcDbFaceRecord record;
  EXPECT_STREQ(L"AcDbLine", line.isA()->name());
  EXPECT_STREQ(L"AcDb3PointAngularDimension", angular.isA()->name());
  EXPECT_TRUE(angular.isKindOf(AcDbDimension::desc()));
  EXPECT_TRUE(line.isKindOf(AcDbCurve::desc()));
  // A face record is no curve, and cast returns null for a class it does not derive from.
  EXPECT_FALSE(record.isKindOf(AcDbCurve::desc()));
  EXPECT_EQ(nullptr, AcDbCircle::cast(&line));
}

TEST(ArxGeometry, AngleToAboutAReferenceRunsCounterClockwiseInZeroToTwoPi) {
  struct Case {
    const char* what;
    AcGeVector3d from, to, ref;
    double expected;
  } cases[] = {
      {"quarter turn", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2},
      {"three quarters", {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 3 * kPi / 2},
      {"reference reversed", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3 * kPi / 2},
      {"same direction", {2, 0, 0}, {1, 0, 0}, {0, 0, 1}, 0.0},
  };
  // The angle runs counter-clockwise about the reference vector in [0, 2π): (1,0,0) to (0,-1,0)
  // about +z is 3π/2, and reversing the reference turns a quarter turn into three quarters; a zero
  // angle stays 0, not 2π.
  for (const Case& c : cases)
    EXPECT_NEAR(c.expected, c.from.angleTo(c.to, c.ref), 1e-12) << c.what;
}

// The arbitrary-axis rule takes world y crossed with the normal when both the normal's x and y
// parts are below 1/64 (0.015625), and world z crossed with the normal otherwise; 0.01 falls below
// the limit and 0.02 above it.
TEST(ArxGeometry, ArbitraryAxisSwitchesAtOneSixtyFourth) {
  struct Case {
    const char* what;
    AcGeVector3d normal;
    AcGeVector3d xAxis;
  } cases[] = {
      {"world z", {0, 0, 1}, {1, 0, 0}},
      {"x component 0.01 uses world y",
       {0.01, 0, 0.99995},
       AcGeVector3d(0, 1, 0).crossProduct({0.01, 0, 0.99995})},
      {"x component 0.02 uses world z",
       {0.02, 0, 0.9998},
       AcGeVector3d(0, 0, 1).crossProduct({0.02, 0, 0.9998})},
  };
  for (const Case& c : cases) {
    AcGeVector3d expected = c.xAxis;
    expected.normalize();
    // The expected axes are normalised first, since the result is a unit vector.
    EXPECT_TRUE(arxsim::arbitraryXAxis(c.normal).isEqualTo(expected, AcGeTol())) << c.what;
  }
}

TEST(ArxGeometry, PointEqualityUsesTheGlobalTolerance) {
  // A difference of 1e-11 counts as equal and 1e-9 does not, so the global point tolerance lies
  // between the two.
  EXPECT_TRUE(AcGePoint3d(1, 2, 3) == AcGePoint3d(1, 2, 3 + 1e-11));
  EXPECT_FALSE(AcGePoint3d(1, 2, 3) == AcGePoint3d(1, 2, 3 + 1e-9));
  AcGeVector3d tiny(1e-14, 0, 0);
  // A vector shorter than the tolerance is not scaled up to unit length.
  tiny.normalize();
  EXPECT_DOUBLE_EQ(1e-14, tiny.x) << "a vector below the tolerance is left as it is";
}

TEST(ArxGeometry, MatrixEntriesAreRowByRowWithTranslationInTheLastColumn) {
  AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
  // Entry (row, column) puts the translation in column 3: (0, 3) holds x = 1 and (2, 3) holds z =
  // 3.
  EXPECT_DOUBLE_EQ(1.0, m(0, 3));
  EXPECT_DOUBLE_EQ(3.0, m(2, 3));
  AcGePoint3d p(1, 1, 1);
  p.transformBy(m);
  EXPECT_TRUE(p.isEqualTo(AcGePoint3d(2, 3, 4)));
  AcGeVector3d v(1, 1, 1);
  // A vector carries no position, so the translation column leaves it as it is, while the point
  // (1, 1, 1) moves to (2, 3, 4).
  v.transformBy(m);
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d(1, 1, 1))) << "vectors do not move";
}

TEST(ArxColor, DefaultIsNeitherByLayerNorTrueColour) {
  AcCmColor c;
  EXPECT_NE(AcCmEntityColor::kByLayer, c.colorMethod());
  EXPECT_NE(AcCmEntityColor::kByColor, c.colorMethod());
  // The two colour methods hold these numeric values, and the default colour has neither.
  EXPECT_EQ(192, static_cast<int>(AcCmEntityColor::kByLayer));
  EXPECT_EQ(194, static_cast<int>(AcCmEntityColor::kByColor));
  c.setRGB(255, 0, 0);
  EXPECT_EQ(AcCmEntityColor::kByColor, c.colorMethod());
  EXPECT_EQ(1, c.colorIndex()) << "pure red is colour index 1";
  c.setRGB(255, 255, 255);
  // Pure white maps to colour index 7, the index that layer "0" carries by default.
  EXPECT_EQ(7, c.colorIndex());
}

} // namespace

namespace {

// Builds a polyline from (point, bulge) pairs in the order given, indices 0, 1, 2 and so on; the
// caller owns and deletes the result.
AcDbPolyline* MakePolyline(std::initializer_list<std::pair<AcGePoint2d, double>> vertices,
                           bool closed) {
  auto* p = new AcDbPolyline;
  unsigned int i = 0;
  for (const auto& v : vertices)
    p->addVertexAt(i++, v.first, v.second);
  p->setClosed(closed);
  return p;
}

TEST_F(ArxTest, LightweightPolylineSegmentsFollowTheBulgesAndTheClosedFlag) {
  struct Case {
    const char* what;
    AcDbPolyline* polyline;
    std::vector<AcDbPolyline::SegType> types;
  } cases[] = {
      {"open square side",
       MakePolyline({{{0, 0}, 0}, {{1, 0}, 0}, {{1, 1}, 0}}, false),
       {AcDbPolyline::kLine, AcDbPolyline::kLine, AcDbPolyline::kEmpty}},
      {"closed: the last vertex carries the closing segment",
       MakePolyline({{{0, 0}, 0}, {{1, 0}, 1.0}, {{1, 1}, 0}}, true),
       {AcDbPolyline::kLine, AcDbPolyline::kArc, AcDbPolyline::kLine}},
      {"coincident vertices",
       MakePolyline({{{0, 0}, 0}, {{0, 0}, 0}, {{2, 0}, 0}}, false),
       {AcDbPolyline::kCoincident, AcDbPolyline::kLine, AcDbPolyline::kEmpty}},
      {"a single vertex", MakePolyline({{{3, 3}, 0}}, true), {AcDbPolyline::kPoint}},
  };
  for (const Case& c : cases) {
    // The list of segment types has one entry per vertex, since segType is asked for every vertex
    // index.
    ASSERT_EQ(c.types.size(), c.polyline->numVerts()) << c.what;
    for (unsigned int i = 0; i < c.types.size(); ++i)
      EXPECT_EQ(c.types[i], c.polyline->segType(i)) << c.what << " " << i;
    delete c.polyline;
  }
}

TEST_F(ArxTest, BulgeArcRunsFromItsVertexToTheNextOnEitherSide) {
  // The bulge is the tangent of a quarter of the swept angle: 0.414… (tan π/8) sweeps 90°, 1.0 a
  // half circle, and -2.0 more than a half circle the other way.
  for (double bulge : {0.41421356237309503, -0.41421356237309503, 1.0, -2.0}) {
    AcDbPolyline* p = MakePolyline({{{0, 0}, bulge}, {{2, 0}, 0}}, false);
    AcGeCircArc3d arc;
    // Whatever the bulge, the arc must start at vertex 0 and end at vertex 1.
    ASSERT_EQ(Acad::eOk, p->getArcSegAt(0, arc)) << bulge;
    EXPECT_TRUE(arc.startPoint().isEqualTo(AcGePoint3d(0, 0, 0), AcGeTol())) << bulge;
    EXPECT_TRUE(arc.endPoint().isEqualTo(AcGePoint3d(2, 0, 0), AcGeTol())) << bulge;
    // The middle of the arc's parameter range shows which side of the chord the arc bulges to.
    AcGePoint3d middle = arc.pointAt((arc.startAng() + arc.endAng()) / 2);
    // A positive bulge turns counter-clockwise from the first vertex: it passes below the chord.
    EXPECT_EQ(bulge > 0, middle.y < 0) << bulge;
    delete p;
  }
}

TEST_F(ArxTest, EllipseParametersAndAxes) {
  AcDbEllipse e(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5);
  // The minor axis is the normal crossed with the major axis, scaled to 0.5 × 2 = 1, which gives
  // (0, 1, 0).
  EXPECT_TRUE(e.minorAxis().isEqualTo(AcGeVector3d(0, 1, 0)));
  EXPECT_TRUE(e.isClosed());
  // At a quarter turn and at a full turn, the parameter equals the angle.
  EXPECT_NEAR(kPi / 2, e.paramAtAngle(kPi / 2), 1e-12);
  EXPECT_NEAR(2 * kPi, e.paramAtAngle(2 * kPi), 1e-12);
  // At 45 degrees from the major axis: tan(t) = tan(45) / 0.5 = 2.
  EXPECT_NEAR(std::atan(2.0), e.paramAtAngle(kPi / 4), 1e-12);
  // Running from 0 to π, the ellipse covers only half its turn, so it is not closed.
  AcDbEllipse arc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(2, 0, 0), 0.5, 0.0,
                  kPi);
  EXPECT_FALSE(arc.isClosed());
}

TEST_F(ArxTest, CompoundEntitiesExplodeIntoNewPartsOrFailWhenTold) {
  AcDbMline mline;
  mline.arxsimAddLinePart(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  mline.arxsimAddLinePart(AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0));
  AcDbVoidPtrArray parts;
  long before = arxsim::liveHeapObjects();
  // Each line part of the multiline becomes one new AcDbLine in the output array.
  ASSERT_EQ(Acad::eOk, mline.explode(parts));
  ASSERT_EQ(2, parts.length());
  for (int i = 0; i < parts.length(); ++i) {
    auto* line = AcDbLine::cast(static_cast<AcRxObject*>(parts[i]));
    ASSERT_NE(nullptr, line);
    EXPECT_TRUE(line->isNewObject());
    // The live count returning to its first value shows that closing deleted every part.
    line->close(); // a part nothing owns: closing deletes it
  }
  EXPECT_EQ(before, arxsim::liveHeapObjects());
  // With this fault set, exploding a solid fails and adds nothing to the array.
  arxsim::addFault(std::string("explode:AcDb3dSolid"));
  AcDb3dSolid solid;
  AcDbVoidPtrArray none;
  EXPECT_NE(Acad::eOk, solid.explode(none));
  EXPECT_EQ(0, none.length());
  EXPECT_STREQ(L"AcDbAttribute", AcDbAttribute().isA()->name());
  // The attribute keeps its own class name while being a kind of AcDbText.
  EXPECT_TRUE(AcDbAttribute().isKindOf(AcDbText::desc()));
}

} // namespace
