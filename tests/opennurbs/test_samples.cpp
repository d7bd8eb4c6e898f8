// Every V2/V3 sample and v2/v3 fixture of the shared test data, read with ONX_Model::Read and
// compared with the independent reader's dump beside it (archive version, layers, objects of
// the classes the toolkit has, their attributes and, through dump3dm, their geometry keys).
// Every difference is reported, not only the first. Archives of version 1 and of versions 4
// and above must fail cleanly; every read sample is also written as versions 3 and 2 and read
// back equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "test_json.h"
#include "opennurbs_archive.h"
#include "opennurbs_extensions.h"
#include "scratch_dir.h"
#include "testdata_config.h"

namespace fs = std::filesystem;

namespace {
// Lists the files directly inside dir whose extension, dot included, equals extension. The
// error_code overloads make a missing or unreadable directory give an empty or shorter list
// instead of throwing.
std::vector<fs::path> Files(const fs::path& dir, const char* extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  // Not recursive: entries of subdirectories are never listed.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == extension) files.push_back(entry.path());
  }
  // Sorting by path fixes the order, so every run visits and reports the files in the same
  // sequence.
  std::sort(files.begin(), files.end());
  return files;
}

// The V2/V3 samples and the v2/v3 fixtures, each with its dump.
std::vector<fs::path> ReadableArchives() {
  // A missing data root or directory only shortens the list; the tests that use it skip when it
  // comes back empty.
  const fs::path root(BVK_TESTDATA_DIR);
  std::vector<fs::path> all;
  // Directories are taken in this order and each one's files are sorted, so the result is grouped
  // by directory.
  for (const char* dir : {"samples/V2", "samples/V3", "fixtures/v2", "fixtures/v3"}) {
    for (const auto& f : Files(root / dir, ".3dm"))
      all.push_back(f);
  }
  return all;
}

// Binary mode keeps every byte unchanged; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  const std::string text = ReadText(path);
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::string UuidText(const ON_UUID& uuid) {
  // Room for the 36 characters of the textual form plus the terminating NUL; the returned pointer
  // is copied into the std::string before the buffer goes out of scope.
  char text[37];
  return ON_UuidToString(uuid, text);
}

// Maps the attribute's colour-source value to the dump's spelling. Values outside 0..3 give "?",
// which no dump name equals, so Check reports them.
const char* ColorSourceName(int source) {
  static const char* names[] = {"ColorFromLayer", "ColorFromObject", "ColorFromMaterial",
                                "ColorFromParent"};
  return (source >= 0 && source < 4) ? names[source] : "?";
}

// Same scheme for the object mode: 0..3 map to the dump's names, anything else to "?".
const char* ModeName(int mode) {
  static const char* names[] = {"Normal", "Hidden", "Locked", "InstanceDefinitionObject"};
  return (mode >= 0 && mode < 4) ? names[mode] : "?";
}

// The dump names a Rhino-internal class "old poly curve->ON_PolyCurve".
std::string ToolkitClassName(const std::string& archive_class) {
  // Keeps the part after the first "->", so "old poly curve->ON_PolyCurve" gives "ON_PolyCurve"; a
  // name without an arrow is returned unchanged.
  const size_t arrow = archive_class.find("->");
  return arrow == std::string::npos ? archive_class : archive_class.substr(arrow + 2);
}

// The toolkit reads records of a class only once the class is registered and can be created.
bool ToolkitHasClass(const std::string& name) {
  // An unregistered name has no class id and counts as absent.
  const ON_ClassId* id = ON_ClassId::ClassId(name.c_str());
  if (!id) return false;
  // A registered class whose Create returns null also counts as absent; the probe object serves
  // only that answer and is deleted at once.
  ON_Object* probe = id->Create();
  delete probe;
  return probe != nullptr;
}

// Collects every difference for one file instead of stopping at the first, each line prefixed with
// the file name so the test can print them all together.
class Report {
public:
  explicit Report(std::string file) : m_file(std::move(file)) {}
  // Needs only == and streaming for A and B; bools stream as 1 or 0. Nothing is recorded when the
  // values agree.
  template <class A, class B> void Check(const std::string& what, const A& ours, const B& theirs) {
    if (ours == theirs) return;
    std::ostringstream s;
    s << m_file << ": " << what << ": ours " << ours << ", dump " << theirs;
    m_lines.push_back(s.str());
  }
  void Add(const std::string& what) { m_lines.push_back(m_file + ": " + what); }
  const std::vector<std::string>& Lines() const { return m_lines; }

private:
  std::string m_file;
  std::vector<std::string> m_lines;
};

// The dump holds a colour as an array of numbers stored as doubles; each is truncated to int
// before it is compared with the 0..255 channel. An array shorter than three gives one line
// instead of three checks.
void CompareRgb(Report& report, const std::string& what, const ON_Color& color, const Json& rgb) {
  if (rgb.size() < 3) {
    report.Add(what + ": no colour in the dump");
    return;
  }
  report.Check(what + " red", color.Red(), static_cast<int>(rgb[0].get<double>()));
  report.Check(what + " green", color.Green(), static_cast<int>(rgb[1].get<double>()));
  report.Check(what + " blue", color.Blue(), static_cast<int>(rgb[2].get<double>()));
}

void CompareLayers(Report& report, const ONX_Model& model, const Json& dump) {
  const Json& layers = dump.at("layers");
  report.Check("layer count", static_cast<size_t>(model.m_layer_table.Count()), layers.size());
  // Layers are paired by position up to the shorter table; entries beyond it show only through the
  // count line above.
  const size_t n = std::min(static_cast<size_t>(model.m_layer_table.Count()), layers.size());
  for (size_t i = 0; i < n; i++) {
    const ON_Layer& layer = model.m_layer_table[static_cast<int>(i)];
    const Json& theirs = layers[i];
    const std::string what = "layer " + std::to_string(i);
    // The toolkit's wide-string name is converted to UTF-8 so it compares with the dump's string.
    report.Check(what + " name", ON_WideStringToUTF8(layer.LayerName()),
                 theirs.at("name").get<std::string>());
    CompareRgb(report, what + " colour", layer.Color(), theirs.at("color"));
    report.Check(what + " visible", layer.IsVisible(), theirs.at("visible").get<bool>());
    report.Check(what + " locked", layer.IsLocked(), theirs.at("locked").get<bool>());
  }
}

const char* UnitSystemName(ON::unit_system units) {
  static const char* names[] = {"None",   "Microns",    "Millimeters", "Centimeters",
                                "Meters", "Kilometers", "Microinches", "Mils",
                                "Inches", "Feet",       "Miles",       "CustomUnits"};
  // Indexes the table with the enum's integer value; values outside 0..11 give "?", which the dump
  // never names.
  const int i = static_cast<int>(units);
  return (i >= 0 && i < 12) ? names[i] : "?";
}

bool Close(double a, double b) {
  // Relative tolerance 1e-9 of the larger magnitude, but never tighter than an absolute 1e-9: 1000
  // and 1000.0000005 differ by 5e-7, within 1e-6, so they count as equal; near zero, 1e-10 and 0
  // are within 1e-9.
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

std::string TimeText(const struct tm& t) {
  char text[96];
  // struct tm counts years from 1900 and months from 0, hence the offsets; milliseconds are always
  // written as zero to match the dump's form.
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.000Z", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

void ComparePropertiesAndSettings(Report& report, const ONX_Model& model, const Json& dump) {
  const Json& p = dump.at("properties");
  const ON_3dmProperties& ours = model.m_properties;
  report.Check("application name", ON_WideStringToUTF8(ours.m_Application.m_application_name),
               p.at("applicationName").get<std::string>());
  report.Check("created by", ON_WideStringToUTF8(ours.m_RevisionHistory.m_sCreatedBy),
               p.at("createdBy").get<std::string>());
  report.Check("revision count", ours.m_RevisionHistory.m_revision_count,
               static_cast<int>(p.at("revision").get<double>()));
  // The dump shows a file without a revision history as created at the end of 1899.
  if (p.at("created").get<std::string>().compare(0, 4, "1899") != 0) {
    report.Check("created", TimeText(ours.m_RevisionHistory.m_create_time),
                 p.at("created").get<std::string>());
    report.Check("last edited", TimeText(ours.m_RevisionHistory.m_last_edit_time),
                 p.at("lastEdited").get<std::string>());
  }
  const Json& s = dump.at("settings");
  const ON_3dmUnitsAndTolerances& u = model.m_settings.m_ModelUnitsAndTolerances;
  report.Check("unit system", std::string(UnitSystemName(u.m_unit_system)),
               s.at("modelUnitSystem").get<std::string>());
  if (!Close(u.m_absolute_tolerance, s.at("modelAbsoluteTolerance").get<double>()))
    report.Add("absolute tolerance differs");
  if (!Close(u.m_relative_tolerance, s.at("modelRelativeTolerance").get<double>()))
    report.Add("relative tolerance differs");
  // The toolkit holds the angle tolerance in radians, the dump in degrees: pi/180 radians converts
  // to 1.0.
  if (!Close(u.m_angle_tolerance * 180.0 / ON_PI, s.at("modelAngleToleranceDegrees").get<double>()))
    report.Add("angle tolerance differs");
  report.Check("model URL", ON_WideStringToUTF8(model.m_settings.m_model_URL),
               s.at("modelUrl").get<std::string>());
}

int LightStyleValue(const std::string& name) {
  // Turns the dump's style names into the integers compared with Style(); an unknown name gives
  // -1, which the check then reports.
  const struct {
    const char* name;
    int style;
  } styles[] = {{"CameraDirectional", 4}, {"CameraPoint", 5},  {"CameraSpot", 6},
                {"WorldDirectional", 7},  {"WorldPoint", 8},   {"WorldSpot", 9},
                {"Ambient", 10},          {"WorldLinear", 11}, {"WorldRectangular", 12}};
  for (const auto& s : styles) {
    if (name == s.name) return s.style;
  }
  return -1;
}

// The light table against the dump's light objects (which follow the other objects).
void CompareLights(Report& report, const ONX_Model& model, const Json& dump) {
  std::vector<const Json*> lights;
  // Lights are picked out of the dump's object list by class, kept in dump order and paired by
  // position with the light table.
  for (const Json& o : dump.at("objects")) {
    if (o.at("class").get<std::string>() == "Light") lights.push_back(&o);
  }
  report.Check("light count", static_cast<size_t>(model.m_light_table.Count()), lights.size());
  const size_t n = std::min(static_cast<size_t>(model.m_light_table.Count()), lights.size());
  for (size_t i = 0; i < n; i++) {
    const ONX_Model_RenderLight& ours = model.m_light_table[static_cast<int>(i)];
    const Json& theirs = *lights[i];
    const Json& g = theirs.at("geometry");
    const std::string what = "light " + std::to_string(i);
    const std::string id = theirs.at("id").get<std::string>();
    // The dump's id may equal either the object's attribute uuid or the light's own id; a line is
    // added only when it matches neither.
    if (UuidText(ours.m_attributes.m_uuid) != id && UuidText(ours.m_light.m_light_id) != id)
      report.Add(what + ": id differs");
    report.Check(what + " name", ON_WideStringToUTF8(ours.m_light.LightName()),
                 g.at("name").get<std::string>());
    report.Check(what + " style", static_cast<int>(ours.m_light.Style()),
                 LightStyleValue(g.at("style").get<std::string>()));
    report.Check(what + " enabled", ours.m_light.IsEnabled(), g.at("isEnabled").get<bool>());
    if (!Close(ours.m_light.m_intensity, g.at("intensity").get<double>()))
      report.Add(what + ": intensity differs");
    // A line is added for each coordinate index that differs, so one light can add up to three
    // identical lines.
    for (int k = 0; k < 3; k++) {
      if (!Close(ours.m_light.m_location[k], g.at("location")[k].get<double>()) ||
          !Close(ours.m_light.m_direction[k], g.at("direction")[k].get<double>()))
        report.Add(what + ": location or direction differs");
    }
    CompareRgb(report, what + " diffuse", ours.m_light.m_diffuse, g.at("diffuse"));
  }
}

// Unlike CompareRgb, these dump colours are objects with r, g and b keys; alpha is not compared.
void CompareRgba(Report& report, const std::string& what, const ON_Color& color, const Json& rgba) {
  report.Check(what + " red", color.Red(), static_cast<int>(rgba.at("r").get<double>()));
  report.Check(what + " green", color.Green(), static_cast<int>(rgba.at("g").get<double>()));
  report.Check(what + " blue", color.Blue(), static_cast<int>(rgba.at("b").get<double>()));
}

void CompareMaterialsAndGroups(Report& report, const ONX_Model& model, const Json& dump) {
  const Json& materials = dump.at("materials");
  report.Check("material count", static_cast<size_t>(model.m_material_table.Count()),
               materials.size());
  for (size_t i = 0; i < std::min(materials.size(), size_t(model.m_material_table.Count())); i++) {
    const ON_Material& ours = model.m_material_table[static_cast<int>(i)];
    const Json& theirs = materials[i];
    const std::string what = "material " + std::to_string(i);
    report.Check(what + " name", ON_WideStringToUTF8(ours.MaterialName()),
                 theirs.at("name").get<std::string>());
    CompareRgba(report, what + " diffuse", ours.m_diffuse, theirs.at("diffuseColor"));
    CompareRgba(report, what + " ambient", ours.m_ambient, theirs.at("ambientColor"));
    CompareRgba(report, what + " specular", ours.m_specular, theirs.at("specularColor"));
    // The independent reader keeps shine in single precision.
    if (std::fabs(ours.m_shine - theirs.at("shine").get<double>()) > 1e-5)
      report.Add(what + ": shine differs");
    if (!Close(ours.m_transparency, theirs.at("transparency").get<double>()))
      report.Add(what + ": transparency differs");
    const std::string texture = ON_WideStringToUTF8(ours.m_texture_bitmap_filename);
    // A null bitmapTexture in the dump means no texture and is compared as the empty string.
    report.Check(what + " texture", texture,
                 theirs.at("bitmapTexture").is_null()
                     ? std::string()
                     : theirs.at("bitmapTexture").get<std::string>());
  }
  const Json& groups = dump.at("groups");
  report.Check("group count", static_cast<size_t>(model.m_group_table.Count()), groups.size());
  // Groups are compared by name only, paired by position up to the shorter table.
  for (size_t i = 0; i < std::min(groups.size(), size_t(model.m_group_table.Count())); i++) {
    report.Check("group " + std::to_string(i) + " name",
                 ON_WideStringToUTF8(model.m_group_table[static_cast<int>(i)].GroupName()),
                 groups[i].at("name").get<std::string>());
  }
}

// The dump's non-light objects with their records, keeping those of classes the toolkit has.
struct ExpectedObject {
  // The toolkit class name, after ToolkitClassName has stripped any "->" prefix.
  std::string class_name;
  std::string record_uuid;
  // Points into the dump's object array, so the dump must outlive every ExpectedObject built from
  // it.
  const Json* object;
};

std::vector<ExpectedObject> ExpectedObjects(Report& report, const Json& dump) {
  std::vector<ExpectedObject> expected;
  // A dump of an archive without objects has no records.
  const Json records = dump.at("archive").value("objectRecords", Json::array());
  std::vector<const Json*> objects;
  for (const Json& o : dump.at("objects")) {
    if (o.at("class").get<std::string>() != "Light") objects.push_back(&o);
  }
  // Objects and records are paired by position, so with different counts no object is expected and
  // CompareObjects then reports only a count difference if the model holds objects.
  if (objects.size() != records.size()) {
    report.Add("dump: objects and object records differ in number");
    return expected;
  }
  for (size_t i = 0; i < records.size(); i++) {
    // Each record is an array whose second element holds the archive class name and whose fourth
    // the object id; records of classes the toolkit cannot create are dropped, since the model
    // never holds objects of them.
    const std::string name = ToolkitClassName(records[i][1].get<std::string>());
    if (ToolkitHasClass(name))
      expected.push_back({name, records[i][3].get<std::string>(), objects[i]});
  }
  return expected;
}

void CompareObjects(Report& report, const ONX_Model& model,
                    const std::vector<ExpectedObject>& expected) {
  // The expected list keeps the dump's order, so this positional pairing holds only while the
  // model keeps the objects in archive order.
  report.Check("object count (classes the toolkit has)",
               static_cast<size_t>(model.m_object_table.Count()), expected.size());
  const size_t n = std::min(static_cast<size_t>(model.m_object_table.Count()), expected.size());
  for (size_t i = 0; i < n; i++) {
    const ONX_Model_Object& mo = model.m_object_table[static_cast<int>(i)];
    const ExpectedObject& e = expected[i];
    const Json& theirs = *e.object;
    const ON_3dmObjectAttributes& a = mo.m_attributes;
    const std::string what = "object " + std::to_string(i);
    const ON_ClassId* id = ON_ClassId::ClassId(e.class_name.c_str());
    // A null object or one of another class is reported, but the attribute checks below still run.
    if (!mo.m_object || !mo.m_object->IsKindOf(id)) report.Add(what + ": not an " + e.class_name);
    report.Check(what + " id", UuidText(a.m_uuid), e.record_uuid);
    report.Check(what + " name", ON_WideStringToUTF8(a.m_name),
                 theirs.at("name").get<std::string>());
    report.Check(what + " layer index", a.m_layer_index,
                 static_cast<int>(theirs.at("layerIndex").get<double>()));
    report.Check(what + " colour source", std::string(ColorSourceName(a.ColorSource())),
                 theirs.at("colorSource").get<std::string>());
    CompareRgb(report, what + " colour", a.m_color, theirs.at("color"));
    report.Check(what + " mode", std::string(ModeName(a.Mode())),
                 theirs.at("mode").get<std::string>());
    report.Check(what + " url", ON_WideStringToUTF8(a.m_url), theirs.at("url").get<std::string>());
    report.Check(what + " material index", a.m_material_index,
                 static_cast<int>(theirs.at("materialIndex").get<double>()));
    // Any material source other than object or parent is named MaterialFromLayer.
    report.Check(what + " material source",
                 std::string(a.MaterialSource() == ON::material_from_object ? "MaterialFromObject"
                             : a.MaterialSource() == ON::material_from_parent
                                 ? "MaterialFromParent"
                                 : "MaterialFromLayer"),
                 theirs.at("materialSource").get<std::string>());
    report.Check(what + " visible", a.m_bVisible, theirs.at("visible").get<bool>());
    // Group indices are joined into space-separated text so count and order are checked in one
    // line: groups 0 and 2 give "0 2 ".
    std::string ours_groups, their_groups;
    for (int k = 0; k < a.m_group.Count(); k++)
      ours_groups += std::to_string(a.m_group[k]) + " ";
    for (const Json& g : theirs.at("groups"))
      their_groups += std::to_string(static_cast<int>(g.get<double>())) + " ";
    report.Check(what + " groups", ours_groups, their_groups);
  }
}

fs::path Dump3dmProgram() {
  // The tool is looked for in the build tree, under tools/dump3dm.
  return fs::path(BVK_BINARY_DIR) / "tools" / "dump3dm" / "dump3dm";
}

// dump3dm's output for the file, or false when the program is not built; exit_status gets
// the program's exit status.
bool RunDump3dm(const fs::path& file, Json& out, int* exit_status = nullptr) {
  const fs::path program = Dump3dmProgram();
  if (!fs::exists(program)) return false;
  // Both paths go inside single quotes so the shell keeps spaces in them intact.
  const std::string command = "'" + program.string() + "' '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buffer[65536];
  size_t n = 0;
  // The whole standard output is read to end of file before the pipe is closed, so pclose can wait
  // for the finished process.
  while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    text.append(buffer, n);
  const int status = pclose(pipe);
  // pclose gives a wait status: a normal exit yields its exit code, termination by a signal yields
  // -1.
  if (exit_status) *exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The return value reflects only whether the output parsed; the exit status and readOk are left
  // to the caller.
  return ParseJson(text, out);
}

// Geometry keys that both dumps hold must agree. Bounding boxes are left out: the independent
// reader computes tight boxes of curved geometry, the toolkit the boxes of control points.
void CompareGeometry(Report& report, const Json& ours,
                     const std::vector<ExpectedObject>& expected) {
  const Json& objects = ours.at("objects");
  // dump3dm's objects and the expected list are paired by position, up to the shorter one.
  const size_t n = std::min(objects.size(), expected.size());
  for (size_t i = 0; i < n; i++) {
    const Json& g = objects[i].at("geometry");
    const Json& theirs = (*expected[i].object).at("geometry");
    // Objects whose geometry is null in our dump are skipped entirely.
    if (g.is_null()) continue;
    for (const auto& m : g.items()) {
      if (m.key() == "bbox") continue;
      // Only keys both sides hold are compared, with tolerance 1e-9; keys only one side has are
      // ignored.
      if (theirs.contains(m.key()) && !SameJson(m.value(), theirs.at(m.key()), 1e-9))
        report.Add("object " + std::to_string(i) + " geometry key " + m.key() + " differs");
    }
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // At most 300 lines are shown: with 305 differences the text ends with "... and 5 more".
  const size_t shown = std::min<size_t>(lines.size(), 300);
  for (size_t i = 0; i < shown; i++)
    text += lines[i] + "\n";
  if (shown < lines.size()) text += "... and " + std::to_string(lines.size() - shown) + " more\n";
  return text;
}

bool ReadModel(const std::vector<unsigned char>& bytes, ONX_Model& model) {
  // Reading from memory lets the tests feed cut-short or altered copies of a file without writing
  // them out.
  ON_BinaryArchiveBuffer archive(ON::read3dm, bytes.data(), bytes.size());
  return model.Read(archive);
}

bool WriteModel(ONX_Model& model, int version, std::vector<unsigned char>& bytes) {
  ON_BinaryArchiveBuffer archive(ON::write3dm);
  // The buffer is copied out whether or not Write succeeded; callers use the bytes only on
  // success.
  const bool ok = model.Write(archive, version);
  bytes.assign(archive.Buffer(), archive.Buffer() + archive.SizeOfBuffer());
  return ok;
}

// What a read-back must keep: layers and each object's class kind and attributes.
void CompareModels(Report& report, const ONX_Model& a, const ONX_Model& b, bool bSameClasses) {
  // Model a is the one written, b the one read back; counts are compared for each table, then
  // layers and objects pairwise by position.
  const ON_3dmProperties& pa = a.m_properties;
  const ON_3dmProperties& pb = b.m_properties;
  report.Check("application", ON_WideStringToUTF8(pa.m_Application.m_application_name),
               ON_WideStringToUTF8(pb.m_Application.m_application_name));
  report.Check("notes", ON_WideStringToUTF8(pa.m_Notes.m_notes),
               ON_WideStringToUTF8(pb.m_Notes.m_notes));
  report.Check("revision count", pa.m_RevisionHistory.m_revision_count,
               pb.m_RevisionHistory.m_revision_count);
  report.Check("preview image", pa.m_PreviewImage.m_bits == pb.m_PreviewImage.m_bits, true);
  report.Check("unit system",
               static_cast<int>(a.m_settings.m_ModelUnitsAndTolerances.m_unit_system),
               static_cast<int>(b.m_settings.m_ModelUnitsAndTolerances.m_unit_system));
  report.Check("material count", a.m_material_table.Count(), b.m_material_table.Count());
  report.Check("bitmap count", a.m_bitmap_table.Count(), b.m_bitmap_table.Count());
  report.Check("light count", a.m_light_table.Count(), b.m_light_table.Count());
  report.Check("user table count", a.m_userdata_table.Count(), b.m_userdata_table.Count());
  report.Check("layer count", a.m_layer_table.Count(), b.m_layer_table.Count());
  for (int i = 0; i < std::min(a.m_layer_table.Count(), b.m_layer_table.Count()); i++) {
    const ON_Layer& la = a.m_layer_table[i];
    const ON_Layer& lb = b.m_layer_table[i];
    const std::string what = "layer " + std::to_string(i);
    report.Check(what + " name", ON_WideStringToUTF8(la.LayerName()),
                 ON_WideStringToUTF8(lb.LayerName()));
    report.Check(what + " colour", static_cast<unsigned int>(la.Color()),
                 static_cast<unsigned int>(lb.Color()));
    report.Check(what + " visible", la.IsVisible(), lb.IsVisible());
    report.Check(what + " locked", la.IsLocked(), lb.IsLocked());
  }
  report.Check("object count", a.m_object_table.Count(), b.m_object_table.Count());
  for (int i = 0; i < std::min(a.m_object_table.Count(), b.m_object_table.Count()); i++) {
    const ONX_Model_Object& oa = a.m_object_table[i];
    const ONX_Model_Object& ob = b.m_object_table[i];
    const std::string what = "object " + std::to_string(i);
    // With bSameClasses false only ObjectType is compared, so an object that comes back as another
    // class of the same kind still passes.
    if (bSameClasses)
      report.Check(what + " class", std::string(oa.m_object->ClassId()->ClassName()),
                   std::string(ob.m_object->ClassId()->ClassName()));
    else
      report.Check(what + " type", static_cast<int>(oa.m_object->ObjectType()),
                   static_cast<int>(ob.m_object->ObjectType()));
    report.Check(what + " id", UuidText(oa.m_attributes.m_uuid), UuidText(ob.m_attributes.m_uuid));
    report.Check(what + " layer index", oa.m_attributes.m_layer_index,
                 ob.m_attributes.m_layer_index);
    report.Check(what + " colour", static_cast<unsigned int>(oa.m_attributes.m_color),
                 static_cast<unsigned int>(ob.m_attributes.m_color));
    report.Check(what + " name", ON_WideStringToUTF8(oa.m_attributes.m_name),
                 ON_WideStringToUTF8(ob.m_attributes.m_name));
  }
}

// Keeps the objects of the classes whose writing this test covers (points, point clouds,
// curves, meshes); the other classes are written by their own tests.
void KeepCoveredClasses(ONX_Model& model) {
  // An object is kept when it is of one of these classes or derived from one, so every curve
  // subclass stays.
  const char* covered[] = {"ON_Point", "ON_PointCloud", "ON_Curve", "ON_Mesh"};
  // Walks backwards so Remove(i) shifts only entries already visited.
  for (int i = model.m_object_table.Count() - 1; i >= 0; i--) {
    const ON_Object* o = model.m_object_table[i].m_object;
    bool keep = false;
    for (const char* name : covered) {
      const ON_ClassId* id = ON_ClassId::ClassId(name);
      keep = keep || (o && id && o->IsKindOf(id));
    }
    if (!keep) model.m_object_table.Remove(i);
  }
}

// Version 2 has no point clouds: the writer stores one point per cloud point.
bool HasPointCloud(const ONX_Model& model) {
  // Exact class-name match, so an object of a class derived from ON_PointCloud does not count
  // here.
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Object* o = model.m_object_table[i].m_object;
    if (o && 0 == strcmp(o->ClassId()->ClassName(), "ON_PointCloud")) return true;
  }
  return false;
}
} // namespace

TEST(Samples, EveryV2AndV3ArchiveAgreesWithTheIndependentDump) {
  const std::vector<fs::path> files = ReadableArchives();
  if (files.empty()) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  // Checked once: without the program, geometry is compared for no file and a note is printed at
  // the end.
  const bool have_dump3dm = fs::exists(Dump3dmProgram());
  std::vector<std::string> differences;
  for (const fs::path& file : files) {
    Report report(file.filename().string());
    Json dump;
    fs::path json_path = file;
    json_path.replace_extension(".json");
    // Each archive needs its .json dump beside it; without a parseable one the file gets a single
    // line and no comparison.
    if (!ReadJsonFile(json_path.string(), dump)) {
      report.Add("cannot parse " + json_path.string());
      differences.insert(differences.end(), report.Lines().begin(), report.Lines().end());
      continue;
    }
    ONX_Model model;
    // The checks below run even when the read fails, so a failed read also shows up as the
    // differences it leaves.
    const bool ok = model.Read(file.string().c_str());
    report.Check("readOk", ok, true);
    report.Check("archive version", model.m_3dm_file_version,
                 static_cast<int>(dump.at("archiveVersion").get<double>()));
    // What the one-shot mesh reader asks of a read file: no fatal fault without repairs.
    report.Check("audit result not fatal", model.Audit(false) >= 0, true);
    ComparePropertiesAndSettings(report, model, dump);
    CompareLayers(report, model, dump);
    CompareLights(report, model, dump);
    CompareMaterialsAndGroups(report, model, dump);
    // This list drives both the attribute and the geometry comparison, so its order governs both
    // pairings.
    const std::vector<ExpectedObject> expected = ExpectedObjects(report, dump);
    CompareObjects(report, model, expected);
    Json ours;
    // When RunDump3dm returns false (program absent, pipe failure, unparsable output) geometry is
    // skipped for this file without a line.
    if (have_dump3dm && RunDump3dm(file, ours)) {
      report.Check("dump3dm readOk", ours.at("readOk").get<bool>(), true);
      CompareGeometry(report, ours, expected);
    }
    // Differences of all files are gathered and checked by one expectation at the end.
    differences.insert(differences.end(), report.Lines().begin(), report.Lines().end());
  }
  if (!have_dump3dm)
    std::printf("note: %s not built; geometry keys were not compared\n",
                Dump3dmProgram().string().c_str());
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n"
                                   << Joined(differences);
}

TEST(Samples, ArchivesOfVersionFourAndLaterFailCleanly) {
  const fs::path root(BVK_TESTDATA_DIR);
  // The newer samples plus every fixture directory from v4 to v8.
  std::vector<fs::path> files = Files(root / "samples/newer", ".3dm");
  for (const char* dir :
       {"fixtures/v4", "fixtures/v5", "fixtures/v6", "fixtures/v7", "fixtures/v8"}) {
    for (const auto& f : Files(root / dir, ".3dm"))
      files.push_back(f);
  }
  if (files.empty()) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  for (const fs::path& file : files) {
    ONX_Model model;
    // Each read must fail, leave the object table empty and still record the version it found, 4
    // or at least 50.
    EXPECT_FALSE(model.Read(file.string().c_str())) << file;
    EXPECT_EQ(0, model.m_object_table.Count()) << file;
    EXPECT_TRUE(model.m_3dm_file_version == 4 || model.m_3dm_file_version >= 50) << file;
  }
  // dump3dm reports the failed read and exits with status 1.
  Json dump;
  int status = 0;
  // files.front() exists since an empty list skipped above; the checks run only when dump3dm is
  // built and its output parses.
  if (RunDump3dm(files.front(), dump, &status)) {
    EXPECT_EQ(1, status);
    EXPECT_FALSE(dump.at("readOk").get<bool>());
  }
}

// Version 1 has a reader of its own; whatever it answers, the read returns and names the
// version.
TEST(Samples, ArchivesOfVersionOneReturnCleanly) {
  const std::vector<fs::path> files = Files(fs::path(BVK_TESTDATA_DIR) / "samples/V1", ".3dm");
  if (files.empty()) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  for (const fs::path& file : files) {
    ONX_Model model;
    // The return value is not checked; only the recorded version must be 1.
    model.Read(file.string().c_str());
    EXPECT_EQ(1, model.m_3dm_file_version) << file;
  }
}

// The independent chunk checker (CRCs and table layout), when node and the checker are here.
class ChunkChecker {
public:
  // Available only when chunks.js exists under BVK_ORACLE_DIR, node is found on the PATH and the
  // scratch directory exists.
  ChunkChecker() {
    const fs::path script = fs::path(BVK_ORACLE_DIR) / "chunks.js";
    m_available = fs::exists(script) && 0 == std::system("command -v node > /dev/null 2>&1");
    m_script = script.string();
    m_scratch = fs::path(bvk_test::ScratchDir("opennurbs_tests")) / "model_chunks";
    std::error_code ec;
    // create_directories returns false when the directory already exists, hence the exists
    // fallback.
    if (m_available) m_available = fs::create_directories(m_scratch, ec) || fs::exists(m_scratch);
  }
  ~ChunkChecker() {
    std::error_code ec;
    // The scratch directory and its contents are removed whether or not Verify ran; errors are
    // ignored through ec.
    fs::remove_all(m_scratch, ec);
  }
  bool Available() const { return m_available; }
  // True when the checker finds every CRC and the layout sound.
  bool Verify(const std::vector<unsigned char>& bytes) const {
    // Every call overwrites this one file, so calls must not overlap; the inner block closes the
    // stream, flushing it, before node reads the file.
    const fs::path file = m_scratch / "written.3dm";
    {
      std::ofstream out(file, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    const std::string command =
        "node '" + m_script + "' '" + file.string() + "' --verify > /dev/null 2>&1";
    // Output is discarded; only exit status 0 counts as a sound archive.
    return 0 == std::system(command.c_str());
  }

private:
  bool m_available = false;
  std::string m_script;
  fs::path m_scratch;
};

TEST(Samples, EveryReadArchiveWrittenAsVersionThreeAndTwoReadsBackEqual) {
  // Built once for the whole test, so the scratch directory is created and removed once.
  const ChunkChecker checker;
  if (!checker.Available()) std::printf("note: node or chunks.js absent; CRCs not checked\n");
  const std::vector<fs::path> files = ReadableArchives();
  if (files.empty()) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
  std::vector<std::string> differences;
  for (const fs::path& file : files) {
    ONX_Model model;
    if (!ReadModel(ReadBytes(file), model)) continue; // reported by the comparison with the dump
    // Dropping the other classes before writing means the read-back is compared only on covered
    // classes.
    KeepCoveredClasses(model);
    // What the library does before it writes: index fields become positions (Rhino files may
    // number their materials otherwise), nil object ids get fresh ones.
    model.Polish();
    // The same polished model is written first as version 3, then as version 2, each with its own
    // report prefix.
    for (int version : {3, 2}) {
      Report report(file.filename().string() + " as v" + std::to_string(version));
      std::vector<unsigned char> bytes;
      if (!WriteModel(model, version, bytes)) {
        report.Add("write failed");
      } else {
        ONX_Model back;
        report.Check("read back", ReadModel(bytes, back), true);
        // The CRC and layout check runs only when node and chunks.js are present.
        if (checker.Available()) report.Check("chunks.js --verify", checker.Verify(bytes), true);
        report.Check("archive version", back.m_3dm_file_version, version);
        // The read-back must name the running toolkit as its writer, not whatever program wrote
        // the sample.
        report.Check("writer version", back.m_3dm_opennurbs_version, ON::Version());
        // Version 2 writes non-NURBS curves in NURBS form and splits point clouds.
        if (version == 3 || !HasPointCloud(model)) CompareModels(report, model, back, version == 3);
      }
      differences.insert(differences.end(), report.Lines().begin(), report.Lines().end());
    }
  }
  EXPECT_TRUE(differences.empty()) << differences.size() << " differences:\n"
                                   << Joined(differences);
}

TEST(Samples, TruncatedAndCorruptedSamplesFailCleanly) {
  const fs::path root(BVK_TESTDATA_DIR);
  const char* names[] = {"samples/V2/v2_my_spot_light.3dm",
                         "samples/V2/v2_my_mesh_with_material.3dm", "samples/V3/v3_my_points.3dm",
                         "samples/V3/v3_point_with_user_Data.3dm"};
  int checked = 0;
  for (const char* name : names) {
    const fs::path file = root / name;
    if (!fs::exists(file)) continue;
    checked++;
    const std::vector<unsigned char> good = ReadBytes(file);
    // Archives of these versions end with the end mark, so every cut-short copy fails.
    for (size_t n = 0; n < good.size(); n++) {
      ONX_Model model;
      EXPECT_FALSE(ReadModel(std::vector<unsigned char>(good.begin(), good.begin() + n), model))
          << name << " cut to " << n << " bytes";
    }
    // A changed byte may fail the read or not, but the read returns and the model stays sound.
    for (size_t i = 0; i < good.size(); i++) {
      std::vector<unsigned char> bytes = good;
      // XOR with a nonzero mask always changes the byte; each position is altered once, on a fresh
      // copy.
      bytes[i] ^= 0xA5;
      ONX_Model model;
      ReadModel(bytes, model);
      // More than 8 objects after a single changed byte counts as an unsound model.
      EXPECT_LE(model.m_object_table.Count(), 8) << name << " byte " << i;
    }
  }
  // The skip comes after the loops, so it fires only when none of the four named samples exist.
  if (checked == 0) GTEST_SKIP() << "no shared 3DM test data under " << BVK_TESTDATA_DIR;
}
