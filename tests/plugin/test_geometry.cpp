// The geometry importers through the import command: curves by their true shape, the arc's
// object coordinate system, open and closed polylines, spline knots, poly-curves, breps,
// meshes and point clouds.
#include <gtest/gtest.h>

#include <cmath>

#include "demo_model.h"
#include "plugin_harness.h"

namespace {

using plugin_harness::Field;
using plugin_harness::HostRun;
using plugin_harness::ModelSpace;
using plugin_harness::Point;

// Imports the objects (owned by the model) on one layer and answers the run.
HostRun ImportObjects(const std::string& name, const std::vector<ON_Object*>& objects,
                      plugin_harness::Switches switches = plugin_harness::Switches()) {
  // Every object goes onto layer index 0, the only layer this model has, and the model is written
  // to a file named after `name` with ".3dm" appended before the host imports it with the given
  // switches.
  ONX_Model model;
  demo_model::AddLayer(model, L"Default", ON_Color(0, 0, 0));
  for (ON_Object* object : objects)
    demo_model::AddObject(model, object, 0);
  return plugin_harness::Import(plugin_harness::WriteModel(model, name + ".3dm"), switches);
}

// The curve is three-dimensional, and order is degree plus one, so order 4 gives a cubic and order
// 2 gives a degree 1 curve through the points. The caller owns the result until it is handed to a
// model.
ON_NurbsCurve* NewNurbs(int order, const std::vector<ON_3dPoint>& points) {
  ON_NurbsCurve* curve = new ON_NurbsCurve();
  curve->CreateClampedUniformNurbs(3, order, static_cast<int>(points.size()), points.data());
  return curve;
}

// Converts any curve through GetNurbForm, so an arc or circle arrives as its NURBS form; the
// caller owns the new curve.
ON_NurbsCurve* NurbsOf(const ON_Curve& curve) {
  ON_NurbsCurve* nurbs = new ON_NurbsCurve();
  curve.GetNurbForm(*nurbs);
  return nurbs;
}

// A closed polyline is expected to drop its repeated closing point, so the closed square reports 3
// vertices. Three points that return to the start are expected to stay open and keep all three.
TEST(ImportCurves, PolylinesOpenAndClosed) {
  struct Case {
    const char* name;
    std::vector<ON_3dPoint> points;
    const char* closed;
    size_t vertices;
  } cases[] = {
      {"closed square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}, "true", 3},
      {"open chain", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, "false", 4},
      {"three points back to the start", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, "false", 3},
  };
  for (const Case& c : cases) {
    ON_3dPointArray points;
    for (const ON_3dPoint& p : c.points)
      points.Append(p);
    // Each case builds a fresh curve, because the model in ImportObjects takes the object it is
    // given.
    HostRun run = ImportObjects("polyline", {new ON_PolylineCurve(points)});
    ASSERT_TRUE(run.Ok()) << c.name << "\n" << run.Why();
    std::vector<std::string> lines = ModelSpace(run.dump, "AcDb3dPolyline");
    ASSERT_EQ(1u, lines.size()) << c.name << "\n" << run.dump;
    EXPECT_EQ(c.closed, Field(lines[0], "closed")) << c.name;
    // Only the first `vertices` input points are compared, in order, against fields v0, v1 and so
    // on.
    for (size_t i = 0; i < c.vertices; i++) {
      const ON_3dPoint& p = c.points[i];
      EXPECT_EQ(Point(p.x, p.y, p.z), Field(lines[0], "v" + std::to_string(i)))
          << c.name << " " << i;
    }
    // Field answers "" for a field the line lacks, so the index one past the count proves no
    // closing duplicate was written.
    EXPECT_EQ("", Field(lines[0], "v" + std::to_string(c.vertices)))
        << c.name << ": no repeated vertex";
  }
}

// The counter-clockwise angle from a to b about n, worked out here on its own.
double AngleAbout(const ON_3dVector& a, const ON_3dVector& b, const ON_3dVector& n) {
  // The cross product's component along n is the sine part and the dot product the cosine part, so
  // atan2 gives a signed angle in (-pi, pi]. For example, a=(1,0,0), b=(0,-1,0) and n=(0,0,1) give
  // -pi/2, which becomes 3pi/2.
  double angle = std::atan2(ON_CrossProduct(a, b) * n, a * b);
  return angle < 0 ? angle + 2 * ON_PI : angle;
}

// The expected object x axis is worldY x normal when both |nx| and |ny| are below 1/64, and worldZ
// x normal otherwise. The 0.01 tilt is under 0.015625 and the 0.02 tilt is over it. Upside down, Y
// x (-Z) gives -X.
TEST(ImportCurves, ArcAnglesFollowTheArbitraryAxisRuleAtItsThresholds) {
  const double limit = 1.0 / 64.0;
  struct Case {
    const char* name;
    ON_3dVector normal;
    bool worldY; // object x axis from the world y axis
  } cases[] = {
      {"world z", {0, 0, 1}, true},
      {"small tilt in x", {0.01, 0, 0.99995}, true},
      {"larger tilt in x", {0.02, 0, 0.9998}, false},
      {"x just below the threshold", {limit * 0.999, 0, std::sqrt(1 - limit * limit)}, true},
      {"x just above the threshold", {limit * 1.001, 0, std::sqrt(1 - limit * limit)}, false},
      {"y just above the threshold", {0, -limit * 1.001, std::sqrt(1 - limit * limit)}, false},
      {"both just below the threshold",
       {limit * 0.999, limit * 0.999, std::sqrt(1 - 2 * limit * limit)},
       true},
      {"upside down", {0, 0, -1}, true},
  };
  for (const Case& c : cases) {
    ON_3dVector normal = c.normal;
    // The case normals are only nearly unit length (0.99995 and similar), and the threshold and
    // cross products below need a unit normal.
    normal.Unitize();
    // The plane picks its own x axis from the normal, so the arc's start point generally lies at a
    // nonzero angle from the rule's axis.
    ON_Plane plane(ON_3dPoint(1, 2, 3), normal);
    // The arc sweeps 0.75pi from the plane's x axis at radius 2, which is why the end angle is
    // expected to be the start angle plus 0.75pi, with no wrap.
    ON_Arc arc(plane, 2.0, 0.75 * ON_PI);
    HostRun run = ImportObjects("arc", {new ON_ArcCurve(arc)});
    ASSERT_TRUE(run.Ok()) << c.name << "\n" << run.Why();
    std::vector<std::string> lines = ModelSpace(run.dump, "AcDbArc");
    ASSERT_EQ(1u, lines.size()) << c.name << "\n" << run.dump;

    // The order is world vector first, then the normal; swapping them would flip the axis and
    // shift every expected angle by pi.
    ON_3dVector axis =
        ON_CrossProduct(c.worldY ? ON_3dVector(0, 1, 0) : ON_3dVector(0, 0, 1), normal);
    axis.Unitize();
    ON_3dVector start = arc.StartPoint() - arc.Center();
    start.Unitize();
    const double startAngle = AngleAbout(axis, start, normal);
    EXPECT_NEAR(startAngle, std::stod(Field(lines[0], "startAngle")), 1e-6) << c.name;
    EXPECT_NEAR(startAngle + 0.75 * ON_PI, std::stod(Field(lines[0], "endAngle")), 1e-6) << c.name;
    EXPECT_EQ("2.000000", Field(lines[0], "radius")) << c.name;
    EXPECT_EQ(Point(1, 2, 3), Field(lines[0], "center")) << c.name;
  }
}

// A circle built from only a centre and a radius lies parallel to world xy, so its normal is
// expected to be (0,0,1).
TEST(ImportCurves, FullCircleBecomesACircle) {
  HostRun run = ImportObjects("circle", {new ON_ArcCurve(ON_Circle(ON_3dPoint(5, 6, 7), 3.0))});
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> lines = ModelSpace(run.dump, "AcDbCircle");
  ASSERT_EQ(1u, lines.size()) << run.dump;
  EXPECT_EQ(Point(5, 6, 7), Field(lines[0], "center"));
  EXPECT_EQ(Point(0, 0, 1), Field(lines[0], "normal"));
  EXPECT_EQ("3.000000", Field(lines[0], "radius"));
}

// Each curve is classified by its shape, not its class. Collinear control points give a line, a
// converted circle or arc keeps its entity even in NURBS form, degree 1 gives a 3D polyline, and
// anything else gives a spline.
TEST(ImportCurves, NurbsCurvesBecomeTheEntityOfTheirShape) {
  ON_Arc quarter(ON_Plane::World_xy, 2.0, 0.5 * ON_PI);
  struct Case {
    const char* name;
    ON_NurbsCurve* curve;
    const char* entity;
  } cases[] = {
      {"cubic along a line", NewNurbs(4, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), "AcDbLine"},
      {"full circle", NurbsOf(ON_ArcCurve(ON_Circle(ON_3dPoint(1, 1, 0), 2.0))), "AcDbCircle"},
      {"quarter arc", NurbsOf(ON_ArcCurve(quarter)), "AcDbArc"},
      {"degree 1 through four points", NewNurbs(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 1}}),
       "AcDb3dPolyline"},
      {"free-form cubic", NewNurbs(4, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 0, 1}}), "AcDbSpline"},
  };
  for (const Case& c : cases) {
    HostRun run = ImportObjects("shape", {c.curve});
    ASSERT_TRUE(run.Ok()) << c.name << "\n" << run.Why();
    // Without an entity name, ModelSpace answers every model-space line, so exactly one entity
    // means no extra pieces were written.
    std::vector<std::string> all = ModelSpace(run.dump);
    ASSERT_EQ(1u, all.size()) << c.name << "\n" << run.dump;
    // Position 0 with the trailing space means the line starts with exactly that entity name and
    // not a longer one.
    EXPECT_EQ(0u, all[0].find(std::string(c.entity) + " ")) << c.name << "\n" << all[0];
    EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 1 object(s)\n"))
        << c.name;
  }
}

// The line's ends are expected to be the first and last control points of the collinear cubic.
TEST(ImportCurves, LineFromAStraightNurbsRunsFromItsStartToItsEnd) {
  HostRun run =
      ImportObjects("straight", {NewNurbs(4, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}})});
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> lines = ModelSpace(run.dump, "AcDbLine");
  ASSERT_EQ(1u, lines.size());
  EXPECT_EQ(Point(0, 0, 0), Field(lines[0], "start"));
  EXPECT_EQ(Point(3, 3, 3), Field(lines[0], "end"));
}

// The source curve stores order+cvcount-2 knots, and the spline is expected to carry each end knot
// once more. Order 4 with 4 CVs stores 0,0,0,1,1,1, which becomes the 8 knots shown; order 3 with
// 5 CVs stores 0,0,1,2,3,3, which becomes 0,0,0,1,2,3,3,3.
TEST(ImportCurves, SplineKnotsGetTheirEndKnotsRepeated) {
  struct Case {
    const char* name;
    ON_NurbsCurve* curve;
    const char* knots;
    const char* degree;
  } cases[] = {
      {"clamped cubic, four points", NewNurbs(4, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 0, 1}}),
       "0.000000,0.000000,0.000000,0.000000,1.000000,1.000000,1.000000,1.000000", "3"},
      {"clamped quadratic, five points",
       NewNurbs(3, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 0, 1}, {4, 4, 4}}),
       "0.000000,0.000000,0.000000,1.000000,2.000000,3.000000,3.000000,3.000000", "2"},
  };
  for (const Case& c : cases) {
    // The model that owns the curve lives only inside ImportObjects, so the CV count is read
    // before the call.
    const int cvs = c.curve->CVCount();
    HostRun run = ImportObjects("knots", {c.curve});
    ASSERT_TRUE(run.Ok()) << c.name << "\n" << run.Why();
    std::vector<std::string> lines = ModelSpace(run.dump, "AcDbSpline");
    ASSERT_EQ(1u, lines.size()) << c.name << "\n" << run.dump;
    EXPECT_EQ(c.knots, Field(lines[0], "knots")) << c.name;
    EXPECT_EQ(c.degree, Field(lines[0], "degree")) << c.name;
    EXPECT_EQ("false", Field(lines[0], "rational")) << c.name;
    // Control points are numbered cv0 to cvN-1: the last must exist and the one after it must not.
    EXPECT_NE("", Field(lines[0], "cv" + std::to_string(cvs - 1))) << c.name;
    EXPECT_EQ("", Field(lines[0], "cv" + std::to_string(cvs))) << c.name;
  }
}

TEST(ImportCurves, RationalSplineKeepsEuclideanPointsAndWeights) {
  ON_NurbsCurve* curve = NewNurbs(3, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {4, 1, 2}});
  // After MakeRational every weight is 1. The homogeneous CV (2,4,0,2) below puts weight 2 on
  // point 1 at (1,2,0), so the spline must show the divided point and the weights 1,2,1,1.
  curve->MakeRational();
  // Weight 2 on the second point: its homogeneous form is doubled, its location stays.
  curve->SetCV(1, ON_4dPoint(2, 4, 0, 2));
  HostRun run = ImportObjects("rational", {curve});
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> lines = ModelSpace(run.dump, "AcDbSpline");
  ASSERT_EQ(1u, lines.size()) << run.dump;
  EXPECT_EQ("true", Field(lines[0], "rational"));
  EXPECT_EQ(Point(1, 2, 0), Field(lines[0], "cv1"));
  EXPECT_EQ("1.000000,2.000000,1.000000,1.000000", Field(lines[0], "weights"));
}

// Each segment starts where the previous one ends, and the last one rises to z=1, giving an open
// path through (0,0,0), (4,0,0), (4,3,0) and (0,3,1). A new chain is built per call because each
// import's model takes it.
ON_PolyCurve* BentChain() {
  ON_PolyCurve* chain = new ON_PolyCurve();
  chain->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 0, 0)));
  chain->Append(new ON_LineCurve(ON_3dPoint(4, 0, 0), ON_3dPoint(4, 3, 0)));
  chain->Append(new ON_LineCurve(ON_3dPoint(4, 3, 0), ON_3dPoint(0, 3, 1)));
  return chain;
}

TEST(ImportPolyCurves, OneEntityWholeOrOneLinePerSegmentExploded) {
  HostRun whole = ImportObjects("chain", {BentChain()});
  ASSERT_TRUE(whole.Ok()) << whole.Why();
  std::vector<std::string> all = ModelSpace(whole.dump);
  ASSERT_EQ(1u, all.size()) << whole.dump;
  EXPECT_EQ(0u, all[0].find("AcDb3dPolyline ")) << all[0];
  // The four joined vertices are v0 to v3, with v3 at the chain's end.
  EXPECT_EQ(Point(0, 3, 1), Field(all[0], "v3")) << all[0];
  EXPECT_NE(std::string::npos, whole.transcript.find("Successfully imported 1 object(s)\n"));

  plugin_harness::Switches explode;
  explode.polycurves = true;
  HostRun parts = ImportObjects("chain", {BentChain()}, explode);
  ASSERT_TRUE(parts.Ok()) << parts.Why();
  // Exploded segments are expected in chain order, so lines[2] is the rising third segment.
  std::vector<std::string> lines = ModelSpace(parts.dump, "AcDbLine");
  ASSERT_EQ(3u, lines.size()) << parts.dump;
  EXPECT_EQ(3u, ModelSpace(parts.dump).size());
  EXPECT_EQ(Point(4, 3, 0), Field(lines[2], "start"));
  EXPECT_EQ(Point(0, 3, 1), Field(lines[2], "end"));
  // The summary counts source objects, so one chain still reports 1 imported after becoming three
  // entities.
  EXPECT_NE(std::string::npos, parts.transcript.find("Successfully imported 1 object(s)\n"));
}

// A 4 x 3 x 2 box has four edges of each length, so the twelve lengths must add up to
// 4*(4+3+2)=36. A repeated or missing edge would change the sum.
TEST(ImportBreps, BoxArrivesAsItsTwelveEdgeLines) {
  HostRun run =
      ImportObjects("box", {demo_model::NewBox(ON_3dPoint(0, 0, 0), ON_3dPoint(4, 3, 2))});
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> lines = ModelSpace(run.dump, "AcDbLine");
  EXPECT_EQ(12u, lines.size()) << run.dump;
  EXPECT_EQ(12u, ModelSpace(run.dump).size());
  double total = 0;
  for (const std::string& line : lines) {
    double a[3], b[3];
    // The "(x,y,z)" pattern reads the same text that Point formats; anything other than three
    // numbers fails the assert.
    ASSERT_EQ(3, std::sscanf(Field(line, "start").c_str(), "(%lf,%lf,%lf)", &a[0], &a[1], &a[2]));
    ASSERT_EQ(3, std::sscanf(Field(line, "end").c_str(), "(%lf,%lf,%lf)", &b[0], &b[1], &b[2]));
    total += std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                       (a[2] - b[2]) * (a[2] - b[2]));
  }
  EXPECT_NEAR(4 * (4 + 3 + 2), total, 1e-9) << "every edge once, each of its own length";
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 1 object(s)\n"));
}

// Face fields use 1-based vertex numbers. A triangle's fourth entry is 0, and the quad lists all
// four, so its 2,5,3,1 refers to the fifth vertex at (4,1,1).
TEST(ImportMeshes, OnePolyfaceMeshOrOneFacePerMeshFace) {
  HostRun whole = ImportObjects("mesh", {demo_model::NewTwoTrianglesAndAQuad()});
  ASSERT_TRUE(whole.Ok()) << whole.Why();
  std::vector<std::string> meshes = ModelSpace(whole.dump, "AcDbPolyFaceMesh");
  ASSERT_EQ(1u, meshes.size()) << whole.dump;
  EXPECT_EQ("5", Field(meshes[0], "vertices"));
  EXPECT_EQ("1,2,3,0", Field(meshes[0], "f1")) << "a triangle has no fourth vertex";
  EXPECT_EQ("1,3,4,0", Field(meshes[0], "f2"));
  EXPECT_EQ("2,5,3,1", Field(meshes[0], "f3")) << "a quad numbers all four";
  EXPECT_EQ(Point(4, 1, 1), Field(meshes[0], "v5"));

  plugin_harness::Switches explode;
  // With mesh exploding on, each mesh face becomes its own AcDbFace and nothing else is written.
  explode.meshes = true;
  HostRun faces = ImportObjects("mesh", {demo_model::NewTwoTrianglesAndAQuad()}, explode);
  ASSERT_TRUE(faces.Ok()) << faces.Why();
  std::vector<std::string> lines = ModelSpace(faces.dump, "AcDbFace");
  ASSERT_EQ(3u, lines.size()) << faces.dump;
  EXPECT_EQ(3u, ModelSpace(faces.dump).size());
  EXPECT_NE(std::string::npos, faces.transcript.find("Successfully imported 1 object(s)\n"));
}

TEST(ImportMeshes, MeshTooLargeForFaceRecordsIsIgnoredWithoutAHalfMadeEntity) {
  ON_Mesh* mesh = new ON_Mesh();
  // 32768 is one past 32767, the largest signed 16-bit index. The triangle uses the last vertex so
  // that index is really needed.
  const int count = 32768;
  for (int i = 0; i < count; i++)
    mesh->SetVertex(i, ON_3dPoint(i, i % 7, 0));
  mesh->SetTriangle(0, 0, 1, count - 1);
  HostRun run = ImportObjects("big_mesh", {mesh});
  ASSERT_TRUE(run.Ok()) << run.Why();
  // An empty model space plus the "0 imported, 1 ignored" summary shows that no partial polyface
  // was left behind.
  EXPECT_TRUE(ModelSpace(run.dump).empty());
  EXPECT_NE(std::string::npos,
            run.transcript.find("Successfully imported 0 object(s). 1 object(s) were ignored\n"))
      << run.transcript;
}

TEST(ImportPoints, PointAndAThousandPointCloud) {
  ON_PointCloud* cloud = new ON_PointCloud();
  // Point i lies at (i%10, i/10, 0.5), so the last one, i=999, is at (9, 99, 0.5).
  for (int i = 0; i < 1000; i++)
    cloud->AppendPoint(ON_3dPoint(i % 10, i / 10, 0.5));
  // The lone point is added first, so it is points[0] and the cloud fills points[1] through
  // points[1000]; the summary counts 2 objects.
  HostRun run = ImportObjects("cloud", {new ON_Point(ON_3dPoint(-1, -2, -3)), cloud});
  ASSERT_TRUE(run.Ok()) << run.Why();
  std::vector<std::string> points = ModelSpace(run.dump, "AcDbPoint");
  ASSERT_EQ(1001u, points.size());
  EXPECT_EQ(Point(-1, -2, -3), Field(points[0], "position"));
  EXPECT_EQ(Point(9, 99, 0.5), Field(points[1000], "position")) << "in the cloud's order";
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 2 object(s)\n"))
      << run.transcript;
}

// An empty cloud writes no entity, yet it is still expected among the imported objects and not the
// ignored ones.
TEST(ImportPoints, EmptyCloudStillCountsAsImported) {
  HostRun run = ImportObjects("empty_cloud", {new ON_PointCloud()});
  ASSERT_TRUE(run.Ok()) << run.Why();
  EXPECT_TRUE(ModelSpace(run.dump).empty());
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 1 object(s)\n"))
      << run.transcript;
}

} // namespace
