// Small 3DM files for the library's tests (see bvkio_fixtures.h).
#include "bvkio_fixtures.h"

#include "scratch_dir.h"
#include "testdata_config.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace bvkio_test {

// Every test of the library writes into the one scratch directory of this name.
const std::string& ScratchDir() {
  return bvk_test::ScratchDir("bvkio_tests");
}

// Each byte becomes one wide character as it stands, so "abc" gives L"abc".
std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

std::string WriteModel(ONX_Model& model, const std::string& name, int version) {
  const std::string path = ScratchDir() + "/" + name;
  // An empty path means the write failed, and callers can test for that.
  return model.Write(path.c_str(), version) ? path : std::string();
}

void AddObject(ONX_Model& model, ON_Object* object, const wchar_t* name, ON_UUID uuid, int layer) {
  ONX_Model_Object& entry = model.m_object_table.AppendNew();
  entry.m_object = object;
  // The model entry owns the object and deletes it, so callers must not delete what they pass in.
  entry.m_bDeleteObject = true;
  entry.m_attributes.m_name = name;
  entry.m_attributes.m_uuid = uuid;
  entry.m_attributes.m_layer_index = layer;
}

ON_UUID TestUuid(int n, unsigned char family) {
  ON_UUID uuid = ON_nil_uuid;
  uuid.Data1 = 0x12345678u;
  uuid.Data2 = 0x9abc;
  uuid.Data3 = 0x4def;
  uuid.Data4[0] = 0x80;
  uuid.Data4[3] = family;
  for (int i = 0; i < 4; i++)
    uuid.Data4[4 + i] = static_cast<unsigned char>(static_cast<unsigned>(n) >> (24 - 8 * i));
  return uuid;
}

namespace {

void AddLayer(ONX_Model& model, const wchar_t* name) {
  ON_Layer& layer = model.m_layer_table.AppendNew();
  layer.SetLayerName(name);
  // A layer's index equals its position in the table, which is what the objects' layer indices
  // refer to.
  layer.m_layer_index = model.m_layer_table.Count() - 1;
}

void AddFont(ONX_Model& model, const wchar_t* face) {
  ON_Font* font = new ON_Font();
  font->SetFontFaceName(face);
  font->SetFontName(face);
  // The index is taken before Append, so it equals the font's position in the table.
  font->m_font_index = model.m_font_table.Count();
  model.m_font_table.Append(font);
}

void AddDefinition(ONX_Model& model, const wchar_t* name, ON_UUID uuid, ON_UUID member) {
  ON_InstanceDefinition& definition = model.m_idef_table.AppendNew();
  definition.SetName(name);
  definition.SetUuid(uuid);
  definition.m_object_uuid.Append(member);
}

ON_Mesh* QuadMesh() {
  ON_Mesh* mesh = new ON_Mesh();
  mesh->SetVertex(0, ON_3dPoint(0, 0, 0));
  mesh->SetVertex(1, ON_3dPoint(1, 0, 0));
  mesh->SetVertex(2, ON_3dPoint(1, 1, 0));
  mesh->SetVertex(3, ON_3dPoint(0, 1, 0));
  // One quad face joins the four vertices in order around the unit square.
  mesh->SetQuad(0, 0, 1, 2, 3);
  return mesh;
}

} // namespace

std::string BasicFixture() {
  // The static lambda runs once per process, so the file is written on the first call and later
  // calls return the same path.
  static const std::string path = [] {
    ONX_Model model;
    model.m_properties.m_Notes.m_notes = L"basic notes";
    model.m_properties.m_Application.m_application_name = L"bvkio tests";
    AddLayer(model, L"Default");
    AddLayer(model, L"Walls");
    AddFont(model, L"Arial");
    AddFont(model, L"Courier New");
    ON_DimStyle* style = new ON_DimStyle();
    style->SetName(L"Standard");
    style->SetIndex(0);
    model.m_dimstyle_table.Append(style);

    // The point sits on layer 1, "Walls". The UUIDs are built from the per-class constants, so
    // each object's id is known in advance.
    AddObject(model, new ON_Point(1, 2, 3), L"point", TestUuid(1 + kPoint), 1);
    ON_AnnotationTextDot* dot = new ON_AnnotationTextDot();
    dot->point = ON_3dPoint(4, 5, 6);
    dot->m_text = L"dot";
    AddObject(model, dot, L"annotation dot", TestUuid(1 + kAnnotationTextDot));
    AddObject(model, QuadMesh(), L"mesh", TestUuid(1 + kMesh));
    AddObject(model, new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)), L"line",
              TestUuid(1 + kLineCurve));
    ON_TextDot* textDot = new ON_TextDot();
    textDot->SetPoint(ON_3dPoint(7, 8, 9));
    textDot->SetTextString(L"label");
    AddObject(model, textDot, L"text dot", TestUuid(1 + kTextDot));
    ON_InstanceRef* reference = new ON_InstanceRef();
    reference->m_instance_definition_uuid = TestUuid(101);
    AddObject(model, reference, L"reference", TestUuid(1 + kInstanceRef));

    // "Block 1" and "block 1" differ only in case. The instance reference points at definition
    // 101, whose one member is the line.
    AddDefinition(model, L"Block 1", TestUuid(101), TestUuid(1 + kLineCurve));
    AddDefinition(model, L"block 1", TestUuid(102), TestUuid(1 + kMesh));
    AddDefinition(model, L"Other", TestUuid(103), TestUuid(1 + kPoint));
    return WriteModel(model, "basic.3dm");
  }();
  return path;
}

// The file is written again on every call. Point i lies at (i, 2i, 3i), and its id uses n = i + 1
// in the given family.
std::string PointsFixture(const std::string& name, int count, unsigned char family) {
  ONX_Model model;
  AddLayer(model, L"Default");
  for (int i = 0; i < count; i++)
    AddObject(model, new ON_Point(i, 2.0 * i, 3.0 * i), L"p", TestUuid(i + 1, family));
  return WriteModel(model, name);
}

std::vector<std::string> SharedV2V3Files() {
  std::vector<std::string> files;
  const char* folders[] = {"samples/V2", "samples/V3", "fixtures/v2", "fixtures/v3"};
  for (const char* folder : folders) {
    const std::string dir = std::string(BVK_TESTDATA_DIR) + "/" + folder;
    DIR* listing = opendir(dir.c_str());
    // A folder that is missing is skipped. Only names longer than four characters that end in
    // ".3dm" are kept, with the case as written.
    if (!listing) continue;
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".3dm") == 0)
        files.push_back(dir + "/" + name);
    }
    closedir(listing);
  }
  // Sorting gives the same file order however the directory lists its entries.
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadText(const std::string& path, std::string& text) {
  // The file is read whole and in binary, so its bytes come back unchanged. False means it could
  // not be opened, and the text is then left untouched.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

} // namespace bvkio_test
