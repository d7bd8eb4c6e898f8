// Comparisons of a written archive: the independent reader's dump against the original's dump
// and the toolkit's read-back against the written model, with the class changes a version 2
// archive makes (non-NURBS curves and surfaces in NURBS form, point clouds as points,
// second-generation annotation as first-generation) kept in two small tables.
#include "interop_expect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "opennurbs.h"

namespace interop {
namespace {

// ---------------------------------------------------------------- version 2 class tables

// The independent reader's class of a version 2 object, by the toolkit class it was read as;
// keys: the geometry keys that stay comparable after the change.
struct PeerV2Form {
  const char* toolkit_class;
  const char* peer_class;
  std::vector<const char*> keys;
};

const std::vector<PeerV2Form>& PeerV2Forms() {
  static const std::vector<const char*> curve_keys = {"dimension", "start",  "end",
                                                      "isClosed",  "domain", "bbox"};
  static const std::vector<const char*> surface_keys = {"domainU", "domainV", "bbox"};
  static const std::vector<PeerV2Form> forms = {
      {"ON_LineCurve", "NurbsCurve", curve_keys},
      {"ON_PolylineCurve", "NurbsCurve", curve_keys},
      {"ON_ArcCurve", "NurbsCurve", curve_keys},
      {"ON__OBSOLETE__CircleCurve", "NurbsCurve", curve_keys},
      {"ON_PolyCurve", "NurbsCurve", curve_keys},
      {"ON_PlaneSurface", "NurbsSurface", surface_keys},
      {"ON_RevSurface", "NurbsSurface", surface_keys},
      {"ON_SumSurface", "NurbsSurface", surface_keys},
      // One point per cloud point, each with the cloud's attributes (expanded below).
      {"ON_PointCloud", "Point", {"location"}},
  };
  return forms;
}

const PeerV2Form* FindPeerV2Form(const std::string& toolkit_class) {
  for (const PeerV2Form& f : PeerV2Forms()) {
    if (toolkit_class == f.toolkit_class) return &f;
  }
  return nullptr;
}

// The toolkit class a version 2 archive holds instead of the class read.
const char* ToolkitV2Class(const char* class_name) {
  static const struct {
    const char* from;
    const char* to;
  } changes[] = {
      {"ON_LineCurve", "ON_NurbsCurve"},
      {"ON_PolylineCurve", "ON_NurbsCurve"},
      {"ON_ArcCurve", "ON_NurbsCurve"},
      {"ON__OBSOLETE__CircleCurve", "ON_NurbsCurve"},
      {"ON_PolyCurve", "ON_NurbsCurve"},
      {"ON_PlaneSurface", "ON_NurbsSurface"},
      {"ON_RevSurface", "ON_NurbsSurface"},
      {"ON_SumSurface", "ON_NurbsSurface"},
      {"ON_PointCloud", "ON_Point"},
      {"ON_TextEntity2", "ON_TextEntity"},
      {"ON_Leader2", "ON_Leader"},
      {"ON_LinearDimension2", "ON_LinearDimension"},
      {"ON_RadialDimension2", "ON_RadialDimension"},
      {"ON_AngularDimension2", "ON_AngularDimension"},
  };
  for (const auto& c : changes) {
    if (0 == std::strcmp(class_name, c.from)) return c.to;
  }
  return class_name;
}

// Geometry keys in which a written object differs from the original as the independent reader
// sees it, by the original record's class and the version written (0: both). Noted, not failed.
struct KnownDifference {
  const char* archive_class;
  const char* key;
  int version;
  const char* why;
};

const KnownDifference* FindKnownDifference(const std::string& archive_class, const std::string& key,
                                           int version) {
  static const KnownDifference known[] = {
      // Rhino's legacy breps: the reader keeps the box of the whole surface for a face it
      // converts from the legacy form, but recomputes a trimmed face's tighter box when it
      // reads the converted brep back (the current form stores no face boxes).
      {"old trimmed surface->ON_Brep", "bbox", 0, "legacy brep converted differently"},
      {"old b-rep->ON_Brep", "bbox", 0, "legacy brep converted differently"},
      // Later writers attach user data with the definition points to angular dimensions; the
      // toolkit skips user data of unknown classes, the reader then rebuilds the points.
      {"ON_AngularDimension2", "points", 0, "later writers' user data not kept"},
      // The reader swaps angle and radius of a first-generation angular dimension and reads a
      // first-generation radius dimension as a diameter (its own V2 fixtures show both).
      {"ON_AngularDimension2", "angle", 2, "the reader's version 2 conversion"},
      {"ON_AngularDimension2", "radius", 2, "the reader's version 2 conversion"},
      {"ON_RadialDimension2", "annotationType", 2, "the reader's version 2 conversion"},
      // Version 2 text is stored by its upper-left corner (+1.1 text heights); the reader
      // moves it back by its own rule.
      {"ON_TextEntity2", "planeOrigin", 2, "version 2 text corner"},
  };
  for (const KnownDifference& k : known) {
    if (archive_class == k.archive_class && key == k.key &&
        (k.version == 0 || k.version == version))
      return &k;
  }
  return nullptr;
}

// ---------------------------------------------------------------- small helpers

std::string UuidText(const ON_UUID& uuid) {
  char text[37];
  return ON_UuidToString(uuid, text);
}

// "old poly curve->ON_PolyCurve" names a Rhino-internal class and the class it is read as.
std::string ToolkitClassName(const std::string& archive_class) {
  const size_t arrow = archive_class.find("->");
  return arrow == std::string::npos ? archive_class : archive_class.substr(arrow + 2);
}

// The toolkit reads records of a class only when the class is registered and can be created.
bool ToolkitHasClass(const std::string& name) {
  const ON_ClassId* id = ON_ClassId::ClassId(name.c_str());
  if (!id) return false;
  std::unique_ptr<ON_Object> probe(id->Create());
  return probe != nullptr;
}

std::string Brief(const Json& v) {
  if (v.is_number()) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.12g", v.get<double>());
    return text;
  }
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size() && i < 4; i++)
      s += (i ? "," : "") + Brief(v[i]);
    return s + (v.size() > 4 ? ",...]" : "]");
  }
  if (v.is_object()) {
    std::string s = "{";
    for (const auto& m : v.items())
      s += (s.size() > 1 ? "," : "") + m.key() + ":" + Brief(m.value());
    return s + "}";
  }
  return v.dump(); // null, true, false or the quoted string
}

std::string Rgb(const Json& color) {
  if (color.size() < 3) return "none";
  return Brief(color[0]) + "," + Brief(color[1]) + "," + Brief(color[2]);
}

std::string Rgb(const ON_Color& c) {
  return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue());
}

// ---------------------------------------------------------------- the independent dumps

void ComparePeerLayers(Findings& f, const Json& original, const Json& written) {
  const Json& a = original.at("layers");
  const Json& b = written.at("layers");
  f.Check("layer count", static_cast<long long>(b.size()), static_cast<long long>(a.size()));
  for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
    const std::string what = "layer " + std::to_string(i);
    f.Check(what + " name", b[i].at("name").get<std::string>(), a[i].at("name").get<std::string>());
    f.Check(what + " colour", Rgb(b[i].at("color")), Rgb(a[i].at("color")));
    f.Check(what + " visible", b[i].at("visible").get<bool>(), a[i].at("visible").get<bool>());
    f.Check(what + " locked", b[i].at("locked").get<bool>(), a[i].at("locked").get<bool>());
  }
}

// One object the written archive must hold, as the original's dump shows it.
struct PeerExpected {
  const Json* object = nullptr;
  std::string archive_class; // the original record's class, as the chunk scan names it
  std::string peer_class;
  const std::vector<const char*>* keys = nullptr; // null: every key both dumps hold
  int point_index = -1;                           // a point of a version 2 point cloud
};

void Split(const Json& dump, std::vector<const Json*>& objects, std::vector<const Json*>& lights) {
  for (const Json& o : dump.at("objects"))
    (o.at("class").get<std::string>() == "Light" ? lights : objects).push_back(&o);
}

std::vector<PeerExpected> PeerExpectedObjects(Findings& f, const Json& original, int version) {
  std::vector<const Json*> objects, lights;
  Split(original, objects, lights);
  // A dump of an archive without objects has no records.
  const Json records = original.at("archive").value("objectRecords", Json::array());
  std::vector<PeerExpected> expected;
  if (records.size() != objects.size()) {
    f.Add("original dump: object records and objects differ in number");
    return expected;
  }
  for (size_t i = 0; i < objects.size(); i++) {
    const std::string toolkit_class = ToolkitClassName(records[i][1].get<std::string>());
    if (!ToolkitHasClass(toolkit_class)) continue; // skipped by the toolkit's reader
    const Json& o = *objects[i];
    const std::string& archive_class = records[i][1].get<std::string>();
    const PeerV2Form* form = version == 2 ? FindPeerV2Form(toolkit_class) : nullptr;
    if (!form) {
      expected.push_back({&o, archive_class, o.at("class").get<std::string>(), nullptr, -1});
      continue;
    }
    if (toolkit_class != "ON_PointCloud") {
      expected.push_back({&o, archive_class, form->peer_class, &form->keys, -1});
      continue;
    }
    const int count = static_cast<int>(o.at("geometry").at("count").get<double>());
    for (int k = 0; k < count; k++)
      expected.push_back({&o, archive_class, form->peer_class, &form->keys, k});
  }
  return expected;
}

void ComparePeerGeometry(Findings& f, const std::string& what, const PeerExpected& e,
                         const Json& got, int version) {
  const Json& want = (*e.object).at("geometry");
  if (e.point_index >= 0) {
    // The cloud's dump lists its points only when there are few.
    const auto points = want.find("points");
    const size_t k = static_cast<size_t>(e.point_index);
    if (points == want.end() || k >= points->size() || !(*points)[k].is_array()) return;
    if (!SameJson(got.at("location"), (*points)[k], 1e-9))
      f.Add(what + " location: got " + Brief(got.at("location")) + ", expected " +
            Brief((*points)[k]));
    return;
  }
  const double tolerance = e.keys ? 1e-6 : 1e-9;
  std::vector<std::string> keys;
  if (e.keys) {
    keys.assign(e.keys->begin(), e.keys->end());
  } else {
    for (const auto& m : want.items())
      keys.push_back(m.key());
  }
  for (const std::string& key : keys) {
    // Version 2 and 3 dimension styles have no ids: the reader makes new ones at each read.
    if (key == "dimensionStyleId") continue;
    if (!want.contains(key) || !got.contains(key)) continue;
    if (SameJson(got.at(key), want.at(key), tolerance)) continue;
    const std::string line = what + " (" + e.archive_class + ") geometry " + key + ": got " +
                             Brief(got.at(key)) + ", expected " + Brief(want.at(key));
    if (const KnownDifference* known = FindKnownDifference(e.archive_class, key, version))
      f.Note(line + " [" + known->why + "]");
    else
      f.Add(line);
  }
}

void ComparePeerObject(Findings& f, const std::string& what, const PeerExpected& e, const Json& got,
                       int version) {
  const Json& want = *e.object;
  f.Check(what + " class", got.at("class").get<std::string>(), e.peer_class);
  // The reader gives a repeated object id (the points of a version 2 cloud) a new one.
  if (e.point_index > 0)
    f.Check(what + " id", got.at("id").get<std::string>(), "generated-at-read");
  else if (want.at("id").get<std::string>() != "generated-at-read")
    f.Check(what + " id", got.at("id").get<std::string>(), want.at("id").get<std::string>());
  f.Check(what + " name", got.at("name").get<std::string>(), want.at("name").get<std::string>());
  f.Check(what + " layer index", static_cast<long long>(got.at("layerIndex").get<double>()),
          static_cast<long long>(want.at("layerIndex").get<double>()));
  f.Check(what + " colour source", got.at("colorSource").get<std::string>(),
          want.at("colorSource").get<std::string>());
  f.Check(what + " colour", Rgb(got.at("color")), Rgb(want.at("color")));
  f.Check(what + " mode", got.at("mode").get<std::string>(), want.at("mode").get<std::string>());
  if (got.at("class").get<std::string>() == e.peer_class)
    ComparePeerGeometry(f, what, e, got.at("geometry"), version);
}

void ComparePeerLights(Findings& f, const Json& original, const Json& written, int version) {
  std::vector<const Json*> ignored, a, b;
  Split(original, ignored, a);
  ignored.clear();
  Split(written, ignored, b);
  f.Check("light count", static_cast<long long>(b.size()), static_cast<long long>(a.size()));
  for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
    const std::string what = "light " + std::to_string(i);
    f.Check(what + " id", (*b[i]).at("id").get<std::string>(), (*a[i]).at("id").get<std::string>());
    ComparePeerGeometry(f, what, PeerExpected{a[i], "light", "Light", nullptr, -1},
                        (*b[i]).at("geometry"), version);
  }
}

// ---------------------------------------------------------------- the toolkit's read-back

// The class record WriteObject makes of the object in an archive of the version.
std::vector<unsigned char> Record(const ON_Object& object, int version) {
  ON_BinaryArchiveBuffer out(ON::write3dm);
  out.SetArchive3dmVersion(version);
  if (!out.WriteObject(object)) return {};
  return std::vector<unsigned char>(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
}

// One object the written archive must give back: the model's object, or one point of a cloud.
struct ModelExpected {
  const ONX_Model_Object* source = nullptr;
  std::shared_ptr<ON_Object> point; // a cloud point, for version 2
};

std::vector<ModelExpected> ModelExpectedObjects(const ONX_Model& model, int version) {
  std::vector<ModelExpected> expected;
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ONX_Model_Object& mo = model.m_object_table[i];
    if (!mo.m_object) continue;
    const ON_PointCloud* cloud = ON_PointCloud::Cast(mo.m_object);
    if (!cloud || version >= 3) {
      expected.push_back({&mo, nullptr});
      continue;
    }
    for (int k = 0; k < cloud->m_P.Count(); k++)
      expected.push_back({&mo, std::make_shared<ON_Point>(cloud->m_P[k])});
  }
  return expected;
}

void CompareModelObject(Findings& f, const std::string& what, const ModelExpected& e,
                        const ONX_Model_Object& got, int version) {
  const ON_Object& want_object = e.point ? *e.point : *e.source->m_object;
  const char* want_class = want_object.ClassId()->ClassName();
  if (version < 3) want_class = ToolkitV2Class(want_class);
  if (!got.m_object) {
    f.Add(what + ": no object");
    return;
  }
  f.Check(what + " class", got.m_object->ClassId()->ClassName(), want_class);
  const ON_3dmObjectAttributes& a = got.m_attributes;
  const ON_3dmObjectAttributes& b = e.source->m_attributes;
  f.Check(what + " id", UuidText(a.m_uuid), UuidText(b.m_uuid));
  f.Check(what + " name", ON_WideStringToUTF8(a.m_name), ON_WideStringToUTF8(b.m_name));
  f.Check(what + " layer index", a.m_layer_index, b.m_layer_index);
  f.Check(what + " colour source", a.ColorSource(), b.ColorSource());
  f.Check(what + " colour", Rgb(a.m_color), Rgb(b.m_color));
  f.Check(what + " mode", a.Mode(), b.Mode());
  if (Record(*got.m_object, version) != Record(want_object, version))
    f.Add(what + ": class record written again differs");
}

void CompareModelLayers(Findings& f, const ONX_Model& a, const ONX_Model& b) {
  f.Check("layer count", b.m_layer_table.Count(), a.m_layer_table.Count());
  for (int i = 0; i < std::min(a.m_layer_table.Count(), b.m_layer_table.Count()); i++) {
    const ON_Layer& la = a.m_layer_table[i];
    const ON_Layer& lb = b.m_layer_table[i];
    const std::string what = "layer " + std::to_string(i);
    f.Check(what + " name", ON_WideStringToUTF8(lb.LayerName()),
            ON_WideStringToUTF8(la.LayerName()));
    f.Check(what + " colour", Rgb(lb.Color()), Rgb(la.Color()));
    f.Check(what + " visible", lb.IsVisible(), la.IsVisible());
    f.Check(what + " locked", lb.IsLocked(), la.IsLocked());
  }
}

} // namespace

void ComparePeerDumps(Findings& f, const Json& original, const Json& written, int version) {
  f.Check("independent read", written.at("readOk").get<bool>(), true);
  f.Check("archive version", static_cast<long long>(written.at("archiveVersion").get<double>()),
          version);
  f.Check("start section version field",
          std::atoll(written.at("start").at("versionField").get<std::string>().c_str()), version);
  ComparePeerLayers(f, original, written);
  const std::vector<PeerExpected> expected = PeerExpectedObjects(f, original, version);
  std::vector<const Json*> objects, lights;
  Split(written, objects, lights);
  f.Check("object count", static_cast<long long>(objects.size()),
          static_cast<long long>(expected.size()));
  for (size_t i = 0; i < std::min(objects.size(), expected.size()); i++)
    ComparePeerObject(f, "object " + std::to_string(i), expected[i], *objects[i], version);
  ComparePeerLights(f, original, written, version);
}

void CompareModels(Findings& f, const ONX_Model& source, const ONX_Model& back, int version) {
  f.Check("toolkit archive version", back.m_3dm_file_version, version);
  f.Check("toolkit writer version", back.m_3dm_opennurbs_version, ON::Version());
  f.Check("checksum errors", back.m_crc_error_count, 0);
  CompareModelLayers(f, source, back);
  f.Check("material count", back.m_material_table.Count(), source.m_material_table.Count());
  f.Check("group count", back.m_group_table.Count(), source.m_group_table.Count());
  f.Check("light count", back.m_light_table.Count(), source.m_light_table.Count());
  f.Check("bitmap count", back.m_bitmap_table.Count(), source.m_bitmap_table.Count());
  // Version 2 has no definition table; its members and references are still written.
  f.Check("definition count", back.m_idef_table.Count(),
          version >= 3 ? source.m_idef_table.Count() : 0);
  const std::vector<ModelExpected> expected = ModelExpectedObjects(source, version);
  f.Check("toolkit object count", back.m_object_table.Count(),
          static_cast<long long>(expected.size()));
  const size_t n = std::min(expected.size(), static_cast<size_t>(back.m_object_table.Count()));
  for (size_t i = 0; i < n; i++)
    CompareModelObject(f, "toolkit object " + std::to_string(i), expected[i],
                       back.m_object_table[static_cast<int>(i)], version);
}

} // namespace interop
