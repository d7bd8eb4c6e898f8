// Reads the annotation, text-dot and block fixtures of versions 2 and 3 through ONX_Model and
// compares defining points, texts, instance references and definitions with the independent
// reader's dumps beside them. Every difference of every file is reported.
#include "test_json.h"
#include "opennurbs.h"
#include "testdata_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The text is copied into the returned std::string before the local 40-character buffer goes out
// of scope.
std::string UuidText(const ON_UUID& id) {
  char s[40];
  return ON_UuidToString(id, s);
}

// Collects differences so that one run shows all of them.
class Report {
public:
  explicit Report(std::string where) : m_where(std::move(where)) {}
  void Add(const std::string& what) { m_lines += m_where + ": " + what + "\n"; }
  // The tolerance is relative to the dump's value: for 1000 the allowed gap is 1e-8 * 1001, about
  // 1.0e-5. At most one line is added per point, at the first differing coordinate, and it shows
  // both whole triples. A dump entry without exactly three numbers is reported as missing.
  void Point(const std::string& key, const ON_3dPoint& ours, const Json& theirs) {
    if (theirs.size() != 3) {
      Add(key + " missing in the dump");
      return;
    }
    const double t[3] = {theirs[0].get<double>(), theirs[1].get<double>(), theirs[2].get<double>()};
    const double o[3] = {ours.x, ours.y, ours.z};
    for (int i = 0; i < 3; ++i) {
      if (std::fabs(t[i] - o[i]) > 1e-8 * (1.0 + std::fabs(t[i]))) {
        std::ostringstream s;
        s << key << " (" << o[0] << ", " << o[1] << ", " << o[2] << ") vs (" << t[0] << ", " << t[1]
          << ", " << t[2] << ")";
        Add(s.str());
        return;
      }
    }
  }
  void Number(const std::string& key, double ours, double theirs) {
    // Same relative tolerance as Point; for the radius 12.0830459736 the allowed gap is about
    // 1.31e-7.
    if (std::fabs(ours - theirs) > 1e-8 * (1.0 + std::fabs(theirs))) {
      std::ostringstream s;
      s << key << " " << ours << " vs " << theirs;
      Add(s.str());
    }
  }
  void Text(const std::string& key, const std::string& ours, const std::string& theirs) {
    if (ours != theirs) Add(key + " \"" + ours + "\" vs \"" + theirs + "\"");
  }
  const std::string& Lines() const { return m_lines; }

private:
  std::string m_where;
  std::string m_lines;
};

// Turns a point stored in the annotation's plane coordinates into world coordinates: origin + x *
// xaxis + y * yaxis.
ON_3dPoint World(const ON_Plane& plane, const ON_2dPoint& p) {
  return plane.PointAt(p.x, p.y);
}

// Both generations, read through one interface.
struct AnnotationView {
  ON_Plane plane;
  ON_2dPoint (*point)(const ON_Object&, int);
  const ON_Object* object;
  ON_3dPoint P(int i) const { return World(plane, point(*object, i)); }
};

// Point1 and Point2 cast without a null check, so each may only be paired with an object of its
// own generation.
ON_2dPoint Point1(const ON_Object& o, int i) {
  return ON_Annotation::Cast(&o)->Point(i);
}
ON_2dPoint Point2(const ON_Object& o, int i) {
  return ON_Annotation2::Cast(&o)->Point(i);
}

// The stored point indices differ by dimension type, so each case maps indices to the dump's named
// points. Any type outside these cases is reported and nothing is compared.
void CompareDimension(const AnnotationView& a, int type, const Json& pts, int version,
                      const ON_Object& obj, Report& r) {
  switch (type) {
  case ON::dtDimLinear:
  case ON::dtDimAligned:
    r.Point("defpt1", a.P(0), pts.at("defpt1"));
    r.Point("arrowpt1", a.P(1), pts.at("arrowpt1"));
    r.Point("defpt2", a.P(2), pts.at("defpt2"));
    r.Point("arrowpt2", a.P(3), pts.at("arrowpt2"));
    r.Point("textpt", a.P(4), pts.at("textpt"));
    break;
  case ON::dtDimRadius:
  case ON::dtDimDiameter:
    r.Point("centerpt", a.P(0), pts.at("centerpt"));
    r.Point("radiuspt", a.P(1), pts.at("radiuspt"));
    r.Point("dimlinept", a.P(2), pts.at("dimlinept"));
    r.Point("kneept", a.P(3), pts.at("kneept"));
    break;
  case ON::dtDimAngular:
    // The angular centre is the plane origin, not a stored point, so index 0 is skipped in the
    // version 3 branch.
    r.Point("centerpt", a.plane.origin, pts.at("centerpt"));
    if (version == 3) {
      r.Point("defpt1", a.P(1), pts.at("defpt1"));
      r.Point("defpt2", a.P(2), pts.at("defpt2"));
      r.Point("dimlinept", a.P(3), pts.at("dimlinept"));
    } else {
      // The version 2 form of later writers has no points: the accessor answers the origin.
      if (ON_Annotation::Cast(&obj)->PointCount() != 0)
        r.Add("expected no stored points in the version 2 angular dimension");
      // The accessor for index 0 is checked against the dump's centre, which is the plane origin.
      r.Point("point 0", a.P(0), pts.at("centerpt"));
    }
    break;
  default:
    r.Add("unexpected annotation type " + std::to_string(type));
  }
}

void CompareAngle(const ON_Object& obj, Report& r) {
  // Both fixtures hold one object: angle pi/2, radius 12.083 (the independent reader swaps
  // the two in its conversion of the first generation, so the known values are used).
  double angle = 0, radius = 0;
  // If the object is neither angular class, both values stay 0 and the two checks below report it.
  if (const ON_AngularDimension2* a2 = ON_AngularDimension2::Cast(&obj)) {
    angle = a2->Angle();
    radius = a2->Radius();
  } else if (const ON_AngularDimension* a1 = ON_AngularDimension::Cast(&obj)) {
    angle = a1->Angle();
    radius = a1->Radius();
  }
  r.Number("angle", angle, ON_PI / 2);
  r.Number("radius", radius, 12.0830459736);
}

// The caller only passes objects for which one of the two casts succeeds, so exactly one of a1 and
// a2 is used for each field below.
void CompareAnnotation(const ON_Object& obj, const Json& g, int version, Report& r) {
  const ON_Annotation* a1 = ON_Annotation::Cast(&obj);
  const ON_Annotation2* a2 = ON_Annotation2::Cast(&obj);
  AnnotationView view{a1 ? a1->Plane() : a2->Plane(), a1 ? Point1 : Point2, &obj};
  const int type = a1 ? a1->Type() : a2->Type();
  const ON_wString& text = a1 ? a1->UserText() : a2->UserText();
  const int count = a1 ? a1->PointCount() : a2->PointCount();

  if (type == ON::dtTextBlock) {
    // The independent reader moves text planes by up to about one text height (it converts
    // them to its own anchor), so along the plane's y axis only that much is accepted.
    const double height = a2 ? a2->Height() : ON_TextEntity::Cast(&obj)->Height();
    // The dump's origin is split into a part along the plane's y axis and a remainder. The
    // remainder must vanish within 1e-9, while the y part may reach 1.11 text heights; for height
    // 2 a shift of up to 2.22 passes.
    const Json& o = g.at("planeOrigin");
    const ON_3dPoint theirs(o[0].get<double>(), o[1].get<double>(), o[2].get<double>());
    const ON_3dVector d = theirs - view.plane.origin;
    const double along_y = d * view.plane.yaxis;
    if (std::fabs(along_y) > 1.11 * height + 1e-9 ||
        (d - along_y * view.plane.yaxis).Length() > 1e-9)
      r.Add("text planeOrigin too far from the dump's");
    // Text blocks return before the plane normal and origin checks shared by the other types.
    r.Text("plainText", ON_WideStringToUTF8(text), g.at("plainText").get<std::string>());
    if (!(view.P(0) == view.plane.origin)) // no stored point: the accessor answers (0,0)
      r.Add("text point 0 is not the plane origin");
    return;
  }
  r.Point("planeOrigin", view.plane.origin, g.at("planeOrigin"));
  // The normal is the plane's z axis, wrapped as a point only to reuse the three-value comparison.
  r.Point("planeNormal", ON_3dPoint(view.plane.zaxis), g.at("planeNormal"));
  if (type == ON::dtLeader) {
    const Json& pts = g.at("points");
    // A count mismatch is reported, but the common prefix of points is still compared so that
    // shifted or wrong points also show.
    if (static_cast<int>(pts.size()) != count)
      r.Add("leader point count " + std::to_string(count) + " vs " + std::to_string(pts.size()));
    for (int i = 0; i < count && i < static_cast<int>(pts.size()); ++i)
      r.Point("point " + std::to_string(i), view.P(i), pts[i]);
    r.Text("plainText", ON_WideStringToUTF8(text), g.at("plainText").get<std::string>());
    return;
  }
  CompareDimension(view, type, g.at("points"), version, obj, r);
  if (type == ON::dtDimAngular) CompareAngle(obj, r);
}

// Classes are tried in this order. Objects of any other class are checked only by the class name
// compared in the test body.
void CompareObject(const ON_Object& obj, const Json& g, int version, Report& r) {
  if (const ON_TextDot* dot = ON_TextDot::Cast(&obj)) {
    r.Point("point", dot->Point(), g.at("point"));
    r.Text("text", ON_WideStringToUTF8(dot->TextString()), g.at("text").get<std::string>());
    r.Number("fontHeight", dot->Height(), g.at("fontHeight").get<double>());
  } else if (const ON_AnnotationTextDot* adot = ON_AnnotationTextDot::Cast(&obj)) {
    r.Point("point", adot->point, g.at("point"));
    r.Text("text", ON_WideStringToUTF8(adot->m_text), g.at("text").get<std::string>());
  } else if (const ON_InstanceRef* ref = ON_InstanceRef::Cast(&obj)) {
    r.Text("parentIdefId", UuidText(ref->m_instance_definition_uuid),
           g.at("parentIdefId").get<std::string>());
    const Json& x = g.at("xform");
    // The 4x4 matrix is compared row by row: dump entry i is row i / 4, column i % 4, so entry 6
    // is row 1, column 2. A dump without 16 entries compares nothing and adds no line.
    for (int i = 0; i < 16 && x.size() == 16; ++i)
      r.Number("xform " + std::to_string(i), ref->m_xform.m_xform[i / 4][i % 4],
               x[i].get<double>());
  } else if (ON_Annotation::Cast(&obj) || ON_Annotation2::Cast(&obj)) {
    CompareAnnotation(obj, g, version, r);
  }
}

// Definitions are matched by table position, not by id. A count mismatch stops the comparison,
// since the pairs would no longer line up.
void CompareDefinitions(const ONX_Model& model, const Json& list, Report& r) {
  if (static_cast<int>(list.size()) != model.m_idef_table.Count()) {
    r.Add("instance definition count " + std::to_string(model.m_idef_table.Count()) + " vs " +
          std::to_string(list.size()));
    return;
  }
  for (int i = 0; i < model.m_idef_table.Count(); ++i) {
    const ON_InstanceDefinition& idef = model.m_idef_table[i];
    const Json& j = list[i];
    r.Text("idef name", ON_WideStringToUTF8(idef.Name()), j.at("name").get<std::string>());
    r.Text("idef id", UuidText(idef.Uuid()), j.at("id").get<std::string>());
    r.Text("idef description", ON_WideStringToUTF8(idef.Description()),
           j.at("description").get<std::string>());
    const Json& members = j.at("memberIds");
    // A member count mismatch skips only this definition's members; the remaining definitions are
    // still compared.
    if (static_cast<int>(members.size()) != idef.m_object_uuid.Count()) {
      r.Add("member count differs");
      continue;
    }
    for (int k = 0; k < idef.m_object_uuid.Count(); ++k)
      r.Text("member " + std::to_string(k), UuidText(idef.m_object_uuid[k]),
             members[k].get<std::string>());
  }
}

} // namespace

TEST(AnnotationFixtures, PointsTextsAndBlocksAgreeWithTheIndependentDump) {
  const fs::path root = fs::path(BVK_TESTDATA_DIR) / "fixtures";
  // A missing fixture directory skips the test instead of failing it.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no shared 3DM fixtures under " << root;
  std::string differences;
  int compared = 0;
  // Seven fixtures per version, fourteen files in all. Each file's problems are added to
  // differences and the loop goes on, so one run lists every file's differences.
  for (int version : {2, 3}) {
    for (const char* name :
         {"text", "leader", "dimlinear", "dimradial", "dimangular", "textdot", "block"}) {
      const fs::path file = root / ("v" + std::to_string(version)) / (std::string(name) + ".3dm");
      fs::path json_path = file;
      json_path.replace_extension(".json");
      Report report(file.filename().string() + " (v" + std::to_string(version) + ")");
      Json dump;
      // The dump is read first; if it or the model cannot be read, one line is recorded and the
      // next file is taken.
      if (!ReadJsonFile(json_path.string(), dump)) {
        report.Add("cannot read the dump");
        differences += report.Lines();
        continue;
      }
      ONX_Model model;
      if (!model.Read(file.string().c_str())) {
        report.Add("read failed");
        differences += report.Lines();
        continue;
      }
      const Json& objects = dump.at("objects");
      // An object count mismatch is reported, but the objects the two sides share by position are
      // still compared.
      if (static_cast<int>(objects.size()) != model.m_object_table.Count())
        report.Add("object count differs");
      for (int i = 0; i < model.m_object_table.Count() && i < static_cast<int>(objects.size());
           ++i) {
        const ON_Object* obj = model.m_object_table[i].m_object;
        if (!obj) {
          report.Add("object " + std::to_string(i) + " missing");
          continue;
        }
        report.Text("class", obj->ClassId()->ClassName(),
                    objects[i].at("archiveClass").get<std::string>());
        CompareObject(*obj, objects[i].at("geometry"), version, report);
        // Only objects that were actually compared are counted, so a missing object also shows up
        // in the total checked below.
        ++compared;
      }
      // Instance definitions are compared for every file, including files that hold none.
      CompareDefinitions(model, dump.at("instanceDefinitions"), report);
      differences += report.Lines();
    }
  }
  // Compared as a string, so a failure prints every collected difference at once.
  EXPECT_EQ(differences, "");
  // Twenty objects in all, ten from each version's seven fixtures.
  EXPECT_EQ(compared, 2 * (5 + 1 + 4));
}
