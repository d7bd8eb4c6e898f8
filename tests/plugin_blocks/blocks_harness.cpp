// Helpers for the block and annotation import tests (see blocks_harness.h).
#include "blocks_harness.h"

#include <bvkui.h>
#include <bvkwin_registry.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Host.h"
#include "arx/arx.h"

namespace blocks_test {

namespace {

std::string g_scratch;
int g_runs = 0;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path);
}

void RemoveScratch() {
  if (!g_scratch.empty()) nftw(g_scratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

const std::string& ScratchDir() {
  if (g_scratch.empty()) {
    char pattern[] = "/tmp/plugin_blocks_tests_XXXXXX";
    if (const char* made = mkdtemp(pattern)) {
      g_scratch = made;
      std::atexit(RemoveScratch);
    }
  }
  return g_scratch;
}

} // namespace

void StartModel(ONX_Model& model) {
  const wchar_t* names[] = {L"Default", L"Red"};
  const ON_Color colors[] = {ON_Color(0, 0, 0), ON_Color(255, 0, 0)};
  for (int i = 0; i < 2; i++) {
    ON_Layer& layer = model.m_layer_table.AppendNew();
    layer.SetLayerName(names[i]);
    layer.SetColor(colors[i]);
    layer.SetLayerIndex(i);
  }
  ON_Font* font = new ON_Font();
  font->SetFontFaceName(L"Arial");
  font->SetFontIndex(0);
  model.m_font_table.Append(font);
  ON_DimStyle* style = new ON_DimStyle();
  style->SetName(L"Style A");
  style->SetIndex(0);
  model.m_dimstyle_table.Append(style);
}

ON_UUID AddObject(ONX_Model& model, ON_Object* object, int layerIndex, bool definitionMember,
                  int colorRgb) {
  ONX_Model_Object& entry = model.m_object_table.AppendNew();
  entry.m_object = object;
  entry.m_bDeleteObject = true;
  ON_CreateUuid(entry.m_attributes.m_uuid);
  entry.m_attributes.m_layer_index = layerIndex;
  if (definitionMember) entry.m_attributes.SetMode(ON::idef_object);
  if (colorRgb >= 0) {
    entry.m_attributes.SetColorSource(ON::color_from_object);
    entry.m_attributes.m_color =
        ON_Color((colorRgb >> 16) & 0xFF, (colorRgb >> 8) & 0xFF, colorRgb & 0xFF);
  }
  return entry.m_attributes.m_uuid;
}

ON_UUID AddDefinition(ONX_Model& model, const wchar_t* name, const std::vector<ON_UUID>& members) {
  ON_InstanceDefinition& definition = model.m_idef_table.AppendNew();
  ON_UUID uuid;
  ON_CreateUuid(uuid);
  definition.SetUuid(uuid);
  definition.SetName(name);
  for (const ON_UUID& member : members)
    definition.m_object_uuid.Append(member);
  return uuid;
}

ON_InstanceRef* NewReference(const ON_UUID& definition, const ON_Xform& xform) {
  ON_InstanceRef* reference = new ON_InstanceRef();
  reference->m_instance_definition_uuid = definition;
  reference->m_xform = xform;
  return reference;
}

std::string WriteModel(ONX_Model& model, const std::string& name, int version) {
  const std::string path = ScratchDir() + "/" + name;
  return model.Write(path.c_str(), version) ? path : std::string();
}

std::string ImportRun::Why() const {
  std::string all = transcript + dump;
  for (const std::string& f : failures)
    all += "breach: " + f + "\n";
  return all;
}

ImportRun Import(const std::string& path, bool explodeBlocks,
                 const std::function<void()>& prepare) {
  bvkui::ResetAll();
  bvkwin::SetRegistryPath(ScratchDir() + "/registry-" + std::to_string(++g_runs));
  ImportRun run;
  hostsim::Host host;
  bvkui::Script()
      .FileDialog(std::wstring(path.begin(), path.end()))
      .Dialog(102, [explodeBlocks](bvkui::DialogDriver& d) {
        d.Check(202, explodeBlocks ? 1 : 0);
        d.Ok();
      });
  if (prepare) prepare();
  if (host.Load(RAFTEL_PATH)) {
    host.Command(L"Raftel");
    host.Unload();
  }
  host.Finish();
  run.transcript = host.Transcript();
  run.dump = host.Dump();
  run.failures = host.Failures();
  return run;
}

std::vector<std::string> Entities(const std::string& dump, const std::string& block,
                                  const std::string& className) {
  std::vector<std::string> lines;
  std::istringstream in(dump);
  std::string line;
  bool inBlock = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      inBlock = line == "[block " + block + "]";
      continue;
    }
    if (!inBlock) continue;
    if (className.empty() || line.compare(0, className.size() + 1, className + " ") == 0)
      lines.push_back(line);
  }
  return lines;
}

bool HasBlock(const std::string& dump, const std::string& block) {
  return dump.find("[block " + block + "]\n") != std::string::npos;
}

std::string Field(const std::string& line, const std::string& key) {
  const std::string lead = " " + key + "=";
  const size_t at = line.find(lead);
  if (at == std::string::npos) return std::string();
  const size_t begin = at + lead.size();
  if (begin < line.size() && line[begin] == '"') {
    size_t end = begin + 1;
    while (end < line.size() && line[end] != '"')
      end += line[end] == '\\' ? 2 : 1;
    return line.substr(begin, end + 1 - begin);
  }
  return line.substr(begin, line.find(' ', begin) - begin);
}

std::string Point(double x, double y, double z) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.6f,%.6f,%.6f)", x, y, z);
  std::string text = buffer;
  // The dump never shows a negative zero.
  for (size_t at = text.find("-0.000000"); at != std::string::npos; at = text.find("-0.000000", at))
    if (at == 0 || text[at - 1] == '(' || text[at - 1] == ',') text.erase(at, 1);
  return text;
}

bool ParsePoint(const std::string& text, double xyz[3]) {
  return std::sscanf(text.c_str(), "(%lf,%lf,%lf)", &xyz[0], &xyz[1], &xyz[2]) == 3;
}

void AddDrawingBlock(const wchar_t* name) {
  AcDbBlockTable* table = nullptr;
  if (acdbHostApplicationServices()->workingDatabase()->getBlockTable(table, AcDb::kForWrite) !=
      Acad::eOk)
    return;
  AcDbBlockTableRecord* record = new AcDbBlockTableRecord();
  record->setName(name);
  AcDbLine* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 5, 0));
  record->appendAcDbEntity(line);
  line->close();
  if (table->add(record) == Acad::eOk) {
    record->close();
  } else {
    delete record;
  }
  table->close();
}

} // namespace blocks_test
