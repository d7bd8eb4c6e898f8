// Geometry is right, not just present: each shared fixture of archive versions 2 and 3 is
// imported through the host, and every entity's values are compared with the independent
// reader's dump beside the fixture (line ends, arc centres, radii and angles, spline degrees,
// control points and knots, polyline vertices, points, polyface counts and face records),
// together with each entity's layer and colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "test_json.h"
#include "plugin_harness.h"
#include "testdata_config.h"

namespace {

using plugin_harness::Field;
using plugin_harness::ModelSpace;

// Parses a "(x,y,z)" field. Any coordinate not read stays ON_UNSET_VALUE, so a missing or
// malformed field fails the 1e-5 distance check instead of passing silently as the origin.
ON_3dPoint DumpPoint(const std::string& line, const std::string& key) {
  ON_3dPoint p(ON_UNSET_VALUE, ON_UNSET_VALUE, ON_UNSET_VALUE);
  std::sscanf(Field(line, key).c_str(), "(%lf,%lf,%lf)", &p.x, &p.y, &p.z);
  return p;
}

double DumpNumber(const std::string& line, const std::string& key) {
  // atof gives 0 for a missing field, so an absent radius or angle reads as 0.
  return std::atof(Field(line, key).c_str());
}

ON_3dPoint JsonPoint(const Json& value) {
  // The reader's JSON holds every number as a double, including counts and indices, which are cast
  // to int where they are used.
  return ON_3dPoint(value[0].get<double>(), value[1].get<double>(), value[2].get<double>());
}

void ExpectNear(const ON_3dPoint& expected, const ON_3dPoint& actual, const std::string& what) {
  // Points must lie within a Euclidean distance of 1e-5 of each other.
  EXPECT_LT(expected.DistanceTo(actual), 1e-5)
      << what << ": expected (" << expected.x << "," << expected.y << "," << expected.z << ") got ("
      << actual.x << "," << actual.y << "," << actual.z << ")";
}

// name labels messages, for example "v2/line". json is the independent reader's dump, and run is
// the host import of the same .3dm file.
struct Fixture {
  std::string name;
  Json json;
  plugin_harness::HostRun run;
};

// Imports fixtures/<version>/<name>.3dm; false (with a skip message) when the data is absent.
bool LoadFixture(const std::string& version, const std::string& name, Fixture& f) {
  // BVK_TESTDATA_DIR is the shared data root, with one subfolder for each archive version.
  const std::string base = std::string(BVK_TESTDATA_DIR) + "/fixtures/" + version + "/" + name;
  f.name = version + "/" + name;
  // The JSON is read first. Only when it is present is the .3dm imported, so a missing JSON never
  // starts a run.
  if (!ReadJsonFile(base + ".json", f.json)) return false;
  f.run = plugin_harness::Import(base + ".3dm");
  return true;
}

// Entity i comes from object i: its layer and its colour are the object's.
void ExpectLayersAndColours(const Fixture& f, const std::vector<std::string>& entities) {
  const Json& objects = f.json.at("objects");
  ASSERT_EQ(objects.size(), entities.size()) << f.name << "\n" << f.run.dump;
  for (size_t i = 0; i < entities.size(); i++) {
    const Json& object = objects[i];
    const Json& layer =
        f.json.at("layers")[static_cast<size_t>(object.at("layerIndex").get<double>())];
    EXPECT_EQ("\"" + layer.at("name").get<std::string>() + "\"", Field(entities[i], "layer"))
        << f.name << " " << i;
    std::string colour = "bylayer";
    // Only the ColorFromObject source gives an explicit rgb value. Every other source is expected
    // to arrive as bylayer.
    if (object.at("colorSource").get<std::string>() == "ColorFromObject") {
      const Json& c = object.at("color");
      colour = "rgb:" + std::to_string(static_cast<int>(c[0].get<double>())) + "," +
               std::to_string(static_cast<int>(c[1].get<double>())) + "," +
               std::to_string(static_cast<int>(c[2].get<double>()));
    }
    EXPECT_EQ(colour, Field(entities[i], "color")) << f.name << " " << i;
  }
}

class FixtureImport : public testing::TestWithParam<const char*> {
protected:
  // Returns false only when the data is absent. A failed run is reported, but the function still
  // returns true, so the geometry checks also run and show what arrived.
  bool Load(const std::string& name, Fixture& f) {
    if (!LoadFixture(GetParam(), name, f)) return false;
    EXPECT_TRUE(f.run.Ok()) << f.name << "\n" << f.run.Why();
    return true;
  }
};

// Declares the Fixture in the calling test. When the data is missing, GTEST_SKIP marks the test
// skipped and returns from its body.
#define LOAD_OR_SKIP(name, f)                                                                      \
  Fixture f;                                                                                       \
  if (!Load(name, f)) GTEST_SKIP() << "no fixture " << name << " under " << BVK_TESTDATA_DIR

TEST_P(FixtureImport, LinesRunBetweenTheCurvesEnds) {
  LOAD_OR_SKIP("line", f);
  std::vector<std::string> lines = ModelSpace(f.run.dump, "AcDbLine");
  ExpectLayersAndColours(f, lines);
  for (size_t i = 0; i < lines.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    ExpectNear(JsonPoint(g.at("start")), DumpPoint(lines[i], "start"), f.name + " start");
    ExpectNear(JsonPoint(g.at("end")), DumpPoint(lines[i], "end"), f.name + " end");
  }
}

// An arc in the world xy plane: its ends from centre, radius and angles.
ON_3dPoint ArcPoint(const std::string& line, const char* angleKey) {
  // Valid only for an arc whose normal is +Z and whose angles are in radians. For example, centre
  // (1,2,0), r = 2 and a = π/2 give (1,4,0).
  const ON_3dPoint c = DumpPoint(line, "center");
  const double r = DumpNumber(line, "radius"), a = DumpNumber(line, angleKey);
  return ON_3dPoint(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z);
}

TEST_P(FixtureImport, ArcsKeepCentreRadiusAndEnds) {
  LOAD_OR_SKIP("arc", f);
  std::vector<std::string> arcs = ModelSpace(f.run.dump, "AcDbArc");
  ExpectLayersAndColours(f, arcs);
  for (size_t i = 0; i < arcs.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    // The normal is checked first because ArcPoint assumes +Z. A mismatch ends the test before any
    // end point is compared.
    ASSERT_EQ(plugin_harness::Point(0, 0, 1), Field(arcs[i], "normal")) << arcs[i];
    ExpectNear(JsonPoint(g.at("start")), ArcPoint(arcs[i], "startAngle"), f.name + " start");
    ExpectNear(JsonPoint(g.at("end")), ArcPoint(arcs[i], "endAngle"), f.name + " end");
    // Centre and radius are compared only when the reader's dump includes them.
    if (g.contains("center")) {
      ExpectNear(JsonPoint(g.at("center")), DumpPoint(arcs[i], "center"), f.name + " centre");
      EXPECT_NEAR(g.at("radius").get<double>(), DumpNumber(arcs[i], "radius"), 1e-6) << f.name;
    }
  }
}

TEST_P(FixtureImport, CirclesKeepCentreAndRadius) {
  LOAD_OR_SKIP("circle", f);
  std::vector<std::string> circles = ModelSpace(f.run.dump, "AcDbCircle");
  ExpectLayersAndColours(f, circles);
  for (size_t i = 0; i < circles.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    const ON_3dPoint centre = DumpPoint(circles[i], "center");
    // The JSON gives a start point on the circle, so its distance from the imported centre must
    // equal the imported radius.
    EXPECT_NEAR(JsonPoint(g.at("start")).DistanceTo(centre), DumpNumber(circles[i], "radius"), 1e-5)
        << f.name;
    if (g.contains("center")) ExpectNear(JsonPoint(g.at("center")), centre, f.name + " centre");
  }
}

TEST_P(FixtureImport, SplinesKeepDegreeControlPointsAndKnots) {
  LOAD_OR_SKIP("nurbscurve", f);
  std::vector<std::string> splines = ModelSpace(f.run.dump, "AcDbSpline");
  ExpectLayersAndColours(f, splines);
  for (size_t i = 0; i < splines.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    EXPECT_EQ(std::to_string(static_cast<int>(g.at("degree").get<double>())),
              Field(splines[i], "degree"))
        << f.name;
    for (size_t k = 0; k < g.at("cvs").size(); k++)
      ExpectNear(JsonPoint(g.at("cvs")[k]), DumpPoint(splines[i], "cv" + std::to_string(k)),
                 f.name + " cv");
    // An empty field one past the last control point shows that no extra control points were
    // written.
    EXPECT_EQ("", Field(splines[i], "cv" + std::to_string(g.at("cvs").size()))) << f.name;
    const Json& knots = g.at("knots");
    // The reader lists two knots fewer than the spline, as openNURBS omits the outer knots. The
    // first and last knots are therefore repeated once, so [0,0,1,1] becomes
    // "0.000000,0.000000,0.000000,1.000000,1.000000,1.000000".
    std::vector<double> expected;
    expected.push_back(knots[0].get<double>());
    for (size_t k = 0; k < knots.size(); k++)
      expected.push_back(knots[k].get<double>());
    expected.push_back(knots[knots.size() - 1].get<double>());
    std::string text;
    for (double k : expected) {
      char buffer[64];
      // The values are joined with commas in %.6f form, with no leading comma before the first.
      std::snprintf(buffer, sizeof buffer, "%s%.6f", text.empty() ? "" : ",", k);
      text += buffer;
    }
    EXPECT_EQ(text, Field(splines[i], "knots")) << f.name;
  }
}

TEST_P(FixtureImport, PolylinesKeepTheirVertices) {
  LOAD_OR_SKIP("polyline", f);
  std::vector<std::string> polylines = ModelSpace(f.run.dump, "AcDb3dPolyline");
  ExpectLayersAndColours(f, polylines);
  for (size_t i = 0; i < polylines.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    // Vertices come from "points" when the reader wrote them, otherwise from "cvs".
    const Json& points = g.contains("points") ? g.at("points") : g.at("cvs");
    for (size_t k = 0; k < points.size(); k++)
      ExpectNear(JsonPoint(points[k]), DumpPoint(polylines[i], "v" + std::to_string(k)),
                 f.name + " vertex");
    EXPECT_EQ("", Field(polylines[i], "v" + std::to_string(points.size()))) << f.name;
  }
}

TEST_P(FixtureImport, PointsAndPointCloudsKeepTheirLocations) {
  LOAD_OR_SKIP("point", f);
  std::vector<std::string> points = ModelSpace(f.run.dump, "AcDbPoint");
  ExpectLayersAndColours(f, points);
  for (size_t i = 0; i < points.size(); i++)
    ExpectNear(JsonPoint(f.json.at("objects")[i].at("geometry").at("location")),
               DumpPoint(points[i], "position"), f.name);

  Fixture cloud;
  // A missing point-cloud fixture simply ends the test, without a skip, because the single points
  // above were already checked.
  if (!Load("pointcloud", cloud)) return;
  std::vector<std::string> cloudPoints = ModelSpace(cloud.run.dump, "AcDbPoint");
  // Version 2 knows no point cloud: its writer stores the cloud's points one by one.
  std::vector<ON_3dPoint> expected;
  const Json& objects = cloud.json.at("objects");
  for (size_t i = 0; i < objects.size(); i++) {
    const Json& g = objects[i].at("geometry");
    if (g.contains("location")) expected.push_back(JsonPoint(g.at("location")));
    for (const Json& point : g.value("points", Json::array()))
      expected.push_back(JsonPoint(point));
  }
  ASSERT_EQ(expected.size(), cloudPoints.size()) << cloud.run.dump;
  // An empty list would make the loop below check nothing, so at least one point is required.
  ASSERT_FALSE(expected.empty());
  for (size_t i = 0; i < cloudPoints.size(); i++)
    ExpectNear(expected[i], DumpPoint(cloudPoints[i], "position"), cloud.name);
}

TEST_P(FixtureImport, MeshesBecomePolyfaceMeshesWithTheirFaceRecords) {
  LOAD_OR_SKIP("mesh", f);
  std::vector<std::string> meshes = ModelSpace(f.run.dump, "AcDbPolyFaceMesh");
  ExpectLayersAndColours(f, meshes);
  for (size_t i = 0; i < meshes.size(); i++) {
    const Json& g = f.json.at("objects")[i].at("geometry");
    const int vertices = static_cast<int>(g.at("vertexCount").get<double>()),
              faces = static_cast<int>(g.at("faceCount").get<double>());
    EXPECT_EQ(std::to_string(vertices), Field(meshes[i], "vertices")) << f.name;
    int quads = 0;
    // Faces are read from f1 to fN, each as four 1-based vertex numbers. The first three must lie
    // between 1 and the vertex count. A fourth of 0 marks a triangle, so "1,2,3,0" is a triangle
    // and "1,2,3,4" a quad.
    for (int k = 1; k <= faces; k++) {
      int n[4] = {0, 0, 0, 0};
      ASSERT_EQ(4, std::sscanf(Field(meshes[i], "f" + std::to_string(k)).c_str(), "%d,%d,%d,%d",
                               &n[0], &n[1], &n[2], &n[3]))
          << meshes[i];
      for (int j = 0; j < 3; j++)
        EXPECT_TRUE(n[j] >= 1 && n[j] <= vertices) << meshes[i];
      EXPECT_TRUE(n[3] >= 0 && n[3] <= vertices) << meshes[i];
      if (n[3] != 0) quads++;
    }
    // No field may exist past the last face, and the number of quads must equal the reader's
    // quadCount.
    EXPECT_EQ("", Field(meshes[i], "f" + std::to_string(faces + 1))) << f.name;
    EXPECT_EQ(static_cast<int>(g.at("quadCount").get<double>()), quads) << f.name;
  }
}

TEST_P(FixtureImport, BrepBoxArrivesAsTwelveLines) {
  LOAD_OR_SKIP("brep_box", f);
  // The box's twelve edges become lines. The second check rules out any other entity, so no layer
  // and colour pairing is done here, since one object yields twelve entities.
  EXPECT_EQ(12u, ModelSpace(f.run.dump, "AcDbLine").size()) << f.run.dump;
  EXPECT_EQ(12u, ModelSpace(f.run.dump).size());
}

TEST_P(FixtureImport, EveryLayerArrivesWithItsColourAndState) {
  LOAD_OR_SKIP("layers", f);
  ExpectLayersAndColours(f, ModelSpace(f.run.dump));
  const Json& layers = f.json.at("layers");
  for (size_t i = 0; i < layers.size(); i++) {
    const Json& layer = layers[i];
    const std::string line =
        plugin_harness::LayerLine(f.run.dump, layer.at("name").get<std::string>());
    ASSERT_FALSE(line.empty()) << layer.at("name").get<std::string>();
    int rgb[3] = {static_cast<int>(layer.at("color")[0].get<double>()),
                  static_cast<int>(layer.at("color")[1].get<double>()),
                  static_cast<int>(layer.at("color")[2].get<double>())};
    // As in the layer pass, pure black is expected to arrive as white.
    if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) rgb[0] = rgb[1] = rgb[2] = 255;
    EXPECT_EQ("rgb:" + std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," +
                  std::to_string(rgb[2]),
              Field(line, "color"))
        << line;
    EXPECT_EQ(layer.at("locked").get<bool>() ? "true" : "false", Field(line, "locked")) << line;
    // A layer that is visible in the file must arrive with off=false, and a hidden one with
    // off=true. No layer is ever frozen.
    EXPECT_EQ(layer.at("visible").get<bool>() ? "false" : "true", Field(line, "off")) << line;
    EXPECT_EQ("false", Field(line, "frozen")) << line;
  }
}

// Every fixture test runs once for each archive version folder, "v2" and "v3".
INSTANTIATE_TEST_SUITE_P(Versions, FixtureImport, testing::Values("v2", "v3"));

} // namespace
