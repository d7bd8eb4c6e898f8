// GetObjectClassName: the 24 named classes in their order, classes derived from a named one,
// unnamed classes; and the names of every object of the shared version-2 and version-3 files
// against the class the independent reader found stored in the archive.
#include "BVK3DM.h"
#include "bvkio_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

using namespace bvkio_test;

namespace {

// Narrow casts each character to char, which keeps ASCII class names intact but truncates wider
// characters.
std::string Narrow(const CString& text) {
  std::string out;
  for (int i = 0; i < text.GetLength(); i++)
    out += static_cast<char>(text[i]);
  return out;
}

} // namespace

// Each object is built fresh and owned by a unique_ptr. The obsolete circle curve answers
// ON_ArcCurve, its named base class. The surfaces, the curve on surface, the layer and the
// attributes belong to no named class and answer an empty name.
TEST(GetObjectClassName, AnswersTheFirstNamedClassOfWhichTheObjectIsAKind) {
  struct Case {
    const char* expected;
    std::function<ON_Object*()> make;
  };
  const Case cases[] = {
      {"ON_AnnotationTextDot", [] { return new ON_AnnotationTextDot(); }},
      {"ON_Point", [] { return new ON_Point(1, 2, 3); }},
      {"ON_PointCloud", [] { return new ON_PointCloud(); }},
      {"ON_LineCurve", [] { return new ON_LineCurve(); }},
      {"ON_PolylineCurve", [] { return new ON_PolylineCurve(); }},
      {"ON_ArcCurve", [] { return new ON_ArcCurve(); }},
      {"ON_ArcCurve", [] { return new ON__OBSOLETE__CircleCurve(); }},
      {"ON_NurbsCurve", [] { return new ON_NurbsCurve(); }},
      {"ON_PolyCurve", [] { return new ON_PolyCurve(); }},
      {"ON_Brep", [] { return new ON_Brep(); }},
      {"ON_Mesh", [] { return new ON_Mesh(); }},
      {"ON_TextEntity", [] { return new ON_TextEntity(); }},
      {"ON_Leader", [] { return new ON_Leader(); }},
      {"ON_RadialDimension", [] { return new ON_RadialDimension(); }},
      {"ON_LinearDimension", [] { return new ON_LinearDimension(); }},
      {"ON_AngularDimension", [] { return new ON_AngularDimension(); }},
      {"ON_TextEntity2", [] { return new ON_TextEntity2(); }},
      {"ON_Leader2", [] { return new ON_Leader2(); }},
      {"ON_RadialDimension2", [] { return new ON_RadialDimension2(); }},
      {"ON_LinearDimension2", [] { return new ON_LinearDimension2(); }},
      {"ON_AngularDimension2", [] { return new ON_AngularDimension2(); }},
      {"ON_TextDot", [] { return new ON_TextDot(); }},
      {"ON_AnnotationArrow", [] { return new ON_AnnotationArrow(); }},
      {"ON_InstanceDefinition", [] { return new ON_InstanceDefinition(); }},
      {"ON_InstanceRef", [] { return new ON_InstanceRef(); }},
      {"", [] { return new ON_NurbsSurface(); }},
      {"", [] { return new ON_PlaneSurface(); }},
      {"", [] { return new ON_RevSurface(); }},
      {"", [] { return new ON_SumSurface(); }},
      {"", [] { return new ON_CurveOnSurface(); }},
      {"", [] { return new ON_Layer(); }},
      {"", [] { return new ON_3dmObjectAttributes(); }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ON_Object> object(c.make());
    // The object's own class name is recorded only for the failure message.
    const char* made = object->ClassId()->ClassName();
    EXPECT_EQ(Narrow(BVK3DM::GetObjectClassName(object.get())), c.expected)
        << "object of class " << made;
  }
  // A null object answers an empty name.
  EXPECT_TRUE(BVK3DM::GetObjectClassName(nullptr).IsEmpty());
}

namespace {

// The class names of the object records the independent reader lists for the archive, in
// table order ("archive" / "objectRecords": [type, class, class uuid, object uuid]).
bool ParseString(const std::string& text, size_t& at, std::string& out) {
  // ParseString needs a quote at the position given. A backslash keeps the next character as it
  // is, with no escape decoding. On success the position ends just past the closing quote; an
  // unterminated string answers false.
  if (at >= text.size() || text[at] != '"') return false;
  out.clear();
  for (at++; at < text.size(); at++) {
    if (text[at] == '\\' && at + 1 < text.size())
      out += text[++at];
    else if (text[at] == '"')
      return ++at, true;
    else
      out += text[at];
  }
  return false;
}

void SkipSpace(const std::string& text, size_t& at) {
  while (at < text.size() && isspace(static_cast<unsigned char>(text[at])))
    at++;
}

// The scan finds the "objectRecords" key and then the first '[' after it. Each inner array must
// hold only strings, and its second field is taken as the class. A missing key answers true with
// an empty list, so that file is expected to hold no objects.
bool ArchiveRecordClasses(const std::string& json, std::vector<std::string>& classes) {
  classes.clear();
  size_t at = json.find("\"objectRecords\"");
  if (at == std::string::npos) return true; // no object table
  at = json.find('[', at);
  if (at == std::string::npos) return false;
  at++;
  for (;;) {
    SkipSpace(json, at);
    if (at >= json.size()) return false;
    // Commas between records are skipped wherever they occur. The scan does not check that records
    // and commas alternate.
    if (json[at] == ']') return true;
    if (json[at] == ',') {
      at++;
      continue;
    }
    if (json[at] != '[') return false;
    at++;
    std::vector<std::string> fields;
    for (;;) {
      SkipSpace(json, at);
      if (at < json.size() && json[at] == ']') {
        at++;
        break;
      }
      if (at < json.size() && json[at] == ',') {
        at++;
        continue;
      }
      std::string field;
      // A field that is not a string, such as a number or null, fails the whole parse.
      if (!ParseString(json, at, field)) return false;
      fields.push_back(field);
    }
    // A record needs at least its type and its class.
    if (fields.size() < 2) return false;
    classes.push_back(fields[1]);
  }
}

// What the library answers for an object stored as `archiveClass` ("stored->read as" for the
// classes an openNURBS 3 reader maps to its own).
std::string ExpectedName(std::string archiveClass) {
  // For a mapped class, only the part after the arrow counts. "stored->read as" becomes "read as".
  const size_t arrow = archiveClass.find("->");
  if (arrow != std::string::npos) archiveClass = archiveClass.substr(arrow + 2);
  if (archiveClass == "ON__OBSOLETE__CircleCurve") return "ON_ArcCurve";
  static const std::set<std::string> named = {"ON_AnnotationTextDot",
                                              "ON_Point",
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
                                              "ON_AnnotationArrow",
                                              "ON_InstanceDefinition",
                                              "ON_InstanceRef"};
  // A class outside the named set answers an empty name, just as GetObjectClassName does for
  // unnamed classes.
  return named.count(archiveClass) ? archiveClass : std::string();
}

} // namespace

TEST(GetObjectClassName, AgreesWithTheIndependentReaderOnEverySharedFile) {
  const std::vector<std::string> files = SharedV2V3Files();
  // Without the shared sample files, the test is skipped rather than failed.
  if (files.empty()) GTEST_SKIP() << "shared 3DM data absent";
  int objects = 0;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::string json;
    // The JSON file for each archive has the same name, with ".json" replacing the last four
    // characters.
    ASSERT_TRUE(ReadText(path.substr(0, path.size() - 4) + ".json", json));
    std::vector<std::string> classes;
    ASSERT_TRUE(ArchiveRecordClasses(json, classes));

    ON_3dmProperties properties;
    int count = -1;
    CString error;
    // A file that does not read is recorded as a failure, and the remaining files are still
    // checked.
    if (!BVK3DM::ReadStart(CString(Widen(path).c_str()), properties, count, error)) {
      ADD_FAILURE() << "not read: " << Narrow(error);
      continue;
    }
    EXPECT_EQ(count, static_cast<int>(classes.size()));
    // The loop is bounded by both counts, so a count mismatch reported above cannot index past
    // either list.
    for (int i = 0; i < count && i < static_cast<int>(classes.size()); i++) {
      EXPECT_EQ(Narrow(BVK3DM::ReadGetObjectClassName(i)), ExpectedName(classes[i]))
          << "object " << i << " stored as " << classes[i];
      // The class name is checked both by index and through the object pointer, and the two must
      // agree.
      EXPECT_EQ(Narrow(BVK3DM::GetObjectClassName(BVK3DM::ReadGetObject(i))),
                ExpectedName(classes[i]));
      objects++;
    }
  }
  EXPECT_GT(objects, 1000) << "the samples hold well over a thousand objects";
}
