// The reading half of BVK3DM: ReadStart and ReadEnd over the library's read model, the table
// getters, the look-ups by uuid and by name, the object getters and the object class names.
#include "StdAfx.h"

#include "BVK3DM.h"
#include "BVKIOGuard.h"

#include <cstdio>
#include <memory>

// The read model (BVKIOStatics.h): constructed when the library loads, ahead of the write model
// and the application object, and destroyed after them. Every pointer the getters hand out
// points into it and lives until ReadStart next empties it.
#include "BVKIOStatics.h"

namespace {

const char* const kUnableToRead = "Unable to read file";

// Answered for an index outside a pointer table, because callers use what they get without a
// test. Created at first use and kept until the library unloads; every call answers the same
// object.
ON_Font* EmptyFont() {
  static ON_Font font;
  return &font;
}

ON_DimStyle* EmptyDimStyle() {
  static ON_DimStyle style;
  return &style;
}

ON_Bitmap* EmptyBitmap() {
  static ON_WindowsBitmap bitmap;
  return &bitmap;
}

template <class Array> bool IsInside(const Array& table, int index) {
  return index >= 0 && index < table.Count();
}

// A null entry never reaches a caller: it too answers the empty object.
template <class T> T* PointerOrEmpty(const ON_SimpleArray<T*>& table, int index, T* empty) {
  if (!IsInside(table, index) || !table[index]) return empty;
  return table[index];
}

template <class T> T EntryOrDefault(const ON_ClassArray<T>& table, int index) {
  return IsInside(table, index) ? table[index] : T();
}

const ONX_Model_Object* ObjectEntry(int index) {
  return IsInside(m_readModel.m_object_table, index) ? &m_readModel.m_object_table[index] : nullptr;
}

// The class tests of GetObjectClassName, in the order they are tried. ON_AnnotationTextDot
// derives from ON_Point and so comes first.
template <class T> bool IsKind(const ON_Object* object) {
  return T::Cast(object) != nullptr;
}

struct NamedClass {
  const char* name;
  bool (*isKind)(const ON_Object*);
};

const NamedClass kNamedClasses[] = {
    {"ON_AnnotationTextDot", IsKind<ON_AnnotationTextDot>},
    {"ON_Point", IsKind<ON_Point>},
    {"ON_PointCloud", IsKind<ON_PointCloud>},
    {"ON_LineCurve", IsKind<ON_LineCurve>},
    {"ON_PolylineCurve", IsKind<ON_PolylineCurve>},
    {"ON_ArcCurve", IsKind<ON_ArcCurve>},
    {"ON_NurbsCurve", IsKind<ON_NurbsCurve>},
    {"ON_PolyCurve", IsKind<ON_PolyCurve>},
    {"ON_Brep", IsKind<ON_Brep>},
    {"ON_Mesh", IsKind<ON_Mesh>},
    {"ON_TextEntity", IsKind<ON_TextEntity>},
    {"ON_Leader", IsKind<ON_Leader>},
    {"ON_RadialDimension", IsKind<ON_RadialDimension>},
    {"ON_LinearDimension", IsKind<ON_LinearDimension>},
    {"ON_AngularDimension", IsKind<ON_AngularDimension>},
    {"ON_TextEntity2", IsKind<ON_TextEntity2>},
    {"ON_Leader2", IsKind<ON_Leader2>},
    {"ON_RadialDimension2", IsKind<ON_RadialDimension2>},
    {"ON_LinearDimension2", IsKind<ON_LinearDimension2>},
    {"ON_AngularDimension2", IsKind<ON_AngularDimension2>},
    {"ON_TextDot", IsKind<ON_TextDot>},
    {"ON_AnnotationArrow", IsKind<ON_AnnotationArrow>},
    {"ON_InstanceDefinition", IsKind<ON_InstanceDefinition>},
    {"ON_InstanceRef", IsKind<ON_InstanceRef>},
};

// The class name GetObjectClassName answers (defined beside it).
CString ObjectClassName(const ON_Object* object);

} // namespace

BVK3DM::BVK3DM() {}

BVK3DM::~BVK3DM() {}

BVK3DM& BVK3DM::operator=(const BVK3DM&) {
  return *this;
}

// ----- The sequence ----------------------------------------------------------------------------

namespace {

int ReadStartUnguarded(const CString& path, ON_3dmProperties& properties, int& objectCount,
                       CString& error) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(
      path.IsEmpty() ? nullptr : _tfopen(path, _T("rb")), &std::fclose);
  if (!file) {
    error = kUnableToRead;
    return 0;
  }

  // From here on the previous model is gone, whether this read succeeds or not.
  m_readModel.Destroy();
  bool read = false;
  {
    ON_BinaryFile archive(ON::read3dm, file.get());
    read = m_readModel.Read(archive, nullptr);
  }

  if (!read) {
    error = kUnableToRead;
    return 0;
  }
  properties = m_readModel.m_properties;
  objectCount = m_readModel.m_object_table.Count();
  return 1;
}

} // namespace

// Out of memory the read fails as a damaged file does; the model holds what was read.
int BVK3DM::ReadStart(const CString& path, ON_3dmProperties& properties, int& objectCount,
                      CString& error) {
  return bvkio::Guard([&] { return ReadStartUnguarded(path, properties, objectCount, error); },
                      [&] { return bvkio::Failed(0, error, kUnableToRead); });
}

int BVK3DM::ReadStart(const CString& path, ON_3dmProperties& properties, CString& error) {
  int objectCount = 0;
  return ReadStart(path, properties, objectCount, error);
}

int BVK3DM::ReadEnd() {
  return 1;
}

// ----- Pointer tables --------------------------------------------------------------------------

void BVK3DM::ReadGetBitmapTable(ON_SimpleArray<ON_Bitmap*>& table) {
  bvkio::Guard([&] { table = m_readModel.m_bitmap_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetBitmapTableSize() {
  return m_readModel.m_bitmap_table.Count();
}

ON_Bitmap* BVK3DM::ReadGetBitmap(int index) {
  return PointerOrEmpty(m_readModel.m_bitmap_table, index, EmptyBitmap());
}

void BVK3DM::ReadGetDimStyleTable(ON_SimpleArray<ON_DimStyle*>& table) {
  bvkio::Guard([&] { table = m_readModel.m_dimstyle_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetDimStyleTableSize() {
  return m_readModel.m_dimstyle_table.Count();
}

ON_DimStyle* BVK3DM::ReadGetDimStyle(int index) {
  return PointerOrEmpty(m_readModel.m_dimstyle_table, index, EmptyDimStyle());
}

void BVK3DM::ReadGetFontTable(ON_SimpleArray<ON_Font*>& table) {
  bvkio::Guard([&] { table = m_readModel.m_font_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetFontTableSize() {
  return m_readModel.m_font_table.Count();
}

ON_Font* BVK3DM::ReadGetFont(int index) {
  return PointerOrEmpty(m_readModel.m_font_table, index, EmptyFont());
}

// ----- Value tables ----------------------------------------------------------------------------

void BVK3DM::ReadGetGroupTable(ON_ClassArray<ON_Group>& table) {
  bvkio::Guard([&] { table = m_readModel.m_group_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetGroupTableSize() {
  return m_readModel.m_group_table.Count();
}

ON_Group BVK3DM::ReadGetGroup(int index) {
  return bvkio::Guard([&] { return EntryOrDefault(m_readModel.m_group_table, index); },
                      [] { return ON_Group(); });
}

void BVK3DM::ReadGetInstanceDefinitionTable(ON_ClassArray<ON_InstanceDefinition>& table) {
  bvkio::Guard([&] { table = m_readModel.m_idef_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetInstanceDefinitionTableSize() {
  return m_readModel.m_idef_table.Count();
}

ON_InstanceDefinition BVK3DM::ReadGetInstanceDefinition(int index) {
  return bvkio::Guard([&] { return EntryOrDefault(m_readModel.m_idef_table, index); },
                      [] { return ON_InstanceDefinition(); });
}

void BVK3DM::ReadGetLayerTable(ON_ClassArray<ON_Layer>& table) {
  bvkio::Guard([&] { table = m_readModel.m_layer_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetLayerTableSize() {
  return m_readModel.m_layer_table.Count();
}

ON_Layer BVK3DM::ReadGetLayer(int index) {
  return bvkio::Guard([&] { return EntryOrDefault(m_readModel.m_layer_table, index); },
                      [] { return ON_Layer(); });
}

void BVK3DM::ReadGetMaterialTable(ON_ClassArray<ON_Material>& table) {
  bvkio::Guard([&] { table = m_readModel.m_material_table; }, bvkio::Nothing);
}

int BVK3DM::ReadGetMaterialTableSize() {
  return m_readModel.m_material_table.Count();
}

ON_Material BVK3DM::ReadGetMaterial(int index) {
  return bvkio::Guard([&] { return EntryOrDefault(m_readModel.m_material_table, index); },
                      [] { return ON_Material(); });
}

// ----- Look-ups --------------------------------------------------------------------------------

int BVK3DM::ReadGetInstanceDefinitionIndex(ON_UUID uuid) {
  if (ON_UuidIsNil(uuid)) return -1;
  return bvkio::Guard([&] { return m_readModel.IDefIndex(uuid); }, [] { return -1; });
}

int BVK3DM::ReadGetInstanceDefinitionIndex(const wchar_t* name) {
  if (!name || !name[0]) return -1;
  return m_readModel.IDefIndex(name);
}

ON_InstanceDefinition BVK3DM::ReadGetInstanceDefinition(ON_UUID uuid) {
  return bvkio::Guard(
      [&] {
        return EntryOrDefault(m_readModel.m_idef_table, ReadGetInstanceDefinitionIndex(uuid));
      },
      [] { return ON_InstanceDefinition(); });
}

ON_InstanceDefinition BVK3DM::ReadGetInstanceDefinition(const wchar_t* name) {
  return bvkio::Guard(
      [&] {
        return EntryOrDefault(m_readModel.m_idef_table, ReadGetInstanceDefinitionIndex(name));
      },
      [] { return ON_InstanceDefinition(); });
}

int BVK3DM::ReadGetObjectIndex(ON_UUID uuid) {
  if (ON_UuidIsNil(uuid)) return -1;
  return bvkio::Guard([&] { return m_readModel.ObjectIndex(uuid); }, [] { return -1; });
}

// ----- Objects ---------------------------------------------------------------------------------

int BVK3DM::ReadGetObjectTableSize() {
  return m_readModel.m_object_table.Count();
}

const ON_Object* BVK3DM::ReadGetObject(int index) {
  const ONX_Model_Object* entry = ObjectEntry(index);
  return entry ? entry->m_object : nullptr;
}

ON_3dmObjectAttributes BVK3DM::ReadGetObjectAttributes(int index) {
  const ONX_Model_Object* entry = ObjectEntry(index);
  return bvkio::Guard([&] { return entry ? entry->m_attributes : ON_3dmObjectAttributes(); },
                      [] { return ON_3dmObjectAttributes(); });
}

CString BVK3DM::ReadGetObjectClassName(int index) {
  return GetObjectClassName(ReadGetObject(index));
}

CString BVK3DM::GetObjectClassName(const ON_Object* object) {
  return bvkio::Guard([&] { return ObjectClassName(object); }, [] { return CString(); });
}

namespace {

CString ObjectClassName(const ON_Object* object) {
  CString name;
  if (!object) return name;
  for (const NamedClass& named : kNamedClasses) {
    if (named.isKind(object)) {
      name = named.name;
      break;
    }
  }
  return name;
}

} // namespace
