// The writing half of BVK3DM: WriteStart and WriteEnd over the library's write model and its
// output file, the filling functions (layers, objects, instance definitions and their
// members) and the look-ups into what has been written so far.
//
// The archive goes into a new file beside the target, which replaces the target only when the
// whole write succeeded: an abandoned sequence, a fatal audit or a failed write leave the
// user's existing file as it was (bvkwin::AtomicFileWriter).
#include "StdAfx.h"

#include "BVK3DM.h"
#include "BVKIOGuard.h"

#include <set>
#include <vector>

// The write model (BVKIOStatics.h): constructed after the read model and before the application
// object; holds what was written until the next WriteStart or one-shot writer.
#include "BVKIOStatics.h"

// The output file of the sequence under way: the stream of the new file that will take the
// target's place; null when idle.
static FILE* m_writeFile = nullptr;

namespace {

// The new file and where it goes once it is complete. At unload, a sequence left unfinished
// is abandoned by its destructor.
bvkwin::AtomicFileWriter g_output;

// Closes an output file that no WriteEnd finished and removes it; the target stays as it was.
void AbandonOutput() {
  g_output.Abandon();
  m_writeFile = nullptr;
}

CString NameOf(const ON_Layer& layer) {
  return CString(static_cast<const wchar_t*>(layer.LayerName()));
}

CString NameOf(const ON_InstanceDefinition& definition) {
  const wchar_t* name = definition.Name();
  return CString(name ? name : L"");
}

int AppendLayer(const CString& name, unsigned long colour) {
  const int index = m_writeModel.m_layer_table.Count();
  ON_Layer& layer = m_writeModel.m_layer_table.AppendNew();
  const CStringW wideName(name);
  layer.SetLayerName(wideName.GetString());
  layer.SetColor(ON_Color(static_cast<unsigned int>(colour)));
  layer.SetLayerIndex(index);
  return index;
}

int FindLayer(const CString& name) {
  for (int i = 0; i < m_writeModel.m_layer_table.Count(); i++) {
    const ON_Layer layer = m_writeModel.m_layer_table[i]; // a copy per layer passed
    if (NameOf(layer).Compare(name) == 0) return layer.LayerIndex();
  }
  return -1;
}

void AppendObject(const ON_Object& object, const ON_3dmObjectAttributes& attributes) {
  ONX_Model_Object& entry = m_writeModel.m_object_table.AppendNew();
  entry.m_object = object.DuplicateObject();
  entry.m_bDeleteObject = true;
  entry.m_attributes = attributes;
}

// Whether a reference to the definition `placed` would place `target` again: `placed` is the
// target itself, or one of its members (at any depth) references the target. Each definition
// is visited once, so the walk ends also on a cycle already in the model.
bool PlacesDefinition(const ON_UUID& placed, const ON_UUID& target) {
  std::vector<ON_UUID> pending{placed};
  std::set<int> visited;
  while (!pending.empty()) {
    const ON_UUID uuid = pending.back();
    pending.pop_back();
    if (uuid == target) return true;
    const int index = m_writeModel.IDefIndex(uuid);
    if (index < 0 || !visited.insert(index).second) continue;
    const ON_InstanceDefinition& definition = m_writeModel.m_idef_table[index];
    for (int k = 0; k < definition.m_object_uuid.Count(); k++) {
      const int member = m_writeModel.ObjectIndex(definition.m_object_uuid[k]);
      if (member < 0) continue;
      const ON_InstanceRef* ref =
          ON_InstanceRef::Cast(m_writeModel.m_object_table[member].m_object);
      if (ref) pending.push_back(ref->m_instance_definition_uuid);
    }
  }
  return false;
}

// A member uuid that names no object of the model would make the file's definition
// unreadable for importers that look each member up; such uuids are dropped before writing.
void DropMissingMembers() {
  for (int i = 0; i < m_writeModel.m_idef_table.Count(); i++) {
    ON_SimpleArray<ON_UUID>& members = m_writeModel.m_idef_table[i].m_object_uuid;
    for (int k = members.Count() - 1; k >= 0; k--) {
      if (m_writeModel.ObjectIndex(members[k]) < 0) members.Remove(k);
    }
  }
}

// The definition that the member object `uuid` places: its table index when the object is a
// reference to a definition of the model, else -1.
int PlacedDefinition(const ON_UUID& uuid) {
  const int member = m_writeModel.ObjectIndex(uuid);
  if (member < 0) return -1;
  const ON_InstanceRef* ref = ON_InstanceRef::Cast(m_writeModel.m_object_table[member].m_object);
  return ref ? m_writeModel.IDefIndex(ref->m_instance_definition_uuid) : -1;
}

// Member uuids given with a definition (or put into its list through the pointer that
// WriteGetInstanceDefinition hands out) are not checked as they arrive, and the objects they
// name may be written later, so references among them can close a cycle of definitions that
// place each other, which no importer can expand. The definitions are walked in table order,
// depth first through the definitions their members place, each member list in its order; a
// member that places a definition still being walked closes a cycle and leaves the list, as
// WriteObjectToInstanceDefinition would have refused it. The object itself stays in the model.
void DropCycleClosingMembers() {
  const int count = m_writeModel.m_idef_table.Count();
  enum Visit : char { kUnseen, kOnPath, kDone };
  std::vector<Visit> visit(static_cast<size_t>(count), kUnseen);
  struct Step {
    int definition;
    int member; // the next member to look at
  };
  std::vector<Step> path;
  for (int root = 0; root < count; root++) {
    if (visit[static_cast<size_t>(root)] != kUnseen) continue;
    visit[static_cast<size_t>(root)] = kOnPath;
    path.push_back(Step{root, 0});
    while (!path.empty()) {
      Step& step = path.back();
      ON_SimpleArray<ON_UUID>& members = m_writeModel.m_idef_table[step.definition].m_object_uuid;
      if (step.member >= members.Count()) {
        visit[static_cast<size_t>(step.definition)] = kDone;
        path.pop_back();
        continue;
      }
      const int placed = PlacedDefinition(members[step.member]);
      if (placed < 0) {
        step.member++;
        continue;
      }
      if (visit[static_cast<size_t>(placed)] == kOnPath) {
        members.Remove(step.member);
        continue;
      }
      step.member++;
      if (visit[static_cast<size_t>(placed)] == kUnseen) {
        visit[static_cast<size_t>(placed)] = kOnPath;
        path.push_back(Step{placed, 0}); // `step` is not used after this
      }
    }
  }
}

// An output file that a failed step leaves behind is closed and removed: the sequence is over.
int AbandonedOutput() noexcept {
  AbandonWriteSequence();
  return 0;
}

// What a step appended to a table of the write model before it failed goes again, so that a
// failed step leaves the model as it was.
template <class Table> int Undone(Table& table, int count) noexcept {
  bvkio::KeepFirst(table, count);
  return 0;
}

} // namespace

// ----- The sequence ----------------------------------------------------------------------------

void AbandonWriteSequence() noexcept {
  try {
    AbandonOutput();
  } catch (...) {
    // The new file is closed before it is removed; at worst it stays beside the target.
  }
}

namespace {

int WriteStartUnguarded(const CString& path, ON_3dmProperties* properties) {
  AbandonOutput();
  if (path.IsEmpty()) return 0;
  m_writeFile = g_output.Open(path.GetString(), "wb");
  if (!m_writeFile) return 0;

  m_writeModel.Destroy();
  if (properties) m_writeModel.m_properties = *properties;
  return 1;
}

int WriteEndUnguarded(int version) {
  if (!m_writeFile) return 0;
  bool written = false;
  {
    ON_BinaryFile archive(ON::write3dm, m_writeFile);
    m_writeModel.Polish();
    DropMissingMembers();
    DropCycleClosingMembers();
    written = m_writeModel.Write(archive, version, nullptr, nullptr);
  } // the archive ends here, handing its last bytes to the file before the file is closed
  m_writeFile = nullptr;
  if (!written) {
    g_output.Abandon();
    return 0;
  }
  return g_output.Commit() ? 1 : 0;
}

} // namespace

int BVK3DM::WriteStart(const CString& path, ON_3dmProperties* properties) {
  return bvkio::Guard([&] { return WriteStartUnguarded(path, properties); }, AbandonedOutput);
}

int BVK3DM::WriteEnd(int version) {
  return bvkio::Guard([&] { return WriteEndUnguarded(version); }, AbandonedOutput);
}

// ----- Layers ----------------------------------------------------------------------------------

int BVK3DM::WriteLayer(const CString& name, const unsigned long& colour) {
  const int layers = m_writeModel.m_layer_table.Count();
  return bvkio::Guard(
      [&] {
        if (FindLayer(name) < 0) AppendLayer(name, colour);
        return 1;
      },
      [&] { return Undone(m_writeModel.m_layer_table, layers); });
}

int BVK3DM::WriteGetLayerIndex(CString name, int create, unsigned long colour) {
  const int layers = m_writeModel.m_layer_table.Count();
  return bvkio::Guard(
      [&] {
        const int index = FindLayer(name);
        if (index >= 0 || !create) return index;
        return AppendLayer(name, colour);
      },
      [&] {
        Undone(m_writeModel.m_layer_table, layers);
        return -1;
      });
}

// ----- Objects ---------------------------------------------------------------------------------

int BVK3DM::WriteObject(const ON_Object* object, const ON_3dmObjectAttributes* attributes) {
  if (!object) return 0; // nothing to duplicate
  const int objects = m_writeModel.m_object_table.Count();
  return bvkio::Guard(
      [&] {
        AppendObject(*object, attributes ? *attributes : ON_3dmObjectAttributes());
        return 1;
      },
      [&] { return Undone(m_writeModel.m_object_table, objects); });
}

// ----- Instance definitions --------------------------------------------------------------------

int BVK3DM::WriteInstanceDefinition(const ON_InstanceDefinition& definition) {
  const int definitions = m_writeModel.m_idef_table.Count();
  return bvkio::Guard(
      [&] {
        if (WriteGetInstanceDefinitionIndex(NameOf(definition)) >= 0) return 0;
        ON_InstanceDefinition& added = m_writeModel.m_idef_table.AppendNew();
        added = definition;
        ON_UUID uuid;
        UuidCreate(&uuid);
        added.SetUuid(uuid);
        return 1;
      },
      [&] { return Undone(m_writeModel.m_idef_table, definitions); });
}

int BVK3DM::WriteObjectToInstanceDefinition(const ON_Object* object,
                                            const ON_3dmObjectAttributes* attributes,
                                            int definitionIndex) {
  if (!object) return 0;
  if (definitionIndex < 0 || definitionIndex >= m_writeModel.m_idef_table.Count()) return 0;
  const ON_UUID definitionUuid = m_writeModel.m_idef_table[definitionIndex].Uuid();
  if (ON_UuidIsNil(definitionUuid)) return 0;
  // A definition may not place itself, directly or through the definitions it places.
  const ON_InstanceRef* ref = ON_InstanceRef::Cast(object);
  const int objects = m_writeModel.m_object_table.Count();
  ON_SimpleArray<ON_UUID>& members = m_writeModel.m_idef_table[definitionIndex].m_object_uuid;
  const int memberCount = members.Count();
  return bvkio::Guard(
      [&] {
        if (ref && PlacesDefinition(ref->m_instance_definition_uuid, definitionUuid)) return 0;

        ON_3dmObjectAttributes member = attributes ? *attributes : ON_3dmObjectAttributes();
        UuidCreate(&member.m_uuid);
        member.SetMode(ON::idef_object);
        AppendObject(*object, member);
        members.Append(member.m_uuid);
        return 1;
      },
      [&] {
        bvkio::KeepFirst(members, memberCount);
        return Undone(m_writeModel.m_object_table, objects);
      });
}

void BVK3DM::WriteGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& table) {
  bvkio::Guard([&] { table = m_writeModel.m_idef_table; }, bvkio::Nothing);
}

int BVK3DM::WriteGetInstanceDefinitionIndex(CString name) {
  return bvkio::Guard(
      [&] {
        for (int i = 0; i < m_writeModel.m_idef_table.Count(); i++) {
          if (NameOf(m_writeModel.m_idef_table[i]).Compare(name) == 0) return i;
        }
        return -1;
      },
      [] { return -1; });
}

ON_InstanceDefinition* BVK3DM::WriteGetInstanceDefinition(int index) {
  if (index < 0 || index >= m_writeModel.m_idef_table.Count()) return nullptr;
  return &m_writeModel.m_idef_table[index];
}

int BVK3DM::WriteGetInstanceDefinition(CString name, ON_InstanceDefinition& definition) {
  const int index = WriteGetInstanceDefinitionIndex(name);
  if (index < 0) return 0;
  return bvkio::Guard(
      [&] {
        definition = m_writeModel.m_idef_table[index];
        return 1;
      },
      [] { return 0; });
}
