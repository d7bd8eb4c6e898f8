// ONX_Model: table entries, emptying, the uuid and name look-ups with their lazily rebuilt
// uuid index, Polish and Audit.
#include "opennurbs_extensions.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <unordered_set>
#include <utility>

#include "opennurbs_archive.h"

ONX_Model_Object::~ONX_Model_Object() {
  Destroy();
}

void ONX_Model_Object::Destroy() {
  if (m_bDeleteObject) delete m_object;
  m_object = nullptr;
  m_bDeleteObject = false;
}

ONX_Model_Object::ONX_Model_Object(const ONX_Model_Object& src)
    : m_bDeleteObject(src.m_bDeleteObject), m_object(src.m_object), m_attributes(src.m_attributes) {
  if (m_bDeleteObject && m_object) {
    m_object = m_object->DuplicateObject();
    m_bDeleteObject = m_object != nullptr;
  }
}

ONX_Model_Object& ONX_Model_Object::operator=(const ONX_Model_Object& src) {
  if (this == &src) return *this;
  ONX_Model_Object copy(src);
  *this = std::move(copy);
  return *this;
}

ONX_Model_Object::ONX_Model_Object(ONX_Model_Object&& src) noexcept
    : m_bDeleteObject(src.m_bDeleteObject), m_object(src.m_object), m_attributes(src.m_attributes) {
  src.m_object = nullptr;
  src.m_bDeleteObject = false;
}

ONX_Model_Object& ONX_Model_Object::operator=(ONX_Model_Object&& src) noexcept {
  if (this == &src) return *this;
  Destroy();
  m_bDeleteObject = src.m_bDeleteObject;
  m_object = src.m_object;
  m_attributes = src.m_attributes;
  src.m_object = nullptr;
  src.m_bDeleteObject = false;
  return *this;
}

ONX_Model::ONX_Model() = default;

ONX_Model::~ONX_Model() {
  Destroy();
}

namespace {
template <class T> void DeleteAll(ON_SimpleArray<T*>& table) {
  for (int i = 0; i < table.Count(); i++)
    delete table[i];
  table.Destroy();
}
} // namespace

void ONX_Model::Destroy() {
  m_sStartSectionComments.Empty();
  m_properties.Default();
  m_settings.Default();
  DeleteAll(m_bitmap_table);
  m_material_table.Destroy();
  m_layer_table.Destroy();
  m_group_table.Destroy();
  DeleteAll(m_font_table);
  DeleteAll(m_dimstyle_table);
  m_light_table.Destroy();
  m_idef_table.Destroy();
  m_object_table.Destroy();
  m_userdata_table.Destroy();
  m_3dm_file_version = 0;
  m_3dm_opennurbs_version = 0;
  m_file_length = 0;
  m_crc_error_count = 0;
  m_object_uuid_index.clear();
  m_object_uuid_index_size = -1;
  m_idef_uuid_index.clear();
  m_idef_uuid_index_size = -1;
}

namespace {
bool UuidPairLess(const std::pair<ON_UUID, int>& a, const std::pair<ON_UUID, int>& b) {
  return ON_UuidCompare(a.first, b.first) < 0;
}
} // namespace

int ONX_Model::FindInIndex(const UuidIndex& index, ON_UUID uuid) {
  const std::pair<ON_UUID, int> key(uuid, 0);
  auto it = std::lower_bound(index.begin(), index.end(), key, UuidPairLess);
  if (it == index.end() || !(it->first == uuid)) return -1;
  return it->second;
}

void ONX_Model::RebuildObjectIndex() const {
  m_object_uuid_index.clear();
  m_object_uuid_index.reserve(static_cast<size_t>(m_object_table.Count()));
  for (int i = 0; i < m_object_table.Count(); i++) {
    const ON_UUID& uuid = m_object_table[i].m_attributes.m_uuid;
    if (!ON_UuidIsNil(uuid)) m_object_uuid_index.emplace_back(uuid, i);
  }
  // Stable, so that of two entries with one uuid the earlier in the table is found.
  std::stable_sort(m_object_uuid_index.begin(), m_object_uuid_index.end(), UuidPairLess);
  m_object_uuid_index_size = m_object_table.Count();
}

void ONX_Model::RebuildIDefIndex() const {
  m_idef_uuid_index.clear();
  m_idef_uuid_index.reserve(static_cast<size_t>(m_idef_table.Count()));
  for (int i = 0; i < m_idef_table.Count(); i++) {
    const ON_UUID uuid = m_idef_table[i].Uuid();
    if (!ON_UuidIsNil(uuid)) m_idef_uuid_index.emplace_back(uuid, i);
  }
  std::stable_sort(m_idef_uuid_index.begin(), m_idef_uuid_index.end(), UuidPairLess);
  m_idef_uuid_index_size = m_idef_table.Count();
}

int ONX_Model::ObjectIndex(ON_UUID object_uuid) const {
  if (ON_UuidIsNil(object_uuid)) return -1;
  if (m_object_uuid_index_size != m_object_table.Count()) RebuildObjectIndex();
  return FindInIndex(m_object_uuid_index, object_uuid);
}

int ONX_Model::IDefIndex(ON_UUID idef_uuid) const {
  if (ON_UuidIsNil(idef_uuid)) return -1;
  if (m_idef_uuid_index_size != m_idef_table.Count()) RebuildIDefIndex();
  return FindInIndex(m_idef_uuid_index, idef_uuid);
}

int ONX_Model::IDefIndex(const wchar_t* idef_name) const {
  if (!idef_name || !idef_name[0]) return -1;
  for (int i = 0; i < m_idef_table.Count(); i++) {
    const wchar_t* name = m_idef_table[i].Name();
    if (name && 0 == on_wcsicmp(name, idef_name)) return i;
  }
  return -1;
}

const ON_Layer* ONX_Model::ObjectLayer(const ON_3dmObjectAttributes& attributes) const {
  return m_layer_table.At(attributes.m_layer_index);
}

void ONX_Model::Polish() {
  if (m_layer_table.Count() == 0) {
    ON_Layer& layer = m_layer_table.AppendNew();
    layer.SetLayerName(L"Default");
    layer.SetLayerIndex(0);
  }
  // Index fields are the positions in the tables: what Audit checks before a write.
  for (int i = 0; i < m_material_table.Count(); i++)
    m_material_table[i].SetMaterialIndex(i);
  for (int i = 0; i < m_layer_table.Count(); i++)
    m_layer_table[i].SetLayerIndex(i);
  for (int i = 0; i < m_group_table.Count(); i++)
    m_group_table[i].SetGroupIndex(i);
  for (int i = 0; i < m_light_table.Count(); i++)
    m_light_table[i].m_light.SetLightIndex(i);
  for (int i = 0; i < m_bitmap_table.Count(); i++) {
    if (m_bitmap_table[i]) m_bitmap_table[i]->m_bitmap_index = i;
  }
  for (int i = 0; i < m_font_table.Count(); i++) {
    if (m_font_table[i]) m_font_table[i]->SetFontIndex(i);
  }
  for (int i = 0; i < m_dimstyle_table.Count(); i++) {
    if (m_dimstyle_table[i]) m_dimstyle_table[i]->SetIndex(i);
  }
  bool bNewIds = false;
  for (int i = 0; i < m_object_table.Count(); i++) {
    ON_UUID& uuid = m_object_table[i].m_attributes.m_uuid;
    if (ON_UuidIsNil(uuid)) {
      ON_CreateUuid(uuid);
      bNewIds = true;
    }
  }
  // The table's size did not change, so the look-ups would not notice the new ids.
  if (bNewIds) m_object_uuid_index_size = -1;
  if (m_settings.m_current_layer_index < 0 ||
      m_settings.m_current_layer_index >= m_layer_table.Count())
    m_settings.m_current_layer_index = 0;
}

namespace {
// What an audit found and mended so far: problems are counted (and their codes appended to
// the caller's warnings), repairs are made only when the caller asked for them.
class AuditTally {
public:
  AuditTally(bool bRepair, ON_SimpleArray<int>* warnings)
      : m_bRepair(bRepair), m_warnings(warnings) {}

  bool Repairing() const { return m_bRepair; }
  void Warn(int code) {
    m_problems++;
    if (m_warnings) m_warnings->Append(code);
  }
  void Repaired() { m_repairs++; }
  int Problems() const { return m_problems; }
  int Repairs() const { return m_repairs; }

private:
  bool m_bRepair;
  ON_SimpleArray<int>* m_warnings;
  int m_problems = 0;
  int m_repairs = 0;
};

// An index field that differs from its entry's position: fatal (false) unless repaired.
template <class GetIndex, class SetIndex>
bool AuditIndexField(int count, GetIndex get_index, SetIndex set_index, AuditTally& tally) {
  for (int i = 0; i < count; i++) {
    if (get_index(i) == i) continue;
    if (!tally.Repairing()) return false;
    set_index(i);
    tally.Repaired();
  }
  return true;
}

// The index fields of the layer, group, light, font and dimension style tables.
bool AuditTableIndices(ONX_Model& model, AuditTally& tally) {
  auto& layers = model.m_layer_table;
  auto& groups = model.m_group_table;
  auto& lights = model.m_light_table;
  auto& fonts = model.m_font_table;
  auto& dimstyles = model.m_dimstyle_table;
  return AuditIndexField(
             layers.Count(), [&](int i) { return layers[i].LayerIndex(); },
             [&](int i) { layers[i].SetLayerIndex(i); }, tally) &&
         AuditIndexField(
             groups.Count(), [&](int i) { return groups[i].GroupIndex(); },
             [&](int i) { groups[i].SetGroupIndex(i); }, tally) &&
         AuditIndexField(
             lights.Count(), [&](int i) { return lights[i].m_light.LightIndex(); },
             [&](int i) { lights[i].m_light.SetLightIndex(i); }, tally) &&
         AuditIndexField(
             fonts.Count(), [&](int i) { return fonts[i] ? fonts[i]->FontIndex() : i; },
             [&](int i) { fonts[i]->SetFontIndex(i); }, tally) &&
         AuditIndexField(
             dimstyles.Count(), [&](int i) { return dimstyles[i] ? dimstyles[i]->Index() : i; },
             [&](int i) { dimstyles[i]->SetIndex(i); }, tally);
}

// Rhino 3 files keep their own numbers in the materials' index fields while objects name
// materials by position, so a differing material index is only a warning.
void AuditMaterialIndices(ON_ClassArray<ON_Material>& materials, AuditTally& tally) {
  for (int i = 0; i < materials.Count(); i++) {
    if (materials[i].MaterialIndex() == i) continue;
    tally.Warn(7);
    if (tally.Repairing()) {
      materials[i].SetMaterialIndex(i);
      tally.Repaired();
    }
  }
}

// Object ids: nil or repeated ids are repaired with fresh ones.
void AuditObjectIds(ON_ClassArray<ONX_Model_Object>& objects, AuditTally& tally) {
  std::vector<std::pair<ON_UUID, int>> seen;
  seen.reserve(static_cast<size_t>(objects.Count()));
  for (int i = 0; i < objects.Count(); i++) {
    ON_UUID& uuid = objects[i].m_attributes.m_uuid;
    const bool nil = ON_UuidIsNil(uuid);
    if (!nil) seen.emplace_back(uuid, i);
    if (nil) {
      tally.Warn(1);
      if (tally.Repairing() && ON_CreateUuid(uuid)) tally.Repaired();
    }
  }
  std::stable_sort(seen.begin(), seen.end(), UuidPairLess);
  for (size_t k = 1; k < seen.size(); k++) {
    if (!(seen[k].first == seen[k - 1].first)) continue;
    tally.Warn(2);
    if (tally.Repairing() && ON_CreateUuid(objects[seen[k].second].m_attributes.m_uuid))
      tally.Repaired();
  }
}

// Objects: missing objects and layer indices outside the layer table.
void AuditObjectEntries(ON_ClassArray<ONX_Model_Object>& objects, int layer_count,
                        AuditTally& tally) {
  for (int i = 0; i < objects.Count(); i++) {
    ONX_Model_Object& mo = objects[i];
    if (!mo.m_object) tally.Warn(3);
    const int layer_index = mo.m_attributes.m_layer_index;
    if (layer_index < 0 || layer_index >= layer_count) {
      tally.Warn(4);
      if (tally.Repairing() && layer_count > 0) {
        mo.m_attributes.m_layer_index = 0;
        tally.Repaired();
      }
    }
  }
}

// Layer names: empty or repeated (without regard to case, folded as on_wcsicmp folds them).
// Every write audits, so the names seen so far are kept by hash, not compared pairwise.
void AuditLayerNames(const ON_ClassArray<ON_Layer>& layers, AuditTally& tally) {
  std::unordered_set<std::wstring> names;
  names.reserve(static_cast<size_t>(layers.Count()));
  for (int i = 0; i < layers.Count(); i++) {
    const ON_wString& name = layers[i].LayerName();
    if (name.IsEmpty()) {
      tally.Warn(5);
      continue;
    }
    std::wstring folded(static_cast<const wchar_t*>(name));
    for (wchar_t& c : folded)
      c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (!names.insert(std::move(folded)).second) tally.Warn(6);
  }
}
} // namespace

int ONX_Model::Audit(bool bAttemptRepair, int* repair_count, ON_TextLog*,
                     ON_SimpleArray<int>* warnings) {
  AuditTally tally(bAttemptRepair, warnings);
  int result = -1;
  if (AuditTableIndices(*this, tally) && !HasCircularInstanceReference()) {
    AuditMaterialIndices(m_material_table, tally);
    AuditObjectIds(m_object_table, tally);
    AuditObjectEntries(m_object_table, m_layer_table.Count(), tally);
    AuditLayerNames(m_layer_table, tally);
    // Repairs may have given objects fresh ids, which the uuid index does not hold yet.
    if (bAttemptRepair && tally.Repairs() > 0) m_object_uuid_index_size = -1;
    result = tally.Problems();
  }
  if (repair_count) *repair_count = tally.Repairs();
  return result;
}

bool ONX_Model::HasCircularInstanceReference() const {
  // A definition whose members place the definition itself would nest without end.
  for (int i = 0; i < m_idef_table.Count(); i++) {
    const ON_InstanceDefinition& idef = m_idef_table[i];
    for (int k = 0; k < idef.m_object_uuid.Count(); k++) {
      const int member = ObjectIndex(idef.m_object_uuid[k]);
      if (member < 0) continue;
      const ON_InstanceRef* ref = ON_InstanceRef::Cast(m_object_table[member].m_object);
      if (ref && ref->m_instance_definition_uuid == idef.Uuid() && !ON_UuidIsNil(idef.Uuid()))
        return true;
    }
  }
  return false;
}

bool ONX_Model::IsValid(ON_TextLog* text_log) const {
  // Audit without repairs changes nothing; the cast only lets it share the repairing code.
  return const_cast<ONX_Model*>(this)->Audit(false, nullptr, text_log, nullptr) >= 0;
}
