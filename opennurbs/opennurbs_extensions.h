// ONX_Model: a whole 3DM model in memory (properties, settings, every table and the objects
// with their attributes), read from and written to archives of versions 2 and 3; and the
// table entries that only the model needs: ONX_Model_Object, ONX_Model_RenderLight,
// ONX_Model_UserData.
#pragma once

#include <utility>
#include <vector>

#include "opennurbs_3dm_attributes.h"
#include "opennurbs_3dm_properties.h"
#include "opennurbs_3dm_settings.h"
#include "opennurbs_array.h"
#include "opennurbs_bitmap.h"
#include "opennurbs_group.h"
#include "opennurbs_layer.h"
#include "opennurbs_light.h"
#include "opennurbs_material.h"
#include "opennurbs_dimstyle.h"
#include "opennurbs_font.h"
#include "opennurbs_instance.h"

class ON_BinaryArchive;

// An object of the object table with its attributes. With m_bDeleteObject the entry owns the
// object: it deletes it when destroyed, and a copy of the entry duplicates it.
class ONX_Model_Object {
public:
  ONX_Model_Object() = default;
  ~ONX_Model_Object();
  ONX_Model_Object(const ONX_Model_Object& src);
  ONX_Model_Object& operator=(const ONX_Model_Object& src);
  ONX_Model_Object(ONX_Model_Object&& src) noexcept;
  ONX_Model_Object& operator=(ONX_Model_Object&& src) noexcept;

  // Deletes an owned object and forgets the pointer.
  void Destroy();

  bool m_bDeleteObject = false;
  const ON_Object* m_object = nullptr;
  ON_3dmObjectAttributes m_attributes;
};

// A light of the light table with the attributes stored beside it.
class ONX_Model_RenderLight {
public:
  ON_Light m_light;
  ON_3dmObjectAttributes m_attributes;
};

// A user table: the owning plug-in's uuid and the table's record, kept as opaque bytes.
class ONX_Model_UserData {
public:
  ON_UUID m_uuid = ON_nil_uuid;
  std::vector<unsigned char> m_goo;
};

class ONX_Model {
public:
  ONX_Model();
  virtual ~ONX_Model();
  ONX_Model(const ONX_Model&) = delete;
  ONX_Model& operator=(const ONX_Model&) = delete;

  // Back to a new model: every table emptied, owned objects deleted, properties and settings
  // at their defaults.
  void Destroy();

  // Reads a whole archive of version 2 or 3. On failure the model keeps what was read before
  // the failure. No audit or repair follows the read. A file that does not open leaves the
  // model untouched.
  bool Read(ON_BinaryArchive& archive, ON_TextLog* error_log = nullptr);
  bool Read(const char* filename, ON_TextLog* error_log = nullptr);
  bool Read(const wchar_t* filename, ON_TextLog* error_log = nullptr);

  // Audits the model first and writes nothing when the audit is fatal. Version 2 gives a
  // version-2 archive, every other value version 3.
  bool Write(ON_BinaryArchive& archive, int version = 3, const char* sStartSectionComment = nullptr,
             ON_TextLog* error_log = nullptr);
  bool Write(const char* filename, int version = 3, const char* sStartSectionComment = nullptr,
             ON_TextLog* error_log = nullptr);
  bool Write(const wchar_t* filename, int version = 3, const char* sStartSectionComment = nullptr,
             ON_TextLog* error_log = nullptr);

  // Gives a model without layers the layer "Default", every object with a nil uuid a fresh
  // one, and every table entry its position as its index.
  void Polish();

  // Negative: a fatal fault (an index field of a layer, group, font, dimension style or light
  // that differs from the entry's position, a definition whose members place the definition
  // itself). Otherwise the number of non-fatal problems found, each also appended to warnings
  // as a code (1 nil object id, 2 repeated object id, 3 missing object, 4 layer index outside
  // the layer table, 5 layer without a name, 6 repeated layer name, 7 material index field
  // that differs from the position); with bAttemptRepair those are repaired where possible and
  // counted in repair_count.
  int Audit(bool bAttemptRepair = false, int* repair_count = nullptr,
            ON_TextLog* text_log = nullptr, ON_SimpleArray<int>* warnings = nullptr);
  bool IsValid(ON_TextLog* text_log = nullptr) const;

  // Index of the object whose attributes carry the uuid, of the instance definition with the
  // uuid, or of the first definition whose name equals name without regard to case; -1 when
  // none does, for a nil uuid and for a null or empty name.
  int ObjectIndex(ON_UUID object_uuid) const;
  int IDefIndex(ON_UUID idef_uuid) const;
  int IDefIndex(const wchar_t* idef_name) const;

  // The layer at the attributes' index; null when the index is outside the table.
  const ON_Layer* ObjectLayer(const ON_3dmObjectAttributes& attributes) const;

  ON_String m_sStartSectionComments;
  ON_3dmProperties m_properties;
  ON_3dmSettings m_settings;

  ON_SimpleArray<ON_Bitmap*> m_bitmap_table;
  ON_ClassArray<ON_Material> m_material_table;
  ON_ClassArray<ON_Layer> m_layer_table;
  ON_ClassArray<ON_Group> m_group_table;
  ON_SimpleArray<ON_Font*> m_font_table;
  ON_SimpleArray<ON_DimStyle*> m_dimstyle_table;
  ON_ClassArray<ONX_Model_RenderLight> m_light_table;
  ON_ClassArray<ON_InstanceDefinition> m_idef_table;
  ON_ClassArray<ONX_Model_Object> m_object_table;
  ON_ClassArray<ONX_Model_UserData> m_userdata_table;

  // What the last read found: the archive version, the toolkit version of the file's writer,
  // the stored file length and the number of records whose checksum did not match.
  int m_3dm_file_version = 0;
  int m_3dm_opennurbs_version = 0;
  unsigned int m_file_length = 0;
  int m_crc_error_count = 0;

private:
  // Sorted (uuid, index) pairs, rebuilt at a look-up whenever the table's size differs from
  // the size at which they were built.
  using UuidIndex = std::vector<std::pair<ON_UUID, int>>;
  static int FindInIndex(const UuidIndex& index, ON_UUID uuid);
  void RebuildObjectIndex() const;
  void RebuildIDefIndex() const;
  bool HasCircularInstanceReference() const;
  mutable UuidIndex m_object_uuid_index;
  mutable int m_object_uuid_index_size = -1;
  mutable UuidIndex m_idef_uuid_index;
  mutable int m_idef_uuid_index_size = -1;

  friend class ONX_ModelReader;
  friend class ONX_ModelWriter;
};
