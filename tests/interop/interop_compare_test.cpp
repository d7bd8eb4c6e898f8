// The comparisons of the interop tests catch what they are meant to catch: a dump or a model
// compared with itself gives no finding, each kind of change gives its own, and a dump that is
// not strictly JSON is refused. Needs only the shared fixture fixtures/v3/all (no node).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "interop_expect.h"
#include "test_json.h"
#include "opennurbs.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

// The JSON dump the other tests read sits beside this archive with the same stem and the extension
// ".json"; each test skips when its file is absent.
const fs::path kFixture = fs::path(BVK_TESTDATA_DIR) / "fixtures" / "v3" / "all.3dm";

// Binary mode hands the bytes over untranslated, so ParseJson judges exactly what is on disk.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A substring match is enough because Findings prefixes each line: a "layer colour" change yields
// a line like "layer colour: layer 1 colour: got 7,…", which contains "layer 1 colour".
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// at() throws rather than growing the array, so a fixture with too few objects fails loudly
// instead of changing nothing.
Json& Object(Json& dump, size_t i) {
  return dump.at("objects").at(i);
}

// name becomes the Findings prefix and the failure label; finding is the text one of the resulting
// lines must contain.
struct DumpChange {
  const char* name;
  std::function<void(Json&)> change;
  const char* finding;
};

// A dump that is not strictly JSON is refused whole rather than read in part or by guessing.
TEST(InteropCompare, DumpsAreReadStrictly) {
  // Each text breaks strict JSON in exactly one way, such as a trailing comma, trailing text or a
  // number outside double range, so each refusal points to one rule.
  for (const char* text : {"\"\\u12zz\"", "0x10", "nan", "1e999", "\"\\q\"", "[1,]", "{\"a\": 1} x",
                           "\"\\ud800\"", "\"\xc0\xaf\""}) {
    // Starting from an array shows that a refused parse resets the output to null instead of
    // leaving the old value.
    Json value = Json::array();
    EXPECT_FALSE(ParseJson(text, value)) << text;
    EXPECT_TRUE(value.is_null()) << text;
  }
  Json value;
  ASSERT_TRUE(ParseJson("{\"a\": [1, -2.5e3, \"\\u00e9\\ud83d\\ude00\", null, true]}", value));
  EXPECT_EQ(value.at("a").at(1).get<double>(), -2500.0);
  EXPECT_EQ(value.at("a").at(2).get<std::string>(), "\xc3\xa9\xf0\x9f\x98\x80");
  // The tolerance 1e-9 accepts 1 against 1.0000000001 and -2.5e3 against -2500, but not 1 against
  // 1.001.
  EXPECT_TRUE(
      SameJson(value, Json::parse(R"({"a": [1.0000000001, -2500, "é😀", null, true]})"), 1e-9));
  EXPECT_FALSE(SameJson(value, Json::parse(R"({"a": [1.001, -2500, "é😀", null, true]})"), 1e-9));
}

TEST(InteropCompare, DumpChangesAreEachFound) {
  Json original;
  fs::path json = kFixture;
  json.replace_extension(".json");
  if (!fs::exists(json)) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  ASSERT_TRUE(ParseJson(ReadText(json), original));

  // Comparing the dump with itself passes only if it says readOk true and reports archive version
  // 3, since ComparePeerDumps checks both against the version given.
  interop::Findings same("same");
  interop::ComparePeerDumps(same, original, original, 3);
  EXPECT_TRUE(same.Lines().empty()) << Joined(same.Lines());

  const DumpChange changes[] = {
      {"archive version", [](Json& d) { d.at("archiveVersion") = 2; }, "archive version"},
      {"start section", [](Json& d) { d.at("start").at("versionField") = "2"; },
       "start section version field"},
      {"layer colour", [](Json& d) { d.at("layers").at(1).at("color").at(0) = 7; },
       "layer 1 colour"},
      {"layer lock", [](Json& d) { d.at("layers").at(0).at("locked") = true; }, "layer 0 locked"},
      {"object id", [](Json& d) { Object(d, 0).at("id") = "x"; }, "object 0 id"},
      {"object class", [](Json& d) { Object(d, 2).at("class") = "NurbsCurve"; }, "object 2 class"},
      {"colour source", [](Json& d) { Object(d, 3).at("colorSource") = "ColorFromParent"; },
       "object 3 colour source"},
      {"geometry key",
       [](Json& d) {
         // A shift of 1e-3 is far above the 1e-9 tolerance used for objects without a version 2
         // key list.
         Json& x = Object(d, 0).at("geometry").at("location").at(0);
         x = x.get<double>() + 1e-3;
       },
       "object 0 (ON_Point) geometry location"},
      {"lost object", [](Json& d) { d.at("objects").erase(d.at("objects").size() - 1); },
       "object count"},
  };
  for (const DumpChange& c : changes) {
    // Each change works on a fresh copy, so every finding comes from that change alone.
    Json written = original;
    c.change(written);
    interop::Findings found(c.name);
    interop::ComparePeerDumps(found, original, written, 3);
    EXPECT_TRUE(Mentions(found.Lines(), c.finding)) << c.name << ":\n" << Joined(found.Lines());
  }
}

// The model is written and read back through an in-memory buffer at the given archive version; no
// file is written.
bool WriteAndRead(ONX_Model& model, int version, ONX_Model& back) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  if (!model.Write(out, version)) return false;
  ON_BinaryArchiveBuffer in(ON::read3dm, out.Buffer(), out.SizeOfBuffer());
  return back.Read(in);
}

// Returns -1 when the class name is unknown or no object is of that kind; IsKindOf also accepts
// derived classes.
int FirstOfClass(const ONX_Model& model, const char* class_name) {
  const ON_ClassId* id = ON_ClassId::ClassId(class_name);
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Object* o = model.m_object_table[i].m_object;
    if (o && id && o->IsKindOf(id)) return i;
  }
  return -1;
}

TEST(InteropCompare, ModelReadBackIsEqualAndChangesAreFound) {
  if (!fs::exists(kFixture)) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  ONX_Model model;
  ASSERT_TRUE(model.Read(kFixture.string().c_str()));
  // Version 2 must also give no findings, because CompareModels expects its class changes and
  // point-cloud expansion.
  for (int version : {3, 2}) {
    ONX_Model back;
    ASSERT_TRUE(WriteAndRead(model, version, back)) << version;
    interop::Findings same("v" + std::to_string(version));
    interop::CompareModels(same, model, back, version);
    EXPECT_TRUE(same.Lines().empty()) << Joined(same.Lines());
  }

  ONX_Model back;
  ASSERT_TRUE(WriteAndRead(model, 3, back));
  const int mesh = FirstOfClass(back, "ON_Mesh");
  ASSERT_GE(mesh, 0);
  back.m_object_table[mesh].m_attributes.m_layer_index += 1;
  // The table holds a const object; the moved vertex shows up only in the byte comparison of the
  // class record written again.
  const_cast<ON_Mesh*>(ON_Mesh::Cast(back.m_object_table[mesh].m_object))->m_V[0].x += 1.0f;
  back.m_layer_table[0].SetColor(ON_Color(1, 2, 3));
  interop::Findings changed("changed");
  interop::CompareModels(changed, model, back, 3);
  const std::string what = "toolkit object " + std::to_string(mesh);
  EXPECT_TRUE(Mentions(changed.Lines(), what + " layer index")) << Joined(changed.Lines());
  EXPECT_TRUE(Mentions(changed.Lines(), what + ": class record written again differs"))
      << Joined(changed.Lines());
  EXPECT_TRUE(Mentions(changed.Lines(), "layer 0 colour")) << Joined(changed.Lines());

  // Dropping the last object must be reported as a count mismatch, even though the remaining
  // objects still match.
  back.m_object_table.Remove(back.m_object_table.Count() - 1);
  interop::Findings fewer("fewer");
  interop::CompareModels(fewer, model, back, 3);
  EXPECT_TRUE(Mentions(fewer.Lines(), "toolkit object count")) << Joined(fewer.Lines());
}

} // namespace
