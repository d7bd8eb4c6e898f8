// The annotation and block fixtures of the shared test data (versions 2 and 3) import with no
// object ignored, and each entity's defining points and text agree with the independent
// reader's dump beside the fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "blocks_harness.h"
#include "test_json.h"
#include "testdata_config.h"

namespace {

using namespace blocks_test;

// For example, ("v3", "block", ".json") gives "<test data dir>/fixtures/v3/block.json".
std::string FixturePath(const std::string& version, const std::string& name,
                        const char* extension) {
  return std::string(BVK_TESTDATA_DIR) + "/fixtures/" + version + "/" + name + extension;
}

// Returns false if the file cannot be opened; otherwise returns whatever the parser reports for
// the whole file's text.
bool ReadJson(const std::string& path, Json& value) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  return ParseJson(all.str(), value);
}

// The dump shows six decimals.
const double kTolerance = 2e-6;

// The assertions stop only this helper when the field is not a point or the expected value is not
// three numbers; the caller keeps going.
void ExpectPoint(const Json& expected, const std::string& line, const std::string& key) {
  double xyz[3];
  ASSERT_TRUE(ParsePoint(Field(line, key), xyz)) << key << " in " << line;
  ASSERT_EQ(3u, expected.size()) << key;
  for (int i = 0; i < 3; i++)
    EXPECT_NEAR(expected[i].get<double>(), xyz[i], kTolerance)
        << key << "[" << i << "] in " << line;
}

// Euclidean distance between two three-element arrays; for example, (0,0,0) and (3,4,0) give 5.
double Distance(const Json& a, const Json& b) {
  double sum = 0;
  for (int i = 0; i < 3; i++)
    sum += (a[i].get<double>() - b[i].get<double>()) * (a[i].get<double>() - b[i].get<double>());
  return std::sqrt(sum);
}

// The text of a dump field without its quotes and without a leading font change.
std::string PlainText(const std::string& field) {
  // Drops the first and last character, which are the quotes. A field starting with an escaped \F
  // loses everything up to and including its first ';', so "\\Fx;Hi" becomes Hi. If there is no
  // ';', find gives npos, npos + 1 wraps to 0, and the text is kept whole.
  std::string text = field.size() >= 2 ? field.substr(1, field.size() - 2) : field;
  if (text.compare(0, 3, "\\\\F") == 0) text = text.substr(text.find(';') + 1);
  return text;
}

// The parameter is a fixture's base name; the test checks it in each version that has it.
struct Fixtures : testing::TestWithParam<std::string> {};

// The object-table entries that the import counts (members of definitions are not).
int CountedObjects(const Json& json) {
  // This is the count the summary line is expected to name.
  int count = 0;
  const Json& objects = json.at("objects");
  for (size_t i = 0; i < objects.size(); i++)
    if (!objects[i].at("isInstanceDefinitionObject").get<bool>()) count++;
  return count;
}

ImportRun ImportFixture(const std::string& version, const std::string& name, bool explode,
                        Json& json) {
  // A missing or unreadable JSON is reported but does not stop the import, so the caller still
  // gets a run.
  EXPECT_TRUE(ReadJson(FixturePath(version, name, ".json"), json)) << version << "/" << name;
  return Import(FixturePath(version, name, ".3dm"), explode);
}

TEST_P(Fixtures, AnnotationImportsWithTheIndependentReadersPointsAndText) {
  const std::string name = GetParam();
  for (const std::string version : {"v2", "v3"}) {
    SCOPED_TRACE(version + "/" + name);
    if (!std::ifstream(FixturePath(version, name, ".3dm")).good())
      GTEST_SKIP() << "no fixture " << version << "/" << name;
    Json json;
    const ImportRun run = ImportFixture(version, name, false, json);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    // The expected summary says nothing about ignored objects, so a run that ignores any object
    // fails this search.
    const std::string summary =
        "Successfully imported " + std::to_string(CountedObjects(json)) + " object(s)\n";
    EXPECT_NE(std::string::npos, run.transcript.find(summary)) << run.Why();

    // Each fixture's first object is the annotation under test.
    const Json& g = json.at("objects")[0].at("geometry");
    const Json points = g.value("points", Json::object()); // texts and dots have none
    if (name == "text") {
      const std::vector<std::string> texts = Entities(run.dump, "*Model_Space", "AcDbMText");
      ASSERT_EQ(1u, texts.size()) << run.Why();
      EXPECT_EQ(g.at("plainText").get<std::string>(), PlainText(Field(texts[0], "contents")));
      double xyz[3];
      ASSERT_TRUE(ParsePoint(Field(texts[0], "location"), xyz));
      // x and z must match, but y is compared below with a looser bound.
      EXPECT_NEAR(g.at("planeOrigin")[0].get<double>(), xyz[0], kTolerance);
      EXPECT_NEAR(g.at("planeOrigin")[2].get<double>(), xyz[2], kTolerance);
      // The independent reader gives the text frame after its own conversion of these old
      // records (top left corner or baseline), which moves it along y by up to a text height.
      const double height = std::stod(Field(texts[0], "height"));
      EXPECT_GT(height, 0.0);
      EXPECT_LE(std::fabs(g.at("planeOrigin")[1].get<double>() - xyz[1]), height + kTolerance)
          << texts[0];
    } else if (name == "leader") {
      const std::vector<std::string> leaders = Entities(run.dump, "*Model_Space", "AcDbLeader");
      ASSERT_EQ(1u, leaders.size()) << run.Why();
      // Vertex i must be in the dump field "v<i>", and the field one past the last must be empty,
      // so the leader has exactly as many vertices as the reader lists.
      for (size_t i = 0; i < points.size(); i++)
        ExpectPoint(points[i], leaders[0], "v" + std::to_string(i));
      EXPECT_EQ("", Field(leaders[0], "v" + std::to_string(points.size())));
    } else if (name == "dimlinear") {
      const std::vector<std::string> dims =
          Entities(run.dump, "*Model_Space", "AcDbRotatedDimension");
      ASSERT_EQ(1u, dims.size()) << run.Why();
      ExpectPoint(points.at("defpt1"), dims[0], "xLine1");
      ExpectPoint(points.at("defpt2"), dims[0], "xLine2");
      ExpectPoint(points.at("textpt"), dims[0], "dimLine");
    } else if (name == "dimradial") {
      const std::vector<std::string> dims =
          Entities(run.dump, "*Model_Space", "AcDbRadialDimension");
      ASSERT_EQ(1u, dims.size()) << run.Why();
      ExpectPoint(points.at("centerpt"), dims[0], "center");
      ExpectPoint(points.at("radiuspt"), dims[0], "chord");
      ExpectPoint(points.at("dimlinept"), dims[0], "textPosition");
      // The dump's leader length must equal the distance from the radius point to the knee point.
      EXPECT_NEAR(Distance(points.at("radiuspt"), points.at("kneept")),
                  std::stod(Field(dims[0], "leaderLength")), kTolerance);
      EXPECT_EQ("\"<>\"", Field(dims[0], "text"));
    } else if (name == "dimangular") {
      const std::vector<std::string> dims =
          Entities(run.dump, "*Model_Space", "AcDb3PointAngularDimension");
      ASSERT_EQ(1u, dims.size()) << run.Why();
      ExpectPoint(points.at("centerpt"), dims[0], "center");
      if (version == "v3") {
        ExpectPoint(points.at("defpt1"), dims[0], "xLine1");
        ExpectPoint(points.at("defpt2"), dims[0], "xLine2");
        ExpectPoint(points.at("dimlinept"), dims[0], "arcPoint");
      } else {
        // The version-2 record stores no points, only its radius and angle, and the independent
        // reader's own conversion of it is not the dimension; the same dimension's version-3
        // record has its arrow tips and text point where the rays and the arc point belong.
        Json v3;
        // The v3 JSON sits beside the v2 fixture of the same name and must exist for the v2 check
        // to run.
        ASSERT_TRUE(ReadJson(FixturePath("v3", name, ".json"), v3));
        const Json& full = v3.at("objects")[0].at("geometry").at("points");
        ExpectPoint(full.at("arrowpt1"), dims[0], "xLine1");
        ExpectPoint(full.at("arrowpt2"), dims[0], "xLine2");
        ExpectPoint(full.at("textpt"), dims[0], "arcPoint");
      }
    } else if (name == "textdot") {
      const std::vector<std::string> all = Entities(run.dump, "*Model_Space");
      ASSERT_EQ(2u, all.size()) << run.Why();
      // The dot gives two entities at the same point; only the second carries the text and the
      // colour checked below.
      ExpectPoint(g.at("point"), all[0], "position");
      ExpectPoint(g.at("point"), all[1], "position");
      EXPECT_EQ("\"" + g.at("text").get<std::string>() + "\"", Field(all[1], "text"));
      EXPECT_EQ("rgb:255,0,255", Field(all[1], "color"));
    }
  }
}

// Each of the six names is run as its own test, and each run covers both versions.
INSTANTIATE_TEST_SUITE_P(Annotation, Fixtures,
                         testing::Values("text", "leader", "dimlinear", "dimradial", "dimangular",
                                         "textdot"));

// The pointers point into json, which must outlive the vector. They keep table order, which the
// tests pair with the order of placed references.
std::vector<const Json*> References(const Json& json) {
  std::vector<const Json*> references;
  const Json& objects = json.at("objects");
  for (size_t i = 0; i < objects.size(); i++)
    if (objects[i].at("archiveClass").get<std::string>() == "ON_InstanceRef")
      references.push_back(&objects[i]);
  return references;
}

// The JSON holds the layer index as a double, which is turned into an index into "layers". The
// name is quoted, as the dump shows it.
std::string LayerName(const Json& json, const Json& object) {
  return "\"" +
         json.at("layers")[static_cast<size_t>(object.at("layerIndex").get<double>())]
             .at("name")
             .get<std::string>() +
         "\"";
}

// Prints the sixteen entries with six decimals, joined by commas inside brackets, in the same form
// as the dump's transform field, so the two can be compared as strings.
std::string Transform(const Json& xform) {
  std::string text = "[";
  for (size_t i = 0; i < 16; i++) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", xform[i].get<double>());
    text += (i ? "," : "") + std::string(buffer);
  }
  return text + "]";
}

TEST(BlockFixture, Version3DefinitionBecomesABlockAndItsReferencesPlaceIt) {
  Json json;
  if (!std::ifstream(FixturePath("v3", "block", ".3dm")).good()) GTEST_SKIP() << "no block fixture";
  const ImportRun run = ImportFixture("v3", "block", false, json);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 2 object(s)\n"))
      << run.Why();

  const Json& definition = json.at("instanceDefinitions")[0];
  const std::vector<std::string> members =
      Entities(run.dump, definition.at("name").get<std::string>());
  ASSERT_EQ(2u, members.size()) << run.Why();
  // The first two objects of this fixture are the definition's line and point, in the same order
  // as the block's members.
  const Json& line = json.at("objects")[0];
  const Json& point = json.at("objects")[1];
  ExpectPoint(line.at("geometry").at("from"), members[0], "start");
  ExpectPoint(line.at("geometry").at("to"), members[0], "end");
  EXPECT_EQ(LayerName(json, line), Field(members[0], "layer"));
  ExpectPoint(point.at("geometry").at("location"), members[1], "position");
  EXPECT_EQ("rgb:255,0,0", Field(members[1], "color"));

  const std::vector<const Json*> references = References(json);
  const std::vector<std::string> placed = Entities(run.dump, "*Model_Space", "AcDbBlockReference");
  ASSERT_EQ(references.size(), placed.size()) << run.Why();
  for (size_t i = 0; i < placed.size(); i++) {
    EXPECT_EQ("\"" + definition.at("name").get<std::string>() + "\"", Field(placed[i], "block"));
    EXPECT_EQ(Transform((*references[i]).at("geometry").at("xform")),
              Field(placed[i], "transform"));
    EXPECT_EQ(LayerName(json, *references[i]), Field(placed[i], "layer"));
  }
  // The first placed reference has no colour of its own, while the second is blue.
  EXPECT_EQ("bylayer", Field(placed[0], "color"));
  EXPECT_EQ("rgb:0,0,255", Field(placed[1], "color"));
}

TEST(BlockFixture, ExplodedReferencesOfBothVersions) {
  struct Case {
    const char* version;
    // With no definitions in v2, exploding has no members to place.
    size_t lines; // version 2 archives hold references but no definitions
  } cases[] = {{"v2", 0}, {"v3", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    if (!std::ifstream(FixturePath(c.version, "block", ".3dm")).good())
      GTEST_SKIP() << "no block fixture";
    Json json;
    const ImportRun run = ImportFixture(c.version, "block", true, json);
    EXPECT_TRUE(run.failures.empty()) << run.Why();
    EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 2 object(s)\n"))
        << run.Why();
    const std::vector<std::string> lines = Entities(run.dump, "*Model_Space", "AcDbLine");
    ASSERT_EQ(c.lines, lines.size()) << run.Why();
    const std::vector<const Json*> references = References(json);
    for (size_t i = 0; i < lines.size(); i++) {
      // The member line from (0,0,0) to (1,1,0) moved by the reference's transform.
      const Json& x = (*references[i]).at("geometry").at("xform");
      double start[3], end[3];
      ASSERT_TRUE(ParsePoint(Field(lines[i], "start"), start));
      ASSERT_TRUE(ParsePoint(Field(lines[i], "end"), end));
      for (int r = 0; r < 3; r++) {
        // The member's start (0,0,0) ends up at the translation column, entry 4r+3. Its end
        // (1,1,0) adds the first two entries of row r; for example, a pure move by (10,0,0) gives
        // an end x of 1 + 0 + 10 = 11.
        EXPECT_NEAR(x[static_cast<size_t>(4 * r + 3)].get<double>(), start[r], kTolerance);
        EXPECT_NEAR(x[static_cast<size_t>(4 * r)].get<double>() +
                        x[static_cast<size_t>(4 * r + 1)].get<double>() +
                        x[static_cast<size_t>(4 * r + 3)].get<double>(),
                    end[r], kTolerance);
      }
      EXPECT_EQ(LayerName(json, *references[i]), Field(lines[i], "layer"));
    }
    // Only v3 places lines, and the second one keeps the blue of its reference.
    if (lines.size() == 2) {
      EXPECT_EQ("rgb:0,0,255", Field(lines[1], "color"));
    }
  }
}

TEST(BlockFixture, Version2ReferencesWithoutDefinitionsAreIgnoredWhenBlocksAreKept) {
  if (!std::ifstream(FixturePath("v2", "block", ".3dm")).good()) GTEST_SKIP() << "no block fixture";
  Json json;
  const ImportRun run = ImportFixture("v2", "block", false, json);
  EXPECT_TRUE(run.failures.empty()) << run.Why();
  // Each of the two references fails with an empty block name because no definition is found. Both
  // are then counted as ignored.
  EXPECT_NE(std::string::npos,
            run.transcript.find(
                "Failure [Unable to locate block '']\nFailure [Unable to locate block '']\n"
                "Successfully imported 0 object(s). 2 object(s) were ignored\n"))
      << run.Why();
}

} // namespace
