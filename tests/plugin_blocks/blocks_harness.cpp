// Helpers for the block and annotation import tests (see blocks_harness.h).
#include "blocks_harness.h"

#include "arx/arx.h"

namespace blocks_test {

// Each layer's index matches its position in the table, and the font and the dimension style both
// take index 0, so objects that refer to index 0 find them.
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

// The model deletes the object when it is destroyed. colorRgb is packed as 0xRRGGBB, so 0x112233
// gives red 17, green 34 and blue 51. A definition member is marked idef_object so that it belongs
// to a definition and not to model space.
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

// The definition lists its members by uuid in the given order; the objects themselves must already
// be added with AddObject.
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

// Only the block switch is set; the other switches keep their defaults.
ImportRun Import(const std::string& path, bool explodeBlocks,
                 const std::function<void()>& prepare) {
  plugin_harness::Switches switches;
  switches.blocks = explodeBlocks;
  return plugin_harness::Import(path, switches, prepare);
}

// If the block table cannot be opened for write, nothing is added. The record holds one line from
// (0,0,0) to (0,5,0); it is closed when the table accepts it and deleted when the table rejects
// it.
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
