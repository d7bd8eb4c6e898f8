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
// Counts an index field that differs from its entry's position: fatal unless repaired.
class IndexAudit {
public:
  IndexAudit(bool bRepair, int& repairs) : m_bRepair(bRepair), m_repairs(repairs) {}

  template <class GetIndex, class SetIndex>
  bool Check(int count, GetIndex get_index, SetIndex set_index) {
    for (int i = 0; i < count; i++) {
      if (get_index(i) == i) continue;
      if (!m_bRepair) return false;
      set_index(i);
      m_repairs++;
    }
    return true;
  }

private:
  bool m_bRepair;
  int& m_repairs;
};
} // namespace

int ONX_Model::Audit(bool bAttemptRepair, int* repair_count, ON_TextLog*,
                     ON_SimpleArray<int>* warnings) {
  int repairs = 0;
  int problems = 0;
  auto warn = [&](int code) {
    problems++;
    if (warnings) warnings->Append(code);
  };
  auto done = [&](int result) {
    if (repair_count) *repair_count = repairs;
    return result;
  };

  IndexAudit index(bAttemptRepair, repairs);
  const bool indices_ok =
      index.Check(
          m_layer_table.Count(), [&](int i) { return m_layer_table[i].LayerIndex(); },
          [&](int i) { m_layer_table[i].SetLayerIndex(i); }) &&
      index.Check(
          m_group_table.Count(), [&](int i) { return m_group_table[i].GroupIndex(); },
          [&](int i) { m_group_table[i].SetGroupIndex(i); }) &&
      index.Check(
          m_light_table.Count(), [&](int i) { return m_light_table[i].m_light.LightIndex(); },
          [&](int i) { m_light_table[i].m_light.SetLightIndex(i); }) &&
      index.Check(
          m_font_table.Count(),
          [&](int i) { return m_font_table[i] ? m_font_table[i]->FontIndex() : i; },
          [&](int i) { m_font_table[i]->SetFontIndex(i); }) &&
      index.Check(
          m_dimstyle_table.Count(),
          [&](int i) { return m_dimstyle_table[i] ? m_dimstyle_table[i]->Index() : i; },
          [&](int i) { m_dimstyle_table[i]->SetIndex(i); });
  if (!indices_ok) return done(-1);
  if (HasCircularInstanceReference()) return done(-1);

  // Rhino 3 files keep their own numbers in the materials' index fields while objects name
  // materials by position, so a differing material index is only a warning.
  for (int i = 0; i < m_material_table.Count(); i++) {
    if (m_material_table[i].MaterialIndex() == i) continue;
    warn(7);
    if (bAttemptRepair) {
      m_material_table[i].SetMaterialIndex(i);
      repairs++;
    }
  }

  // Object ids: nil or repeated ids are repaired with fresh ones.
  UuidIndex seen;
  seen.reserve(static_cast<size_t>(m_object_table.Count()));
  for (int i = 0; i < m_object_table.Count(); i++) {
    ON_UUID& uuid = m_object_table[i].m_attributes.m_uuid;
    const bool nil = ON_UuidIsNil(uuid);
    if (!nil) seen.emplace_back(uuid, i);
    if (nil) {
      warn(1);
      if (bAttemptRepair && ON_CreateUuid(uuid)) repairs++;
    }
  }
  std::stable_sort(seen.begin(), seen.end(), UuidPairLess);
  for (size_t k = 1; k < seen.size(); k++) {
    if (!(seen[k].first == seen[k - 1].first)) continue;
    warn(2);
    if (bAttemptRepair && ON_CreateUuid(m_object_table[seen[k].second].m_attributes.m_uuid))
      repairs++;
  }

  // Objects: missing objects and layer indices outside the layer table.
  for (int i = 0; i < m_object_table.Count(); i++) {
    ONX_Model_Object& mo = m_object_table[i];
    if (!mo.m_object) warn(3);
    const int layer_index = mo.m_attributes.m_layer_index;
    if (layer_index < 0 || layer_index >= m_layer_table.Count()) {
      warn(4);
      if (bAttemptRepair && m_layer_table.Count() > 0) {
        mo.m_attributes.m_layer_index = 0;
        repairs++;
      }
    }
  }

  // Layer names: empty or repeated (without regard to case, folded as on_wcsicmp folds them).
  // Every write audits, so the names seen so far are kept by hash, not compared pairwise.
  std::unordered_set<std::wstring> names;
  names.reserve(static_cast<size_t>(m_layer_table.Count()));
  for (int i = 0; i < m_layer_table.Count(); i++) {
    const ON_wString& name = m_layer_table[i].LayerName();
    if (name.IsEmpty()) {
      warn(5);
      continue;
    }
    std::wstring folded(static_cast<const wchar_t*>(name));
    for (wchar_t& c : folded)
      c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (!names.insert(std::move(folded)).second) warn(6);
  }
  if (bAttemptRepair && repairs > 0) m_object_uuid_index_size = -1;
  return done(problems);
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
