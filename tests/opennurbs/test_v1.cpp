// Version-1 archives (Rhino 1.x files): every V1 sample of the shared test data read with
// ONX_Model::Read and compared with the independent reader's dump beside it (properties,
// units, layers, materials, lights, every object's class, attributes and geometry figures),
// hand-made files for the attribute items the samples lack (hide and freeze markers, arrows,
// dots, unframed points, material numbering, checksums), and cut-short and damaged copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_json.h"
#include "opennurbs.h"
#include "opennurbs_annotation.h"
#include "opennurbs_brep.h"
#include "opennurbs_extensions.h"
#include "opennurbs_linecurve.h"
#include "opennurbs_mesh.h"
#include "opennurbs_nurbscurve.h"
#include "opennurbs_polycurve.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {

// Every sample, damage and dump3dm test builds its paths from this folder under the configured
// test-data root.
fs::path V1Dir() {
  return fs::path(BVK_TESTDATA_DIR) / "samples" / "V1";
}

// Returns the .3dm files of the sample folder, or nothing when the folder is absent, which the
// caller turns into a skipped test.
std::vector<fs::path> V1Samples() {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code overloads report a missing or unreadable folder through ec instead of throwing,
  // so an incomplete checkout does not abort the test binary.
  if (!fs::is_directory(V1Dir(), ec)) return files;
  for (const auto& entry : fs::directory_iterator(V1Dir(), ec)) {
    if (entry.path().extension() == ".3dm") files.push_back(entry.path());
  }
  // Sorting fixes the order of the difference report from run to run, whatever order the directory
  // listing returns.
  std::sort(files.begin(), files.end());
  return files;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, not an
// exception.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// Relative tolerance of 1e-9 scaled by the larger magnitude, with a floor of 1 so values near zero
// use an absolute 1e-9; for example 1000 and 1000.0000005 differ by 5e-7, under 1e-6, and count as
// equal.
bool Close(double a, double b) {
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

// The first n bytes, read in place.
bool ReadPrefix(const std::vector<unsigned char>& bytes, size_t n, ONX_Model& model) {
  // n may be less than the vector's size, so the reader meets the end of the archive there; the
  // truncation tests cut files this way without copying.
  ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.data(), n);
  return model.Read(archive);
}

// Reads the complete buffer, the common case for the hand-made files.
bool ReadModel(const std::vector<unsigned char>& bytes, ONX_Model& model) {
  return ReadPrefix(bytes, bytes.size(), model);
}

// Collects every difference of one file.
class Report {
public:
  // The file name prefixes every recorded line, so differences gathered from many samples into one
  // report stay traceable.
  explicit Report(std::string file) : m_file(std::move(file)) {}
  // Exact comparison with ==; on a mismatch both values are streamed into one line such as "a.3dm:
  // layer count: ours 3, dump 4", so A and B must both support operator<<.
  template <class A, class B> void Check(const std::string& what, const A& ours, const B& theirs) {
    if (ours == theirs) return;
    std::ostringstream s;
    s << m_file << ": " << what << ": ours " << ours << ", dump " << theirs;
    m_lines.push_back(s.str());
  }
  // A missing or non-numeric dump value is recorded as a line instead of being read. A numeric
  // value is compared with Close, and a value outside the tolerance goes through Check only to
  // format the line.
  void Number(const std::string& what, double ours, const Json& theirs) {
    if (!theirs.is_number())
      Add(what + ": not in the dump");
    else if (!Close(ours, theirs.get<double>()))
      Check(what, ours, theirs.get<double>());
  }
  // A length mismatch is reported once and the elements are skipped, so one missing coordinate
  // does not flood the report with per-element lines; elements are labelled like "knots[2]".
  void Numbers(const std::string& what, const double* ours, size_t n, const Json& theirs) {
    if (theirs.size() != n) {
      Check(what + " size", n, theirs.size());
      return;
    }
    for (size_t i = 0; i < n; i++)
      Number(what + "[" + std::to_string(i) + "]", ours[i], theirs[i]);
  }
  // Compares a point against a three-element dump array through Numbers.
  void Point(const std::string& what, const ON_3dPoint& p, const Json& theirs) {
    const double v[3] = {p.x, p.y, p.z};
    Numbers(what, v, 3, theirs);
  }
  // Records a free-form line for cases that have no pair of values to show.
  void Add(const std::string& what) { m_lines.push_back(m_file + ": " + what); }
  const std::vector<std::string>& Lines() const { return m_lines; }

private:
  std::string m_file;
  std::vector<std::string> m_lines;
};

// Formats the struct tm in the dump's ISO-8601 form with zero milliseconds and a Z suffix, adding
// 1900 to the year and 1 to the zero-based month, so both times compare as text.
std::string TimeText(const struct tm& t) {
  char text[96];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.000Z", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

// Maps object modes 0 to 3 to the dump's names; any other value prints "?", so an out-of-range
// mode shows up in the report instead of being indexed out of the array.
const char* ModeName(int mode) {
  static const char* names[] = {"Normal", "Hidden", "Locked", "InstanceDefinitionObject"};
  return (mode >= 0 && mode < 4) ? names[mode] : "?";
}

void CompareRgb(Report& r, const std::string& what, ON_Color c, const Json& rgb) {
  // Colours come as [r, g, b, a] arrays or as {r, g, b, a} objects.
  const bool obj = rgb.is_object();
  // Object form uses the keys; array form uses the positions, and an array too short for a channel
  // falls back to the keyed lookup.
  const Json& red = obj ? rgb.at("r") : (rgb.size() > 0 ? rgb[0] : rgb.at("r"));
  const Json& green = obj ? rgb.at("g") : (rgb.size() > 1 ? rgb[1] : rgb.at("g"));
  const Json& blue = obj ? rgb.at("b") : (rgb.size() > 2 ? rgb[2] : rgb.at("b"));
  // Channels go through Number, so a colour mismatch is reported per channel with the Close
  // tolerance.
  r.Number(what + " red", c.Red(), red);
  r.Number(what + " green", c.Green(), green);
  r.Number(what + " blue", c.Blue(), blue);
}

void CompareHeader(Report& r, const ONX_Model& model, const Json& dump) {
  // The dump stores the archive version as a number, so it is read as a double and cast to int
  // before the exact comparison.
  r.Check("archive version", model.m_3dm_file_version,
          static_cast<int>(dump.at("archiveVersion").get<double>()));
  const Json& p = dump.at("properties");
  const ON_3dmProperties& ours = model.m_properties;
  // Wide strings from the toolkit are converted to UTF-8 to compare with the dump's text.
  r.Check("application name", ON_WideStringToUTF8(ours.m_Application.m_application_name),
          p.at("applicationName").get<std::string>());
  r.Check("application URL", ON_WideStringToUTF8(ours.m_Application.m_application_URL),
          p.at("applicationUrl").get<std::string>());
  r.Check("created by", ON_WideStringToUTF8(ours.m_RevisionHistory.m_sCreatedBy),
          p.at("createdBy").get<std::string>());
  r.Check("last edited by", ON_WideStringToUTF8(ours.m_RevisionHistory.m_sLastEditedBy),
          p.at("lastEditedBy").get<std::string>());
  // Both times pass through TimeText so seconds-level differences show as text differences.
  r.Check("created", TimeText(ours.m_RevisionHistory.m_create_time),
          p.at("created").get<std::string>());
  r.Check("last edited", TimeText(ours.m_RevisionHistory.m_last_edit_time),
          p.at("lastEdited").get<std::string>());
  r.Number("revision count", ours.m_RevisionHistory.m_revision_count, p.at("revision"));
  const Json& s = dump.at("settings");
  const ON_3dmUnitsAndTolerances& u = model.m_settings.m_ModelUnitsAndTolerances;
  // Only the "no unit system" case is matched by name; any other unit in both readers compares
  // equal here.
  r.Check("unit system none", u.m_unit_system == ON::no_unit_system,
          s.at("modelUnitSystem").get<std::string>() == "None");
  r.Number("absolute tolerance", u.m_absolute_tolerance, s.at("modelAbsoluteTolerance"));
  r.Number("relative tolerance", u.m_relative_tolerance, s.at("modelRelativeTolerance"));
  // The toolkit keeps the angle tolerance in radians and the dump in degrees; for example pi/180
  // radians becomes 1 degree before Close.
  r.Number("angle tolerance", u.m_angle_tolerance * 180.0 / ON_PI,
           s.at("modelAngleToleranceDegrees"));
}

void CompareLayersAndMaterials(Report& r, const ONX_Model& model, const Json& dump) {
  const Json& layers = dump.at("layers");
  // The count is checked first, and the loop then walks only the shorter list, so a count mismatch
  // still compares the common prefix without indexing past either table.
  r.Check("layer count", static_cast<size_t>(model.m_layer_table.Count()), layers.size());
  for (int i = 0; i < std::min(model.m_layer_table.Count(), static_cast<int>(layers.size())); i++) {
    const ON_Layer& layer = model.m_layer_table[i];
    const Json& theirs = layers[static_cast<size_t>(i)];
    const std::string what = "layer " + std::to_string(i);
    r.Check(what + " name", ON_WideStringToUTF8(layer.LayerName()),
            theirs.at("name").get<std::string>());
    CompareRgb(r, what + " colour", layer.Color(), theirs.at("color"));
    r.Check(what + " visible", layer.IsVisible(), theirs.at("visible").get<bool>());
    r.Check(what + " locked", layer.IsLocked(), theirs.at("locked").get<bool>());
  }
  const Json& materials = dump.at("materials");
  r.Check("material count", static_cast<size_t>(model.m_material_table.Count()), materials.size());
  for (int i = 0; i < std::min(model.m_material_table.Count(), static_cast<int>(materials.size()));
       i++) {
    const ON_Material& m = model.m_material_table[i];
    const Json& theirs = materials[static_cast<size_t>(i)];
    const std::string what = "material " + std::to_string(i);
    CompareRgb(r, what + " diffuse", m.Diffuse(), theirs.at("diffuseColor"));
    CompareRgb(r, what + " ambient", m.Ambient(), theirs.at("ambientColor"));
    CompareRgb(r, what + " specular", m.Specular(), theirs.at("specularColor"));
    // The dump's reader computes the shine in single precision.
    if (std::fabs(m.Shine() - theirs.at("shine").get<double>()) > 1e-5)
      r.Check(what + " shine", m.Shine(), theirs.at("shine").get<double>());
    r.Number(what + " transparency", m.Transparency(), theirs.at("transparency"));
    const Json& texture = theirs.at("bitmapTexture"); // null for none
    // A null dump entry becomes an empty string, so a material with no texture file name compares
    // equal to it.
    r.Check(what + " texture", ON_WideStringToUTF8(m.m_texture_bitmap_filename),
            texture.is_null() ? std::string() : texture.get<std::string>());
  }
}

// Objects whose hide marker names an existing layer: the dump's reader ignores the marker and
// reports the holding layer, visible; this toolkit moves the object back to the named layer,
// hidden.
struct MarkerCase {
  // Sample file name that has the marker object.
  const char* file;
  // Index among the non-light objects, counted the way CompareSample counts them.
  int object;
  // Layer index the toolkit is expected to give after applying the marker.
  int layer;
  // Visibility the toolkit is expected to give after applying the marker.
  bool visible;
};
// The only listed case; every other object's layer and visibility are taken from the dump.
const MarkerCase kMarkerCases[] = {{"v1_T-Joint1.3dm", 10, 0, false}};

// Linear search over the case table; nullptr means the object is compared against the dump as
// usual.
const MarkerCase* FindMarkerCase(const std::string& file, int object) {
  for (const MarkerCase& c : kMarkerCases) {
    if (file == c.file && object == c.object) return &c;
  }
  return nullptr;
}

void CompareAttributes(Report& r, const std::string& what, const std::string& file, int index,
                       const ON_3dmObjectAttributes& a, const Json& theirs) {
  // For a marker case only the layer and visibility expectations come from the table; every other
  // attribute is still compared with the dump.
  if (const MarkerCase* c = FindMarkerCase(file, index)) {
    r.Check(what + " layer index (hide marker)", a.m_layer_index, c->layer);
    r.Check(what + " visible (hide marker)", a.m_bVisible, c->visible);
  } else {
    r.Number(what + " layer index", a.m_layer_index, theirs.at("layerIndex"));
    r.Check(what + " visible", a.m_bVisible, theirs.at("visible").get<bool>());
  }
  r.Number(what + " material index", a.m_material_index, theirs.at("materialIndex"));
  // Only "from layer" against "not from layer" is compared; other colour sources are not told
  // apart.
  r.Check(what + " colour from layer", a.ColorSource() == ON::color_from_layer,
          theirs.at("colorSource").get<std::string>() == "ColorFromLayer");
  CompareRgb(r, what + " colour", a.m_color, theirs.at("color"));
  r.Check(what + " mode", std::string(ModeName(a.Mode())), theirs.at("mode").get<std::string>());
  r.Check(what + " name", ON_WideStringToUTF8(a.m_name), theirs.at("name").get<std::string>());
  // The dump holds no id, so this only requires the reader to have given each object a non-nil id.
  r.Check(what + " has an id", ON_UuidIsNil(a.m_uuid), false);
}

void CompareNurbs(Report& r, const std::string& what, const ON_NurbsCurve& c, const Json& g) {
  // Every dump field is optional, since abbreviated segments carry fewer figures; absent fields
  // are skipped rather than reported.
  if (g.contains("dimension")) r.Number(what + " dimension", c.Dimension(), g.at("dimension"));
  if (g.contains("order")) r.Number(what + " order", c.Order(), g.at("order"));
  if (g.contains("cvCount")) r.Number(what + " cv count", c.CVCount(), g.at("cvCount"));
  if (g.contains("isRational"))
    r.Check(what + " rational", c.m_is_rat != 0, g.at("isRational").get<bool>());
  if (g.contains("knotCount"))
    r.Number(what + " knot count", c.Order() + c.CVCount() - 2, g.at("knotCount"));
  if (g.contains("knots"))
    r.Numbers(what + " knots", c.m_knot, static_cast<size_t>(c.Order() + c.CVCount() - 2),
              g.at("knots"));
  if (!g.contains("cvs")) return;
  const Json& cvs = g.at("cvs");
  r.Check(what + " cvs size", static_cast<size_t>(c.CVCount()), cvs.size());
  for (int i = 0; i < std::min(c.CVCount(), static_cast<int>(cvs.size())); i++) {
    // The dump gives x, y, z, w with the coordinates multiplied by w.
    const double* cv = c.m_cv + static_cast<size_t>(i) * c.m_cv_stride;
    // Builds the homogeneous form x, y, z, w: a 2-D curve gets z = 0, a non-rational curve gets
    // weight 1, and a rational curve's weight sits at index m_dim in each stride (index 3 for a
    // rational 3-D curve).
    double h[4] = {cv[0], cv[1], c.m_dim == 3 ? cv[2] : 0.0, c.m_is_rat ? cv[c.m_dim] : 1.0};
    r.Numbers(what + " cv " + std::to_string(i), h, 4, cvs[static_cast<size_t>(i)]);
  }
}

void CompareCurve(Report& r, const std::string& what, const ON_Curve& curve, const Json& g) {
  const ON_Interval d = curve.Domain();
  // Domain, ends, degree and span count are checked for any curve class, each only when the dump
  // lists it.
  if (g.contains("domain")) r.Numbers(what + " domain", d.m_t, 2, g.at("domain"));
  if (g.contains("start")) r.Point(what + " start", curve.PointAtStart(), g.at("start"));
  if (g.contains("end")) r.Point(what + " end", curve.PointAtEnd(), g.at("end"));
  if (g.contains("degree")) r.Number(what + " degree", curve.Degree(), g.at("degree"));
  if (g.contains("spanCount")) r.Number(what + " span count", curve.SpanCount(), g.at("spanCount"));
  // Dispatch on the concrete class adds the class-specific figures; a curve of any other class
  // gets only the generic ones above.
  if (const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(&curve)) {
    if (g.contains("class"))
      r.Check(what + " class", std::string("NurbsCurve"), g.at("class").get<std::string>());
    CompareNurbs(r, what, *nurbs, g);
  } else if (const ON_LineCurve* line = ON_LineCurve::Cast(&curve)) {
    if (g.contains("class"))
      r.Check(what + " class", std::string("LineCurve"), g.at("class").get<std::string>());
    if (g.contains("dimension"))
      r.Number(what + " dimension", line->Dimension(), g.at("dimension"));
    if (g.contains("from")) r.Point(what + " from", line->m_line.from, g.at("from"));
    if (g.contains("to")) r.Point(what + " to", line->m_line.to, g.at("to"));
  } else if (const ON_PolyCurve* poly = ON_PolyCurve::Cast(&curve)) {
    // Segments are required for a poly-curve, unlike the optional figures.
    const Json& segments = g.at("segments");
    if (g.contains("segmentCount"))
      r.Number(what + " segment count", poly->Count(), g.at("segmentCount"));
    // Recurses into each segment, walking only the shorter of the two segment lists; a count
    // difference is caught by the segment-count check when the dump gives one.
    for (int i = 0; i < std::min(poly->Count(), static_cast<int>(segments.size())); i++)
      CompareCurve(r, what + " segment " + std::to_string(i), *poly->SegmentCurve(i),
                   segments[static_cast<size_t>(i)]);
  }
}

void CompareBrep(Report& r, const std::string& what, const ON_Brep& brep, const Json& g) {
  r.Number(what + " faces", brep.m_F.Count(), g.at("faceCount"));
  r.Number(what + " edges", brep.m_E.Count(), g.at("edgeCount"));
  r.Number(what + " vertices", brep.m_V.Count(), g.at("vertexCount"));
  r.Number(what + " surfaces", brep.m_S.Count(), g.at("surfaceCount"));
  r.Check(what + " manifold", brep.IsManifold(), g.at("isManifold").get<bool>());
  r.Check(what + " solid", brep.IsSolid(), g.at("isSolid").get<bool>());
  // The dump has no such field; the toolkit's brep must always pass its own index check.
  r.Check(what + " indices valid", brep.IndicesAreValid(), true);
}

void CompareMesh(Report& r, const std::string& what, const ON_Mesh& mesh, const Json& g) {
  // Faces that are not triangles are counted as quads, so quads equal faces minus triangles.
  int triangles = 0;
  for (int i = 0; i < mesh.FaceCount(); i++)
    triangles += mesh.m_F[i].IsTriangle() ? 1 : 0;
  r.Number(what + " vertices", mesh.VertexCount(), g.at("vertexCount"));
  r.Number(what + " faces", mesh.FaceCount(), g.at("faceCount"));
  r.Number(what + " triangles", triangles, g.at("triangleCount"));
  r.Number(what + " quads", mesh.FaceCount() - triangles, g.at("quadCount"));
  r.Number(what + " normals", mesh.m_N.Count(), g.at("normalCount"));
  r.Number(what + " texture coordinates", mesh.m_T.Count(), g.at("textureCoordinateCount"));
}

// Classes as this toolkit gives them: the dump's reader turns arrows into line curves and
// dots into its newer text dot; this toolkit keeps the first-generation arrow and dot.
void CompareObject(Report& r, const std::string& what, const ON_Object* object,
                   const Json& theirs) {
  // The dump entry's class and geometry are read before the null check, so the entry must have
  // both even when the object is missing.
  const std::string cls = theirs.at("class").get<std::string>();
  const Json& g = theirs.at("geometry");
  if (!object) {
    r.Add(what + ": no object");
    return;
  }
  // The annotation casts come before the broader point and curve casts, so those later tests
  // cannot claim an arrow or dot first.
  if (const ON_AnnotationArrow* arrow = ON_AnnotationArrow::Cast(object)) {
    // " (arrow)" is added to both sides, so a mismatch still reads as an arrow while the dump must
    // say LineCurve.
    r.Check(what + " class", std::string("LineCurve (arrow)"), cls + " (arrow)");
    r.Point(what + " tail", arrow->Tail(), g.at("from"));
    r.Point(what + " head", arrow->Head(), g.at("to"));
    // Expects the dump's line domain to end at the arrow's length.
    r.Number(what + " length", arrow->Vector().Length(), g.at("domain")[1]);
  } else if (const ON_AnnotationTextDot* dot = ON_AnnotationTextDot::Cast(object)) {
    r.Check(what + " class", std::string("TextDot"), cls);
    r.Point(what + " point", dot->point, g.at("point"));
    r.Check(what + " text", ON_WideStringToUTF8(dot->m_text), g.at("text").get<std::string>());
  } else if (const ON_Point* point = ON_Point::Cast(object)) {
    r.Check(what + " class", std::string("Point"), cls);
    r.Point(what + " location", point->point, g.at("location"));
  } else if (const ON_Brep* brep = ON_Brep::Cast(object)) {
    r.Check(what + " class", std::string("Brep"), cls);
    CompareBrep(r, what, *brep, g);
  } else if (const ON_Mesh* mesh = ON_Mesh::Cast(object)) {
    r.Check(what + " class", std::string("Mesh"), cls);
    CompareMesh(r, what, *mesh, g);
  } else if (const ON_Curve* curve = ON_Curve::Cast(object)) {
    // Only the three known curve classes get names; anything else prints "?" and shows as a class
    // difference.
    const char* name = ON_NurbsCurve::Cast(curve)  ? "NurbsCurve"
                       : ON_LineCurve::Cast(curve) ? "LineCurve"
                       : ON_PolyCurve::Cast(curve) ? "PolyCurve"
                                                   : "?";
    r.Check(what + " class", std::string(name), cls);
    // Only segments of long poly-curves are abbreviated in the dump; whole curves are not.
    if (!g.contains("domain") || !g.contains("start") || !g.contains("end"))
      r.Add(what + ": no curve figures in the dump");
    CompareCurve(r, what, *curve, g);
  } else {
    r.Add(what + ": unexpected class " + object->ClassId()->ClassName());
  }
}

void CompareLight(Report& r, const std::string& what, const ONX_Model_RenderLight& entry,
                  const Json& theirs) {
  const Json& g = theirs.at("geometry");
  // Only spot against not-spot is compared for the style.
  r.Check(what + " style", entry.m_light.Style() == ON::world_spot_light,
          g.at("style").get<std::string>() == "WorldSpot");
  r.Point(what + " location", entry.m_light.m_location, g.at("location"));
  // The direction vector is turned into a point to reuse the Point helper.
  r.Point(what + " direction", ON_3dPoint(entry.m_light.m_direction), g.at("direction"));
  CompareRgb(r, what + " diffuse", entry.m_light.m_diffuse, g.at("diffuse"));
  // The layer index sits on the dump entry itself, not under geometry.
  r.Number(what + " layer index", entry.m_attributes.m_layer_index, theirs.at("layerIndex"));
}

std::vector<std::string> CompareSample(const fs::path& file) {
  const std::string name = file.filename().string();
  Report r(name);
  // The dump sits beside the sample with the same stem and a .json extension.
  fs::path json_path = file;
  json_path.replace_extension(".json");
  const std::vector<unsigned char> text = ReadBytes(json_path);
  Json dump;
  if (!ParseJson(std::string(text.begin(), text.end()), dump)) {
    r.Add("cannot parse the dump");
    return r.Lines();
  }
  ONX_Model model;
  r.Check("readOk", model.Read(file.string().c_str()), dump.at("readOk").get<bool>());
  // Checked against zero whatever the dump says: a sample must read without checksum errors.
  r.Check("checksum errors", model.m_crc_error_count, 0);
  // What the one-shot mesh reader asks of a read file: no fatal fault without repairs.
  r.Check("audit not fatal", model.Audit(false) >= 0, true);
  CompareHeader(r, model, dump);
  CompareLayersAndMaterials(r, model, dump);
  // The dump lists lights among its objects, while the toolkit keeps them in a separate table, so
  // the totals are compared summed.
  r.Number("object count (objects and lights)",
           model.m_object_table.Count() + model.m_light_table.Count(), dump.at("objectCount"));
  // One dump list is split into two counters by class; oi counts only non-light entries, which is
  // the numbering kMarkerCases uses.
  int oi = 0, li = 0;
  for (const Json& theirs : dump.at("objects")) {
    if (theirs.at("class").get<std::string>() == "Light") {
      const std::string what = "light " + std::to_string(li);
      // Entries beyond the toolkit's tables are skipped, since the summed count check above
      // already reports the shortfall.
      if (li < model.m_light_table.Count()) CompareLight(r, what, model.m_light_table[li], theirs);
      li++;
      continue;
    }
    const std::string what = "object " + std::to_string(oi);
    if (oi < model.m_object_table.Count()) {
      const ONX_Model_Object& mo = model.m_object_table[oi];
      CompareObject(r, what, mo.m_object, theirs);
      CompareAttributes(r, what, name, oi, mo.m_attributes, theirs);
    }
    oi++;
  }
  return r.Lines();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Caps the message at 200 lines; for example 250 differences print 200 lines and "... and 50
  // more".
  const size_t shown = std::min<size_t>(lines.size(), 200);
  for (size_t i = 0; i < shown; i++)
    text += lines[i] + "\n";
  if (shown < lines.size()) text += "... and " + std::to_string(lines.size() - shown) + " more\n";
  return text;
}

} // namespace

TEST(VersionOne, EverySampleAgreesWithTheIndependentDump) {
  const std::vector<fs::path> files = V1Samples();
  // Missing sample data skips the test instead of failing it.
  if (files.empty()) GTEST_SKIP() << "no V1 samples under " << V1Dir();
  std::vector<std::string> differences;
  // Differences from every sample are gathered before the single expectation, so one run shows all
  // disagreements.
  for (const fs::path& file : files) {
    const std::vector<std::string> lines = CompareSample(file);
    differences.insert(differences.end(), lines.begin(), lines.end());
  }
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n"
                                   << Joined(differences);
}

namespace {

// Little-endian bytes of a chunk body, built up field by field.
class Body {
public:
  // Keeps only the low byte of v.
  Body& I8(int v) {
    m_b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  // Low byte first, matching the little-endian layout of the other fields.
  Body& I16(int v) { return I8(v & 0xFF).I8((v >> 8) & 0xFF); }
  // Takes long long so that both negative values and unsigned tcodes fit; only the low 32 bits are
  // written, low byte first.
  Body& I32(long long v) {
    const unsigned int u = static_cast<unsigned int>(v);
    for (int k = 0; k < 4; k++)
      m_b.push_back(static_cast<unsigned char>(u >> (8 * k)));
    return *this;
  }
  // Copies the double's in-memory bytes as they are.
  Body& F64(double v) {
    unsigned char raw[8];
    std::memcpy(raw, &v, 8);
    m_b.insert(m_b.end(), raw, raw + 8);
    return *this;
  }
  Body& Raw(const void* p, size_t n) {
    const unsigned char* c = static_cast<const unsigned char*>(p);
    m_b.insert(m_b.end(), c, c + n);
    return *this;
  }
  Body& Text(const std::string& s) {
    // A 4-byte length followed by the characters, with no terminator.
    return I32(static_cast<long long>(s.size())).Raw(s.data(), s.size());
  }
  // A chunk header is the tcode and the body length, followed by the body bytes.
  Body& Chunk(unsigned int tcode, const Body& body) {
    I32(tcode).I32(static_cast<long long>(body.m_b.size()));
    return Raw(body.m_b.data(), body.m_b.size());
  }
  // A short chunk carries its value in the length field and has no body.
  Body& Short(unsigned int tcode, long long value) { return I32(tcode).I32(value); }
  // Closes an attribute or table list with a zero-valued end-of-table short chunk.
  Body& End() { return Short(TCODE_ENDOFTABLE, 0); }
  Body& XData(const std::string& id, const std::string& data) {
    Body x;
    // The body holds both lengths first, then the id and data bytes, and is wrapped in an XDATA
    // chunk.
    x.I32(static_cast<long long>(id.size())).I32(static_cast<long long>(data.size()));
    x.Raw(id.data(), id.size()).Raw(data.data(), data.size());
    return Chunk(TCODE_XDATA, x);
  }
  // The version-1 checksum of the direct bytes so far, high byte first.
  Body& Crc16() {
    // Seeded with 1 over every byte written so far, then fed two zero bytes, so it must be the
    // last thing added to the body it covers.
    ON__UINT16 crc = ON_CRC16(1, m_b.size(), m_b.data());
    const unsigned char zero[2] = {0, 0};
    crc = ON_CRC16(crc, 2, zero);
    return I8(crc >> 8).I8(crc & 0xFF);
  }
  const std::vector<unsigned char>& Bytes() const { return m_b; }

private:
  std::vector<unsigned char> m_b;
};

Body Point(double x, double y, double z) {
  Body b;
  // Three doubles, in order x, y, z.
  return b.F64(x).F64(y).F64(z);
}

Body Time() {
  Body b;
  // 2002-10-18 23:20:16, a Friday, day 290 of the year.
  return b.I32(16).I32(20).I32(23).I32(18).I32(9).I32(102).I32(5).I32(290);
}

// A line span: order 2, two CVs, knots as given (no clamp byte below order 3).
Body LineSpan(double k0, double k1, const ON_3dPoint& a, const ON_3dPoint& b) {
  Body stuff;
  // The doubles that follow are six zeros, then the two knots, then the two 3-D CVs.
  stuff.I8(3).I8(0).I8(2).I16(2).I8(0).I8(0);
  for (int k = 0; k < 6; k++)
    stuff.F64(0.0);
  stuff.F64(k0).F64(k1).F64(a.x).F64(a.y).F64(a.z).F64(b.x).F64(b.y).F64(b.z);
  Body spl;
  // Only the SPLSTUFF chunk is built here; the caller wraps it in its own LEGACY_SPL chunk.
  return spl.Chunk(TCODE_LEGACY_SPLSTUFF, stuff);
}

// Summary, units, three layers, ten points that exercise the attribute items, a curve of two
// line spans and a spot light.
Body Fixture() {
  Body f;
  // The 32-byte signature ends in the version digit 1.
  f.Raw("3D Geometry File Format        1", 32);
  Body comment;
  // 39 bytes; the checksum test computes the summary's offset from this length.
  comment.Raw("Interface:     Rhinoceros 1.1\n  Maker\n", 39);
  f.Chunk(TCODE_COMMENTBLOCK, comment);
  Body summary;
  // Creator, creation time, a zero, editor, edit time, a zero, then the revision count 3 that the
  // test expects.
  summary.Text("someone").Raw(Time().Bytes().data(), 32).I32(0).Text("someone");
  // The checksum goes last, covering every summary byte before it.
  summary.Raw(Time().Bytes().data(), 32).I32(0).I32(3).Crc16();
  f.Chunk(TCODE_SUMMARY, summary);
  Body units;
  // The test below expects millimetres and an angle tolerance of 0.05 from this chunk.
  f.Chunk(TCODE_UNIT_AND_TOLERANCES, units.I32(1).I32(2).F64(0.001).F64(0.01).F64(0.05));
  for (const char* name : {"Default", "Holding", "Parts"}) {
    Body layer, layer_name;
    // Each layer has a name chunk, a colour short chunk and an end mark, giving layers 0, 1 and 2.
    layer.Chunk(TCODE_LAYERNAME, layer_name.Text(name)).Short(TCODE_RGB, 0x0000FF).End();
    f.Chunk(TCODE_LAYER, layer);
  }
  // Each point record is the coordinates (1, 2, 3), then the given attribute chunks, then an end
  // mark, wrapped in an RH_POINT chunk.
  auto point = [&f](Body attributes) {
    Body p = Point(1, 2, 3);
    p.Raw(attributes.Bytes().data(), attributes.Bytes().size()).End();
    f.Chunk(TCODE_RH_POINT, p);
  };
  const double arrow[3] = {1.0, 0.0, 0.0};
  Body a0, a1, a2, a3, a4, a5, a7, a8, a9;
  // The hide marker names "Parts" with a trailing NUL, so the object is expected to move to layer
  // 2 and become hidden.
  point(a0.Short(TCODE_LAYERREF, 1)
            .XData("RhHidePrevLayer", std::string("Parts\0", 6))
            .Short(TCODE_LAYERREF, 1));
  // Lower-case "parts" still finds layer 2, and the object is expected to become locked but stay
  // visible.
  point(a1.Short(TCODE_LAYERREF, 1).XData("RHFREEZEPREVLAYER", "parts"));
  // The marker names no layer, so the object is expected to stay on layer 1, visible.
  point(a2.XData("RhHidePrevLayer", "Missing").Short(TCODE_LAYERREF, 1));
  // 24 bytes holding the arrow vector (1, 0, 0), giving the expected head (2, 2, 3).
  point(a3.XData("RhAnnotateArrow", std::string(reinterpret_cast<const char*>(arrow), 24)));
  // The dot's text is expected to stop at the NUL, leaving "hello".
  point(a4.XData("RhAnnotateDot", std::string("hello\0junk", 10)));
  // Expected to be read back with the text " ".
  point(a5.XData("RhAnnotateDot", ""));
  // Written with length 0 by early writers: the record ends where its attributes do.
  f.I32(TCODE_RH_POINT).I32(0);
  // Coordinates, layer reference and end mark are appended straight to the file after the
  // zero-length header.
  f.Raw(Point(7, 8, 9).Bytes().data(), 24).Short(TCODE_LAYERREF, 2).End();
  // The test expects material 0 from this colour and transparency.
  point(a7.Short(TCODE_RGB, 0x32FF0000).Short(TCODE_TRANSPARENCY, 140));
  Body bump, texture;
  // Puts a bump-map material into the table (entry 1), while the object itself keeps material -1.
  point(a8.Chunk(TCODE_BUMPMAP, bump.Text("bump.bmp")));
  // Puts a texture material into the table (entry 2), yet the object is expected to get index 1.
  point(a9.Chunk(TCODE_TEXTUREMAP, texture.Text("tex.jpg")));
  Body crv, stuff, spl0, spl1;
  stuff.I8(3).I8(0).I16(2);
  for (int k = 0; k < 6; k++)
    stuff.F64(0.0);
  // The first span's knots run from 1 down to 0; the test expects that segment's domain to start
  // at -1.
  stuff.Chunk(TCODE_LEGACY_SPL, LineSpan(1.0, 0.0, ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
  // Knots 5 to 6 do not follow the first span, and the test expects the poly-curve parameters -1,
  // 0, 1.
  stuff.Chunk(TCODE_LEGACY_SPL, LineSpan(5.0, 6.0, ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
  // The curve record is a layer reference, a short display chunk, then the CRVSTUFF chunk holding
  // both spans.
  crv.Short(TCODE_LAYERREF, 2).Short(TCODE_DISP_CPLINES, 1).Chunk(TCODE_LEGACY_CRVSTUFF, stuff);
  f.Chunk(TCODE_LEGACY_CRV, crv);
  Body light;
  // The test expects location (0, 0, 2), direction (0, 0, -2) and a spot angle of atan(0.5) from
  // these twelve doubles.
  light.F64(0).F64(0).F64(0).F64(1).F64(0).F64(0).F64(0).F64(1).F64(0).F64(1).F64(2).F64(0);
  light.Short(TCODE_LAYERREF, 2).Short(TCODE_RGB, 0x00FF00).End();
  f.Chunk(TCODE_RH_SPOTLIGHT, light);
  Body end_mark;
  // The end mark stores the final file length: the bytes so far plus its own 8-byte header and
  // 4-byte body, so 1000 bytes before it store 1012.
  return f.Chunk(TCODE_ENDOFFILE, end_mark.I32(static_cast<long long>(f.Bytes().size() + 12)));
}

// Expected results for one object of the hand-made file, in table order.
struct ObjectCase {
  const char* name;
  const char* class_name;
  int layer;
  bool visible;
  // Mode value compared as an int.
  int mode;
  // A material index of -1 means none.
  int material;
};

} // namespace

TEST(VersionOne, HandMadeFileReadsEveryAttributeItem) {
  const Body file = Fixture();
  ONX_Model model;
  // ASSERT, because every check below indexes tables that only a successful read fills.
  ASSERT_TRUE(ReadModel(file.Bytes(), model));
  EXPECT_EQ(1, model.m_3dm_file_version);
  EXPECT_EQ(0, model.m_crc_error_count);
  EXPECT_EQ("Rhinoceros 1.1",
            ON_WideStringToUTF8(model.m_properties.m_Application.m_application_name));
  EXPECT_EQ("Maker\n", ON_WideStringToUTF8(model.m_properties.m_Application.m_application_details));
  EXPECT_EQ(3, model.m_properties.m_RevisionHistory.m_revision_count);
  EXPECT_EQ(ON::millimeters, model.m_settings.m_ModelUnitsAndTolerances.m_unit_system);
  EXPECT_DOUBLE_EQ(0.05, model.m_settings.m_ModelUnitsAndTolerances.m_angle_tolerance);
  // Matches the length written into the end-of-file chunk.
  EXPECT_EQ(file.Bytes().size(), static_cast<size_t>(model.m_file_length));
  ASSERT_EQ(3, model.m_layer_table.Count());
  EXPECT_EQ("Parts", ON_WideStringToUTF8(model.m_layer_table[2].LayerName()));

  // The bump map counts as a material only where materials are gathered, so the object that
  // follows it takes the number before its own material's position.
  ASSERT_EQ(3, model.m_material_table.Count());
  EXPECT_EQ(255, model.m_material_table[0].Diffuse().Blue());
  EXPECT_DOUBLE_EQ(127.5, model.m_material_table[0].Shine());
  EXPECT_DOUBLE_EQ(140.0 / 255.0, model.m_material_table[0].Transparency());
  EXPECT_EQ("bump.bmp", ON_WideStringToUTF8(model.m_material_table[1].m_bump_bitmap_filename));
  EXPECT_EQ("tex.jpg", ON_WideStringToUTF8(model.m_material_table[2].m_texture_bitmap_filename));

  const ObjectCase cases[] = {
      {"hide marker naming an existing layer", "ON_Point", 2, false, ON::normal_object, -1},
      {"freeze marker", "ON_Point", 2, true, ON::locked_object, -1},
      {"hide marker naming no layer", "ON_Point", 1, true, ON::normal_object, -1},
      {"arrow", "ON_AnnotationArrow", 0, true, ON::normal_object, -1},
      {"dot", "ON_AnnotationTextDot", 0, true, ON::normal_object, -1},
      {"dot without text", "ON_AnnotationTextDot", 0, true, ON::normal_object, -1},
      {"point chunk of length 0", "ON_Point", 2, true, ON::normal_object, -1},
      {"colour and transparency", "ON_Point", 0, true, ON::normal_object, 0},
      {"bump map only", "ON_Point", 0, true, ON::normal_object, -1},
      {"texture", "ON_Point", 0, true, ON::normal_object, 1},
      {"curve of two line spans", "ON_PolyCurve", 2, true, ON::normal_object, -1},
  };
  // The table must hold exactly as many objects as there are cases, so cases[i] is valid for every
  // i of the loop.
  ASSERT_EQ(static_cast<int>(std::size(cases)), model.m_object_table.Count());
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ObjectCase& c = cases[i];
    const ONX_Model_Object& mo = model.m_object_table[i];
    ASSERT_NE(nullptr, mo.m_object) << c.name;
    EXPECT_STREQ(c.class_name, mo.m_object->ClassId()->ClassName()) << c.name;
    EXPECT_EQ(c.layer, mo.m_attributes.m_layer_index) << c.name;
    EXPECT_EQ(c.visible, mo.m_attributes.m_bVisible) << c.name;
    EXPECT_EQ(c.mode, static_cast<int>(mo.m_attributes.Mode())) << c.name;
    EXPECT_EQ(c.material, mo.m_attributes.m_material_index) << c.name;
    EXPECT_FALSE(ON_UuidIsNil(mo.m_attributes.m_uuid)) << c.name;
  }
  const ON_AnnotationArrow* arrow = ON_AnnotationArrow::Cast(model.m_object_table[3].m_object);
  ASSERT_NE(nullptr, arrow);
  // The point (1, 2, 3) plus the arrow vector (1, 0, 0).
  EXPECT_EQ(ON_3dPoint(2, 2, 3), arrow->Head());
  EXPECT_EQ("hello", ON_WideStringToUTF8(
                         ON_AnnotationTextDot::Cast(model.m_object_table[4].m_object)->m_text));
  // An empty dot text is read back as a single space.
  EXPECT_EQ(" ", ON_WideStringToUTF8(
                     ON_AnnotationTextDot::Cast(model.m_object_table[5].m_object)->m_text));
  EXPECT_EQ(ON_3dPoint(7, 8, 9), ON_Point::Cast(model.m_object_table[6].m_object)->point);

  // Rhino 1.0 negated the knots of some lines; the second span's domain does not continue
  // the first, so the poly-curve shifts it on.
  const ON_PolyCurve* poly = ON_PolyCurve::Cast(model.m_object_table[10].m_object);
  ASSERT_NE(nullptr, poly);
  ASSERT_EQ(2, poly->Count());
  EXPECT_STREQ("ON_LineCurve", poly->SegmentCurve(0)->ClassId()->ClassName());
  // The reversed knots 1, 0 become a domain starting at -1.
  EXPECT_EQ(-1.0, poly->SegmentCurve(0)->Domain()[0]);
  ASSERT_EQ(3, poly->m_t.Count());
  EXPECT_EQ(-1.0, poly->m_t[0]);
  EXPECT_EQ(0.0, poly->m_t[1]);
  EXPECT_EQ(1.0, poly->m_t[2]);

  ASSERT_EQ(1, model.m_light_table.Count());
  const ON_Light& light = model.m_light_table[0].m_light;
  EXPECT_EQ(ON::world_spot_light, light.Style());
  EXPECT_EQ(ON_3dPoint(0, 0, 2), light.m_location);
  EXPECT_EQ(ON_3dVector(0, 0, -2), light.m_direction);
  // Equal to the atan(0.5) angle expressed in degrees.
  EXPECT_NEAR(std::atan(0.5) * 180.0 / ON_PI, light.m_spot_angle, 1e-12);
  EXPECT_EQ(255, light.m_diffuse.Green());
  // The layer reference written after the light's data.
  EXPECT_EQ(2, model.m_light_table[0].m_attributes.m_layer_index);
}

TEST(VersionOne, ChecksumMismatchFailsTheReadButKeepsTheModel) {
  std::vector<unsigned char> bytes = Fixture().Bytes();
  // The first letter of the creator's name in the summary, which carries a checksum.
  const size_t comment_end = 32 + 8 + 39;
  // Offset: 32 signature bytes, the 8-byte comment header and 39-byte comment, then the 8-byte
  // summary header and the name's 4-byte length field.
  bytes[comment_end + 8 + 4] ^= 0x01;
  ONX_Model model;
  // The read reports failure, but the count and object table show the reader went on past the bad
  // summary.
  EXPECT_FALSE(ReadModel(bytes, model));
  EXPECT_EQ(1, model.m_crc_error_count);
  // All eleven objects are still read.
  EXPECT_EQ(11, model.m_object_table.Count());
}

namespace {

// Offsets where a top-level chunk of a version-1 file ends.
std::set<size_t> TopLevelEnds(const std::vector<unsigned char>& bytes) {
  std::set<size_t> ends;
  // Starts after the 32-byte signature; a trailing partial header ends the walk.
  size_t pos = 32;
  while (pos + 8 <= bytes.size()) {
    unsigned int tcode = 0, value = 0;
    for (int k = 0; k < 4; k++) {
      tcode |= static_cast<unsigned int>(bytes[pos + k]) << (8 * k);
      value |= static_cast<unsigned int>(bytes[pos + 4 + k]) << (8 * k);
    }
    pos += 8;
    // Short chunks (TCODE_SHORT bit set) and tcode 0 have no body, so only their 8-byte header is
    // skipped.
    if ((tcode & TCODE_SHORT) == 0 && tcode != 0) pos += value;
    // Each recorded offset is one where a cut copy is expected to read successfully.
    ends.insert(pos);
  }
  return ends;
}

// The pixels of the preview image: a changed byte there changes nothing else.
bool InPreviewPixels(const std::vector<unsigned char>& bytes, size_t i) {
  size_t pos = 32;
  while (pos + 8 <= bytes.size()) {
    unsigned int tcode = 0, value = 0;
    for (int k = 0; k < 4; k++) {
      tcode |= static_cast<unsigned int>(bytes[pos + k]) << (8 * k);
      value |= static_cast<unsigned int>(bytes[pos + 4 + k]) << (8 * k);
    }
    const size_t body = pos + 8;
    // The same walk as TopLevelEnds, stopping at the first preview chunk.
    pos = body + (((tcode & TCODE_SHORT) == 0 && tcode != 0) ? value : 0);
    // The first 40 bytes of the preview body are still treated as structure; only the bytes after
    // them up to the chunk end count as pixels.
    if (tcode == TCODE_BITMAPPREVIEW) return i >= body + 40 && i < pos;
  }
  return false;
}

// Each test skips any of these that is missing from the test data.
const char* const kDamageSamples[] = {"v1_three_points.3dm", "v1_three_curves.3dm",
                                      "v1_five_solids.3dm"};

} // namespace

TEST(VersionOne, CutShortCopiesReadOnlyWhenCutBetweenChunks) {
  int checked = 0;
  for (const char* name : kDamageSamples) {
    const fs::path file = V1Dir() / name;
    // Missing samples are skipped one by one, so the rest still run.
    if (!fs::exists(file)) continue;
    checked++;
    const std::vector<unsigned char> good = ReadBytes(file);
    ONX_Model full;
    // The full read sets the object bound that every prefix is checked against.
    ASSERT_TRUE(ReadModel(good, full)) << name;
    const std::set<size_t> ends = TopLevelEnds(good);
    int failures = 0;
    // Every prefix length from 0 to size - 1, so the whole file is not part of this loop.
    for (size_t n = 0; n < good.size(); n++) {
      ONX_Model model;
      const bool ok = ReadPrefix(good, n, model);
      // A successful read of a prefix that does not end on a top-level chunk boundary counts as a
      // failure.
      if (ok && ends.count(n) == 0) failures++;
      // Only the first four unexpected successes are reported one by one; the total count is
      // checked after the loop.
      if (ok && ends.count(n) == 0 && failures < 5)
        ADD_FAILURE() << name << " cut to " << n << " reads";
      EXPECT_LE(model.m_object_table.Count(), full.m_object_table.Count()) << name << " " << n;
    }
    EXPECT_EQ(0, failures) << name;
  }
  // The skip comes after the loop so files that are present are still tested.
  if (checked == 0) GTEST_SKIP() << "no V1 samples under " << V1Dir();
}

TEST(VersionOne, EverySingleByteChangeReadsOrFailsCleanly) {
  int checked = 0;
  for (const char* name : kDamageSamples) {
    const fs::path file = V1Dir() / name;
    if (!fs::exists(file)) continue;
    checked++;
    const std::vector<unsigned char> good = ReadBytes(file);
    // Counted from the undamaged file; each top-level chunk yields at most one object.
    const size_t chunks = TopLevelEnds(good).size();
    for (size_t i = 0; i < good.size(); i++) {
      // Pixel bytes are skipped: changing them changes nothing else.
      if (InPreviewPixels(good, i)) continue;
      std::vector<unsigned char> bytes = good;
      // XOR with 0xA5 changes several bits of each byte.
      bytes[i] ^= 0xA5;
      ONX_Model model;
      // The read's result is ignored; only the soundness of whatever was read is checked.
      ReadModel(bytes, model);
      // Whatever was read is sound: no more objects than chunks, none of them null.
      ASSERT_LE(static_cast<size_t>(model.m_object_table.Count()), chunks) << name << " byte " << i;
      for (int k = 0; k < model.m_object_table.Count(); k++)
        ASSERT_NE(nullptr, model.m_object_table[k].m_object) << name << " byte " << i;
    }
  }
  if (checked == 0) GTEST_SKIP() << "no V1 samples under " << V1Dir();
}

namespace {

// RhinoIO NURBS data of an order-2 line from a to b (dim 2 or 3) over [0, 1].
Body RhinoIOLine(int dim, const ON_3dPoint& a, const ON_3dPoint& b) {
  Body data;
  // After the knots 0 and 1 come the two CVs, each with dim coordinates, so a 2-D line drops z.
  data.I32(100).I32(dim).I32(0).I32(2).I32(2).I32(0).F64(0.0).F64(1.0);
  for (const ON_3dPoint& p : {a, b}) {
    data.F64(p.x).F64(p.y);
    if (dim == 3) data.F64(p.z);
  }
  Body inner, outer;
  inner.Chunk(TCODE_RHINOIO_OBJECT_DATA, data);
  // The data chunk is wrapped in a NURBS-curve chunk, which is how the brep embeds its lines and
  // how the curve object below strips the header off.
  return outer.Chunk(TCODE_RHINOIO_OBJECT_NURBS_CURVE, inner);
}

// The unit square as a RhinoIO brep: one bilinear face, four boundary trims and edges.
Body RhinoIOSquare() {
  const ON_3dPoint corner[4] = {ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0),
                                ON_3dPoint(0, 1, 0)};
  Body data;
  data.I32(101);
  // Two lists of four lines, first in two dimensions, then in three; line k runs from corner k to
  // corner k+1 mod 4, so the fourth closes back to corner 0.
  for (int dim : {2, 3}) {
    data.I32(4);
    for (int k = 0; k < 4; k++) {
      const Body line = RhinoIOLine(dim, corner[k], corner[(k + 1) % 4]);
      // Each line in a list is preceded by an int 1.
      data.I32(1).Raw(line.Bytes().data(), line.Bytes().size());
    }
  }
  Body srf, srf_inner, srf_outer;
  // Two by two CVs and the knots 0 and 1 in each direction.
  srf.I32(100).I32(3).I32(0).I32(2).I32(2).I32(2).I32(2).I32(0);
  srf.F64(0).F64(1).F64(0).F64(1);
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++)
      srf.F64(i).F64(j).F64(0);
  srf_inner.Chunk(TCODE_RHINOIO_OBJECT_DATA, srf);
  srf_outer.Chunk(TCODE_RHINOIO_OBJECT_NURBS_SURFACE, srf_inner);
  data.I32(1).Raw(srf_outer.Bytes().data(), srf_outer.Bytes().size());
  data.I32(4);
  for (int k = 0; k < 4; k++)
    data.I32(k).F64(corner[k].x).F64(corner[k].y).F64(0).I32(2).I32((k + 3) % 4).I32(k).F64(0);
  data.I32(4);
  for (int k = 0; k < 4; k++)
    data.I32(k).I32(k).F64(0).F64(1).I32(k).I32((k + 1) % 4).I32(1).I32(k).F64(0);
  data.I32(4);
  for (int k = 0; k < 4; k++) {
    // Trim k uses curve k over [0, 1] with edge k; the test expects boundary trims with S and E
    // iso flags on trims 0 and 1.
    data.I32(k).I32(k).F64(0).F64(1).I32(k).I32(k).I32((k + 1) % 4).I32(0).I32(1).I32(0).I32(0);
    data.F64(0).F64(0);
    for (int n = 0; n < 6; n++)
      data.F64(0);
    data.F64(0).F64(0);
  }
  // The run 0, 1, 2, 3 lists the four trims in order.
  data.I32(1).I32(0).I32(4).I32(0).I32(1).I32(2).I32(3).I32(1).I32(0);
  data.I32(1).I32(0).I32(1).I32(0).I32(0).I32(0);
  for (int n = 0; n < 6; n++)
    data.F64(0);
  Body brep, end;
  // The layer reference follows the data chunk, and an empty END chunk closes the object; the test
  // expects layer 1.
  brep.Chunk(TCODE_RHINOIO_OBJECT_DATA, data).Short(TCODE_LAYERREF, 1);
  return brep.Chunk(TCODE_RHINOIO_OBJECT_END, end);
}

Body AnnotationPlane(double ox) {
  Body b;
  // Origin (ox, 0, 0) and axes of lengths 2 and 3, which the reader is expected to turn into unit
  // axes.
  return b.F64(ox).F64(0).F64(0).F64(2).F64(0).F64(0).F64(0).F64(3).F64(0);
}

Body Points(int n) {
  Body b;
  for (int i = 0; i < n; i++)
    b.F64(i).F64(2 * i).F64(99);
  return b;
}

// a is taken by value, so callers reassign the result to grow a body.
Body Append(Body a, const Body& b) {
  return a.Raw(b.Bytes().data(), b.Bytes().size());
}

// RhinoIO brep and curve, then the annotation records, each followed by its attributes.
Body RecordsFixture() {
  Body f;
  f.Raw("3D Geometry File Format        1", 32);
  Body comment, units;
  // The comment has no "Interface" line, so the test expects an empty application name.
  f.Chunk(TCODE_COMMENTBLOCK, comment.Raw("no interface line", 17));
  // The test expects no unit system from this chunk.
  f.Chunk(TCODE_UNIT_AND_TOLERANCES, units.I32(1).I32(99).F64(0.01).F64(0.01).F64(0.05));
  for (const char* name : {"Default", "Notes"}) {
    Body layer, layer_name;
    // Layers 0 and 1 with names only, no colour chunk.
    f.Chunk(TCODE_LAYER, layer.Chunk(TCODE_LAYERNAME, layer_name.Text(name)).End());
  }
  // The first object, read back as a brep.
  f.Chunk(TCODE_RHINOIO_OBJECT_BREP, RhinoIOSquare());
  Body curve, end;
  const Body line = RhinoIOLine(3, ON_3dPoint(0, 0, 0), ON_3dPoint(0, 0, 5));
  // The line's own chunk holds the data chunk; the object repeats that layout at the top.
  curve.Raw(line.Bytes().data() + 8, line.Bytes().size() - 8).Short(TCODE_RGB, 0x00FF00);
  f.Chunk(TCODE_RHINOIO_OBJECT_NURBS_CURVE, curve.Chunk(TCODE_RHINOIO_OBJECT_END, end));
  Body text;
  text.I32(1).I32(0);
  // The huge origin coordinate is expected to be dropped to 0.
  text = Append(text, AnnotationPlane(1e11));
  // The text "Hi", then the font "Arial", weight 700 and height 2.5, which the test reads back.
  text.Text("Hi").I32(0).I32(0).Text("Arial").I32(700).F64(2.5).F64(0).F64(0);
  // The colour is numbered by the object pass only, so this text gets material 1 without adding a
  // table entry.
  f.Chunk(TCODE_TEXT_BLOCK, text.Short(TCODE_LAYERREF, 1).Short(TCODE_RGB, 0x0000FF).End());
  Body short_leader;
  short_leader.I32(1).I32(0);
  // A one-point leader; the expected class list has a single leader, so this record produces no
  // object.
  short_leader = Append(Append(short_leader, AnnotationPlane(0)).I32(0).I32(0).I32(1), Points(1));
  f.Chunk(TCODE_ANNOTATION_LEADER, short_leader.Short(TCODE_LAYERREF, 1).End());
  Body leader;
  leader.I32(1).I32(0);
  // The three-point leader that the test reads back.
  leader = Append(Append(leader, AnnotationPlane(0)).I32(0).I32(0).I32(3), Points(3));
  f.Chunk(TCODE_ANNOTATION_LEADER, leader.Short(TCODE_LAYERREF, 1).End());
  Body bad_leader;
  // A body with nothing after its first two ints; it produces no object either.
  f.Chunk(TCODE_ANNOTATION_LEADER, bad_leader.I32(2).I32(0));
  Body linear;
  linear.I32(1).I32(2);
  linear = Append(Append(linear, AnnotationPlane(0)), Points(11));
  // The test expects user text "<>", default text "12" and user-positioned text.
  linear.Text("<>").Text("12").I32(1).I32(0).I32(0);
  f.Chunk(TCODE_LINEAR_DIMENSION, linear.End());
  Body angular;
  angular.I32(1).I32(0);
  // The test expects angle 0.5 and radius 4 from the two doubles after the plane.
  angular = Append(angular, AnnotationPlane(0)).F64(0.5).F64(4).F64(0).F64(0).F64(0).F64(0);
  angular = Append(angular, Points(5)).Text("").Text("").I32(0).I32(0).I32(0);
  f.Chunk(TCODE_ANGULAR_DIMENSION, angular.End());
  Body radial;
  // The test expects this record to read back as a diameter dimension.
  radial.I32(1).I32(7);
  radial =
      Append(Append(radial, AnnotationPlane(0)), Points(5)).Text("").Text("").I32(0).I32(0).I32(0);
  f.Chunk(TCODE_RADIAL_DIMENSION, radial.End());
  // Old writers copied stray end marks into the middle of files.
  Body goo;
  // Reading must go on past it, since the point and mesh that follow are expected in the table.
  f.Chunk(TCODE_ENDOFFILE, goo.I32(12345));
  Body point = Point(4, 5, 6);
  // Its colour gives this point material index 2, one past the end of the two-entry table.
  f.Chunk(TCODE_RH_POINT, point.Short(TCODE_RGB, 0x00FF00).End());
  Body geometry, mesh;
  // The doubles are the box (0, 0, 0) to (1, 1, 1), within which the 16-bit values below place the
  // vertices.
  geometry.I32(3).I32(1).I32(1).I32(1).F64(0).F64(0).F64(0).F64(1).F64(1).F64(1);
  for (int q : {0, 0, 0, 65535, 0, 0, 0, 65535, 65535})
    geometry.I16(q);
  // A repeated last index makes the face a triangle.
  geometry.I16(0).I16(1).I16(2).I16(2);
  // Normals expected to come back as (0, 0, 1).
  for (int n : {0, 0, 127, 0, 0, 127, 0, 0, 127})
    geometry.I8(n);
  for (int t : {0, 0, 65535, 0, 0, 65535})
    geometry.I16(t);
  // The compressed geometry, then layer 1 and an end mark.
  mesh.Chunk(TCODE_COMPRESSED_MESH_GEOMETRY, geometry).Short(TCODE_LAYERREF, 1).End();
  f.Chunk(TCODE_MESH_OBJECT, mesh);
  return f;
}

} // namespace

TEST(VersionOne, HandMadeRhinoIOObjectsAndAnnotationRecords) {
  ONX_Model model;
  // Failing here stops the test before the tables are indexed.
  ASSERT_TRUE(ReadModel(RecordsFixture().Bytes(), model));
  EXPECT_EQ(ON::no_unit_system, model.m_settings.m_ModelUnitsAndTolerances.m_unit_system);
  EXPECT_TRUE(model.m_properties.m_Application.m_application_name.IsEmpty());
  const char* classes[] = {"ON_Brep",
                           "ON_NurbsCurve",
                           "ON_TextEntity",
                           "ON_Leader",
                           "ON_LinearDimension",
                           "ON_AngularDimension",
                           "ON_RadialDimension",
                           "ON_Point",
                           "ON_Mesh"};
  // Brep, curve, text, one leader, three dimensions, point and mesh: nine objects in file order.
  ASSERT_EQ(static_cast<int>(std::size(classes)), model.m_object_table.Count());
  for (int i = 0; i < model.m_object_table.Count(); i++)
    EXPECT_STREQ(classes[i], model.m_object_table[i].m_object->ClassId()->ClassName()) << i;

  const ON_Brep* brep = ON_Brep::Cast(model.m_object_table[0].m_object);
  ASSERT_NE(nullptr, brep);
  // Taken from the layer reference written after the brep's data.
  EXPECT_EQ(1, model.m_object_table[0].m_attributes.m_layer_index);
  EXPECT_EQ(1, brep->m_F.Count());
  EXPECT_EQ(4, brep->m_E.Count());
  EXPECT_EQ(4, brep->m_T.Count());
  EXPECT_EQ(4, brep->m_V.Count());
  EXPECT_TRUE(brep->IndicesAreValid());
  EXPECT_EQ(ON_3dPoint(1, 0, 0), brep->m_E[1].PointAtStart());
  EXPECT_EQ(ON_BrepTrim::boundary, brep->m_T[0].m_type);
  EXPECT_EQ(ON_Surface::S_iso, brep->m_T[0].m_iso);
  EXPECT_EQ(ON_Surface::E_iso, brep->m_T[1].m_iso);

  // Materials come from the objects the material pass visits; the annotation's colour is
  // numbered only by the object pass, so the point after it is one ahead of the table.
  ASSERT_EQ(2, model.m_material_table.Count());
  // The curve's colour is the first table entry.
  EXPECT_EQ(0, model.m_object_table[1].m_attributes.m_material_index);
  EXPECT_EQ(1, model.m_object_table[2].m_attributes.m_material_index);
  EXPECT_EQ(2, model.m_object_table[7].m_attributes.m_material_index);

  const ON_TextEntity* text = ON_TextEntity::Cast(model.m_object_table[2].m_object);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(ON::dtTextBlock, text->Type());
  EXPECT_EQ("Hi", ON_WideStringToUTF8(text->UserText()));
  EXPECT_EQ("Arial", ON_WideStringToUTF8(text->FaceName()));
  EXPECT_EQ(700, text->FontWeight());
  // Compared exactly, since 2.5 is exactly representable.
  EXPECT_EQ(2.5, text->Height());
  // A huge origin coordinate is dropped and the axes are made unit length.
  EXPECT_EQ(ON_3dPoint(0, 0, 0), text->Plane().origin);
  EXPECT_EQ(ON_3dVector(1, 0, 0), text->Plane().xaxis);
  EXPECT_EQ(ON_3dVector(0, 0, 1), text->Plane().zaxis);

  const ON_Leader* leader = ON_Leader::Cast(model.m_object_table[3].m_object);
  ASSERT_NE(nullptr, leader);
  ASSERT_EQ(3, leader->PointCount());
  // Point i was written as (i, 2i, 99), so point 2 reads as (2, 4).
  EXPECT_EQ(ON_2dPoint(2, 4), leader->Point(2));
  const ON_LinearDimension* linear = ON_LinearDimension::Cast(model.m_object_table[4].m_object);
  EXPECT_EQ(ON::dtDimLinear, linear->Type());
  EXPECT_EQ(11, linear->PointCount());
  EXPECT_EQ("<>", ON_WideStringToUTF8(linear->UserText()));
  EXPECT_EQ("12", ON_WideStringToUTF8(linear->DefaultText()));
  EXPECT_TRUE(linear->UserPositionedText());
  const ON_AngularDimension* angular = ON_AngularDimension::Cast(model.m_object_table[5].m_object);
  // The angle and radius are stored values, so exact comparison holds.
  EXPECT_EQ(0.5, angular->Angle());
  EXPECT_EQ(4.0, angular->Radius());
  EXPECT_EQ(ON::dtDimDiameter, ON_RadialDimension::Cast(model.m_object_table[6].m_object)->Type());

  const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[8].m_object);
  ASSERT_NE(nullptr, mesh);
  ASSERT_EQ(3, mesh->VertexCount());
  EXPECT_EQ(1.0f, mesh->m_V[1].x);
  EXPECT_EQ(1.0f, mesh->m_V[2].z);
  ASSERT_EQ(1, mesh->FaceCount());
  EXPECT_TRUE(mesh->m_F[0].IsTriangle());
  // The normal byte 127 is read back as exactly 1.0.
  EXPECT_EQ(1.0f, mesh->m_N[0].z);
  // The third vertex's texture coordinate 65535 is read back as 1.0.
  EXPECT_EQ(1.0f, mesh->m_T[2].y);
}

TEST(VersionOne, EverySingleByteChangeOfTheHandMadeFilesReadsOrFailsCleanly) {
  // Both hand-made files go through every prefix and every single-byte change.
  for (const Body& file : {Fixture(), RecordsFixture()}) {
    const std::vector<unsigned char>& good = file.Bytes();
    for (size_t n = 0; n < good.size(); n++) {
      ONX_Model model;
      ReadPrefix(good, n, model);
      // 11 is the larger fixture's object count, so no damaged read may produce more.
      ASSERT_LE(model.m_object_table.Count(), 11) << "cut to " << n;
    }
    for (size_t i = 0; i < good.size(); i++) {
      // Flips of the lowest bit, the highest bit and all bits of each byte.
      for (unsigned char flip : {0x01, 0x80, 0xFF}) {
        std::vector<unsigned char> bytes = good;
        bytes[i] ^= flip;
        ONX_Model model;
        // The result is ignored; only the soundness of the model is checked.
        ReadModel(bytes, model);
        ASSERT_LE(model.m_object_table.Count(), 11) << "byte " << i;
        for (int k = 0; k < model.m_object_table.Count(); k++)
          ASSERT_NE(nullptr, model.m_object_table[k].m_object) << "byte " << i;
      }
    }
  }
}

TEST(VersionOne, VersionTwoBodyBehindAVersionOneHeaderReadsAsVersionTwo) {
  ONX_Model source;
  ON_Layer layer;
  layer.SetLayerName(L"Body");
  source.m_layer_table.Append(layer);
  ONX_Model_Object& mo = source.m_object_table.AppendNew();
  mo.m_object = new ON_Point(1, 2, 3);
  // The model deletes the point it owns when it is destroyed.
  mo.m_bDeleteObject = true;
  // Polish prepares the model before it is written.
  source.Polish();
  ON_BinaryArchiveBuffer out(ON::write3dm);
  // Writes a version-2 archive to memory.
  ASSERT_TRUE(source.Write(out, 2));
  const std::vector<unsigned char> v2(out.Buffer(), out.Buffer() + out.SizeOfBuffer());
  // The tables begin after the signature and the comment chunk.
  unsigned int comment_length = 0;
  // The comment chunk's length field sits at bytes 36 to 39, after the 32-byte signature and the
  // 4-byte tcode.
  for (int k = 0; k < 4; k++)
    comment_length |= static_cast<unsigned int>(v2[36 + k]) << (8 * k);
  // Skips the signature, the comment chunk header and the comment body to reach the version-2
  // tables.
  const size_t tables = 32 + 8 + comment_length;

  Body f;
  f.Raw("3D Geometry File Format        1", 32);
  Body comment, units;
  f.Chunk(TCODE_COMMENTBLOCK, comment.Raw("Interface: Other", 16));
  f.Chunk(TCODE_UNIT_AND_TOLERANCES, units.I32(1).I32(2).F64(0.01).F64(0.01).F64(0.05));
  // A current-layer short chunk sits between the version-1 head and the version-2 tables.
  f.Short(TCODE_CURRENTLAYER, 0);
  // Appends the version-2 tables after the version-1 head.
  f.Raw(v2.data() + tables, v2.size() - tables);

  ONX_Model model;
  ASSERT_TRUE(ReadModel(f.Bytes(), model));
  // The version-2 body sets the archive version, although the header says version 1.
  EXPECT_EQ(2, model.m_3dm_file_version);
  // The comment from the version-1 head is kept.
  EXPECT_STREQ("Interface: Other", model.m_sStartSectionComments.Array());
  ASSERT_EQ(1, model.m_layer_table.Count());
  EXPECT_EQ("Body", ON_WideStringToUTF8(model.m_layer_table[0].LayerName()));
  ASSERT_EQ(1, model.m_object_table.Count());
  const ON_Point* point = ON_Point::Cast(model.m_object_table[0].m_object);
  ASSERT_NE(nullptr, point);
  EXPECT_EQ(ON_3dPoint(1, 2, 3), point->point);

  // Cut short, the version-2 body fails as a version-2 archive does.
  ONX_Model cut;
  // Cutting the last three bytes must make the read fail.
  EXPECT_FALSE(ReadPrefix(f.Bytes(), f.Bytes().size() - 3, cut));
}

TEST(VersionOne, Dump3dmPrintsVersionOneFilesLikeTheOthers) {
  const fs::path program = fs::path(BVK_BINARY_DIR) / "tools" / "dump3dm" / "dump3dm";
  const fs::path file = V1Dir() / "v1_T-Joint1.3dm";
  if (!fs::exists(program) || !fs::exists(file)) GTEST_SKIP() << "dump3dm or the sample is missing";
  // Paths are single-quoted for the shell that popen runs.
  const std::string command = "'" + program.string() + "' '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string text;
  char buffer[65536];
  size_t n = 0;
  // Reads the tool's whole output in 64 KiB pieces until fread returns 0.
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    text.append(buffer, n);
  // pclose returns the tool's exit status, which must be 0.
  EXPECT_EQ(0, pclose(pipe));
  Json dump;
  ASSERT_TRUE(ParseJson(text, dump));
  EXPECT_TRUE(dump.at("readOk").get<bool>());
  EXPECT_EQ(1, static_cast<int>(dump.at("archiveVersion").get<double>()));
  ONX_Model model;
  ASSERT_TRUE(model.Read(file.string().c_str()));
  // The tool's dump must list as many objects as the toolkit's own read of the same file.
  ASSERT_EQ(static_cast<size_t>(model.m_object_table.Count()), dump.at("objects").size());
  // Each dump entry must carry the toolkit's class name, such as ON_Point, in table order.
  for (int i = 0; i < model.m_object_table.Count(); i++)
    EXPECT_EQ(model.m_object_table[i].m_object->ClassId()->ClassName(),
              dump.at("objects")[static_cast<size_t>(i)].at("class").get<std::string>())
        << i;
}
