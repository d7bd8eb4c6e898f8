// Every version 1, 2 and 3 sample of the shared test data imports through the host without a
// contract breach, and the summary counts as imported exactly the objects of the classes the
// import has importers for (as the independent reader's dump beside each sample names them).
// The bundled demo model imports whole.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "plugin_harness.h"
#include "testdata_config.h"

namespace {

std::vector<std::string> Samples() {
  std::vector<std::string> files;
  for (const char* folder : {"/samples/V1", "/samples/V2", "/samples/V3"}) {
    const std::string dir = std::string(BVK_TESTDATA_DIR) + folder;
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3dm") == 0)
        files.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

// The JSON object that starts at `at` ('{'), up to its matching brace, strings respected.
std::string ObjectText(const std::string& json, size_t& at) {
  const size_t begin = at;
  int depth = 0;
  bool inString = false;
  for (; at < json.size(); ++at) {
    const char c = json[at];
    if (inString) {
      if (c == '\\')
        ++at;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{')
      ++depth;
    else if (c == '}' && --depth == 0)
      return json.substr(begin, ++at - begin);
  }
  return std::string();
}

// The first string value of the key in the text ("" when absent or not a string).
std::string StringValue(const std::string& text, const std::string& key) {
  size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return std::string();
  at = text.find_first_not_of(" \t\r\n", at + key.size() + 3);
  if (at == std::string::npos || text[at] != '"') return std::string();
  return text.substr(at + 1, text.find('"', at + 1) - at - 1);
}

// The first number value of the key in the text (0 when absent).
long NumberValue(const std::string& text, const std::string& key) {
  const size_t at = text.find("\"" + key + "\":");
  if (at == std::string::npos) return 0;
  return std::strtol(text.c_str() + at + key.size() + 3, nullptr, 10);
}

struct Expected {
  int imported = 0;
  int ignored = 0;
};

// The top-level keys of each object come before its geometry, so the first match is its own.
bool ExpectedCounts(const std::string& json, Expected& expected) {
  // Every class the import has an importer for; surfaces, definitions and the rest are ignored.
  static const std::set<std::string> kImportedClasses = {"ON_Point",
                                                         "ON_PointCloud",
                                                         "ON_LineCurve",
                                                         "ON_PolylineCurve",
                                                         "ON_ArcCurve",
                                                         "ON_NurbsCurve",
                                                         "ON_PolyCurve",
                                                         "ON_Brep",
                                                         "ON_Mesh",
                                                         "ON_TextEntity",
                                                         "ON_Leader",
                                                         "ON_RadialDimension",
                                                         "ON_LinearDimension",
                                                         "ON_AngularDimension",
                                                         "ON_TextEntity2",
                                                         "ON_Leader2",
                                                         "ON_RadialDimension2",
                                                         "ON_LinearDimension2",
                                                         "ON_AngularDimension2",
                                                         "ON_TextDot",
                                                         "ON_AnnotationTextDot",
                                                         "ON_AnnotationArrow",
                                                         "ON_InstanceRef"};
  size_t at = json.find("\"objects\":");
  if (at == std::string::npos) return false;
  at = json.find('[', at);
  while (at != std::string::npos) {
    at = json.find_first_not_of(" \t\r\n,", at + 1);
    if (at == std::string::npos) return false;
    if (json[at] == ']') return true;
    if (json[at] != '{') return false;
    const std::string object = ObjectText(json, at);
    if (object.empty()) return false;
    --at;
    if (object.find("\"isInstanceDefinitionObject\": true") != std::string::npos) continue;
    // Lights come from the light table, not from the object table.
    if (StringValue(object, "objectType") == "Light") continue;
    std::string name = StringValue(object, "archiveClass");
    const size_t arrow = name.find("->");
    if (arrow != std::string::npos) name = name.substr(arrow + 2);
    // Objects the reader could not name by record keep its own class name.
    if (name.empty()) name = "ON_" + StringValue(object, "class");
    // A polyface mesh numbers its vertices and counts its faces in 16 bits: a larger mesh
    // is ignored whole.
    const bool tooLarge = name == "ON_Mesh" && (NumberValue(object, "vertexCount") > 32767 ||
                                                NumberValue(object, "faceCount") > 32767);
    if (kImportedClasses.count(name) && !tooLarge) {
      expected.imported++;
    } else {
      expected.ignored++;
    }
  }
  return false;
}

TEST(ImportSamples, EverySampleOfVersions1To3ImportsWithoutABreach) {
  const std::vector<std::string> samples = Samples();
  if (samples.empty()) GTEST_SKIP() << "no shared samples under " << BVK_TESTDATA_DIR;
  for (const std::string& sample : samples) {
    std::string json;
    ASSERT_TRUE(ReadText(sample.substr(0, sample.size() - 4) + ".json", json)) << sample;
    Expected expected;
    ASSERT_TRUE(ExpectedCounts(json, expected)) << sample;
    plugin_harness::HostRun run = plugin_harness::Import(sample);
    EXPECT_TRUE(run.Ok()) << sample << "\n" << run.Why();
    std::string summary =
        "Successfully imported " + std::to_string(expected.imported) + " object(s)";
    if (expected.ignored > 0)
      summary += ". " + std::to_string(expected.ignored) + " object(s) were ignored";
    EXPECT_NE(std::string::npos, run.transcript.find(summary + "\n")) << sample << "\n"
                                                                      << run.transcript;
  }
}

TEST(ImportSamples, BundledDemoModelImportsWhole) {
  plugin_harness::HostRun run = plugin_harness::Import(DEMO_MODEL_PATH);
  ASSERT_TRUE(run.Ok()) << run.Why();
  EXPECT_NE(std::string::npos, run.transcript.find("Successfully imported 12 object(s)\n"))
      << run.transcript;
  EXPECT_EQ(12u, plugin_harness::ModelSpace(run.dump, "AcDbLine").size() - 2)
      << "two lines and the box's twelve";
  EXPECT_FALSE(plugin_harness::LayerLine(run.dump, "Hidden").empty());
}

} // namespace
