// ONX_Model::Read: walks an archive of version 2 or 3 section by section and table by table,
// keeping what was read when a later part fails.
#include "opennurbs_extensions.h"

#include <cstdio>
#include <deque>

#include "opennurbs_archive.h"
#include "opennurbs_textlog.h"
#include "opennurbs_v1.h"

namespace {
// File writers (toolkit versions stored in the properties) from which a table can exist.
const int kFirstVersionWithGroups = 200012210;
const int kFirstVersionWithFonts = 200109180;
const int kFirstVersionWithDimStyles = 200109260;
const int kFirstVersionWithIDefs = 200205110;

// Top-level chunks that archives of versions 2 and 3 place between or after the tables.
bool IsTopLevelChunkOfTheseVersions(unsigned int tcode) {
  switch (tcode) {
  case TCODE_PROPERTIES_TABLE:
  case TCODE_SETTINGS_TABLE:
  case TCODE_BITMAP_TABLE:
  case TCODE_MATERIAL_TABLE:
  case TCODE_LAYER_TABLE:
  case TCODE_GROUP_TABLE:
  case TCODE_FONT_TABLE:
  case TCODE_DIMSTYLE_TABLE:
  case TCODE_LIGHT_TABLE:
  case TCODE_INSTANCE_DEFINITION_TABLE:
  case TCODE_OBJECT_TABLE:
  case TCODE_USER_TABLE:
  case TCODE_ENDOFFILE:
    return true;
  default:
    return false;
  }
}
} // namespace

// One read of one archive into one model. Every step answers whether the read can go on; a
// problem that leaves the archive position sound only clears m_result.
class ONX_ModelReader {
public:
  ONX_ModelReader(ONX_Model& model, ON_BinaryArchive& archive)
      : m_model(model), m_archive(archive) {}

  bool Run();

private:
  enum class Entry { found, absent, failed };

  bool ReadStartSection();
  bool ReadPropertiesAndSettings();
  bool ReadTables();
  bool ReadTail();

  // Moves to the table with the typecode when it comes next, passing chunks that are no table
  // of these archives. absent: the table is not in the file at this place.
  Entry FindTable(unsigned int table_tcode);
  // FindTable for a table every archive holds: false, with the reason, when it is not next.
  bool FindRequiredTable(unsigned int table_tcode);
  bool SkipChunk();
  bool CanHaveTable(unsigned int table_tcode) const;

  // Reads the records of an open table; the handler reads one record and answers false only
  // when the record's own chunk could not be read as framed.
  template <class Handler>
  bool ReadTable(unsigned int table_tcode, unsigned int record_tcode, Handler handler);
  // A table whose length runs past the end of the file (the file was cut short inside it):
  // its records up to the cut are read, so that the partly read model holds them.
  template <class Handler>
  void ReadRecordsOfCutTable(unsigned int table_tcode, unsigned int record_tcode, Handler handler);
  template <class Handler>
  bool ReadTableIfPresent(unsigned int table_tcode, unsigned int record_tcode, Handler handler);

  // The class record inside a table record: the object, or null when it was unknown, empty or
  // failed to read (the record is then skipped).
  ON_Object* ReadClassRecord();

  bool ReadBitmapRecord();
  bool ReadMaterialRecord();
  bool ReadLayerRecord();
  bool ReadGroupRecord();
  bool ReadFontRecord();
  bool ReadDimStyleRecord();
  bool ReadLightRecord();
  bool ReadIDefRecord();
  bool ReadObjectRecord();
  bool ReadUserTable();
  bool ReadGoo(size_t count, std::vector<unsigned char>& goo);
  bool ReadAttributesUntil(unsigned int end_tcode, ON_3dmObjectAttributes& attributes,
                           unsigned int attributes_tcode);

  ONX_Model& m_model;
  ON_BinaryArchive& m_archive;
  bool m_result = true;
  // Objects are gathered here and moved into the model's table at the end of the table, so
  // that growing the table never duplicates them. A table holds no count, so the gathering
  // grows in blocks that stay in place (attributes only copy; a vector would copy every one
  // at each growth) and the table is reserved once, for the exact count.
  std::deque<std::pair<ON_Object*, ON_3dmObjectAttributes>> m_objects;
};

bool ONX_ModelReader::Run() {
  const bool started = ReadStartSection();
  // Version-1 archives have no tables: their own reader walks the top-level chunks.
  if (m_archive.Archive3dmVersion() == 1) return ON_ReadVersion1Model(m_archive, m_model);
  if (!started || !ReadPropertiesAndSettings()) return false;
  if (!ReadTables()) return false;
  return ReadTail() && m_result;
}

bool ONX_ModelReader::ReadStartSection() {
  int version = 0;
  const bool ok = m_archive.Read3dmStartSection(&version, m_model.m_sStartSectionComments);
  // The version is kept also when the section is refused (a version this toolkit cannot read).
  m_model.m_3dm_file_version = m_archive.Archive3dmVersion();
  if (!ok) return false;
  // Version 1 archives have no tables; versions after 3 are not archives this toolkit reads.
  if (version == 1 || version == 2 || version == 3) return version != 1;
  return m_archive.FailUnreadVersion(version);
}

bool ONX_ModelReader::SkipChunk() {
  unsigned int tcode = 0;
  int value = 0;
  return m_archive.BeginRead3dmChunk(&tcode, &value) && m_archive.EndRead3dmChunk();
}

bool ONX_ModelReader::ReadPropertiesAndSettings() {
  if (!FindRequiredTable(TCODE_PROPERTIES_TABLE)) return false;
  if (!m_archive.BeginRead3dmTable(TCODE_PROPERTIES_TABLE)) return false;
  int opennurbs_version = 0;
  const bool properties_ok = m_model.m_properties.Read(m_archive, &opennurbs_version);
  if (!properties_ok) m_archive.Fail("properties not readable");
  if (!m_archive.EndRead3dmTable(TCODE_PROPERTIES_TABLE) || !properties_ok) return false;
  m_model.m_3dm_opennurbs_version = opennurbs_version;
  m_archive.SetArchiveOpenNURBSVersion(opennurbs_version);

  if (!FindRequiredTable(TCODE_SETTINGS_TABLE)) return false;
  if (!m_archive.BeginRead3dmTable(TCODE_SETTINGS_TABLE)) return false;
  const bool settings_ok = m_model.m_settings.Read(m_archive);
  if (!settings_ok) m_archive.Fail("settings not readable");
  return m_archive.EndRead3dmTable(TCODE_SETTINGS_TABLE) && settings_ok;
}

bool ONX_ModelReader::FindRequiredTable(unsigned int table_tcode) {
  switch (FindTable(table_tcode)) {
  case Entry::found:
    return true;
  case Entry::absent:
    return m_archive.FailAt("table missing", table_tcode, m_archive.CurrentPosition());
  case Entry::failed:
    break;
  }
  return m_archive.FailAt("the file ends before the table", table_tcode,
                          m_archive.CurrentPosition());
}

bool ONX_ModelReader::CanHaveTable(unsigned int table_tcode) const {
  const int writer = m_model.m_3dm_opennurbs_version;
  const bool v3 = m_model.m_3dm_file_version >= 3;
  switch (table_tcode) {
  case TCODE_GROUP_TABLE:
    return writer >= kFirstVersionWithGroups;
  case TCODE_FONT_TABLE:
    return v3 && writer >= kFirstVersionWithFonts;
  case TCODE_DIMSTYLE_TABLE:
    return v3 && writer >= kFirstVersionWithDimStyles;
  case TCODE_INSTANCE_DEFINITION_TABLE:
    return v3 && writer >= kFirstVersionWithIDefs;
  default:
    return true;
  }
}

ONX_ModelReader::Entry ONX_ModelReader::FindTable(unsigned int table_tcode) {
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!m_archive.PeekAt3dmChunkType(&tcode, &value))
      return Entry::failed; // the file ends before the table
    if (tcode == table_tcode) return Entry::found;
    if (IsTopLevelChunkOfTheseVersions(tcode)) return Entry::absent;
    // Some version-3 files hold a stray hatch-pattern table, other writers add their own
    // chunks: anything that is no table of these archives is passed by its length.
    if (!SkipChunk()) return Entry::failed;
  }
}

template <class Handler>
bool ONX_ModelReader::ReadTable(unsigned int table_tcode, unsigned int record_tcode,
                                Handler handler) {
  if (!m_archive.BeginRead3dmTable(table_tcode)) {
    ReadRecordsOfCutTable(table_tcode, record_tcode, handler);
    return false;
  }
  const int crc_errors_before = m_archive.BadCRCCount();
  bool ok = true;
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!m_archive.BeginRead3dmChunk(&tcode, &value)) {
      ok = false;
      break;
    }
    if (tcode == TCODE_ENDOFTABLE) {
      ok = m_archive.EndRead3dmChunk();
      break;
    }
    // A chunk of another kind inside a table means the table's framing is broken.
    if (tcode != record_tcode) m_archive.Fail("chunk of another kind inside a table");
    const bool record_ok = tcode == record_tcode && handler();
    if (!m_archive.EndRead3dmChunk() || !record_ok) {
      ok = false;
      break;
    }
  }
  if (!m_archive.EndRead3dmTable(table_tcode)) ok = false;
  if (m_archive.BadCRCCount() != crc_errors_before) m_result = false;
  return ok;
}

template <class Handler>
void ONX_ModelReader::ReadRecordsOfCutTable(unsigned int table_tcode, unsigned int record_tcode,
                                            Handler handler) {
  unsigned int tcode = 0;
  int value = 0;
  // The table's header is here (FindTable found it), and the chunk was refused for its length.
  if (m_archive.ChunkDepth() != 0 || !m_archive.PeekAt3dmChunkType(&tcode, &value) ||
      tcode != table_tcode || !m_archive.SeekFromCurrentPosition(8))
    return;
  for (;;) {
    if (!m_archive.BeginRead3dmChunk(&tcode, &value)) return;
    const bool record_ok = tcode == record_tcode && handler();
    if (!m_archive.EndRead3dmChunk() || !record_ok) return;
  }
}

template <class Handler>
bool ONX_ModelReader::ReadTableIfPresent(unsigned int table_tcode, unsigned int record_tcode,
                                         Handler handler) {
  switch (FindTable(table_tcode)) {
  case Entry::failed:
    return m_archive.FailAt("the file ends before the table", table_tcode,
                            m_archive.CurrentPosition());
  case Entry::absent:
    // A table that this file's writer could have written and did not: the file is damaged,
    // but what follows may still be read.
    if (CanHaveTable(table_tcode)) {
      m_result = false;
      m_archive.FailAt("table missing", table_tcode, m_archive.CurrentPosition());
    }
    return true;
  case Entry::found:
    break;
  }
  return ReadTable(table_tcode, record_tcode, handler);
}

bool ONX_ModelReader::ReadTables() {
  const bool ok =
      ReadTableIfPresent(TCODE_BITMAP_TABLE, TCODE_BITMAP_RECORD,
                         [this] { return ReadBitmapRecord(); }) &&
      ReadTableIfPresent(TCODE_MATERIAL_TABLE, TCODE_MATERIAL_RECORD,
                         [this] { return ReadMaterialRecord(); }) &&
      ReadTableIfPresent(TCODE_LAYER_TABLE, TCODE_LAYER_RECORD,
                         [this] { return ReadLayerRecord(); }) &&
      ReadTableIfPresent(TCODE_GROUP_TABLE, TCODE_GROUP_RECORD,
                         [this] { return ReadGroupRecord(); }) &&
      ReadTableIfPresent(TCODE_FONT_TABLE, TCODE_FONT_RECORD,
                         [this] { return ReadFontRecord(); }) &&
      ReadTableIfPresent(TCODE_DIMSTYLE_TABLE, TCODE_DIMSTYLE_RECORD,
                         [this] { return ReadDimStyleRecord(); }) &&
      ReadTableIfPresent(TCODE_LIGHT_TABLE, TCODE_LIGHT_RECORD,
                         [this] { return ReadLightRecord(); }) &&
      ReadTableIfPresent(TCODE_INSTANCE_DEFINITION_TABLE, TCODE_INSTANCE_DEFINITION_RECORD,
                         [this] { return ReadIDefRecord(); });
  if (!ok) return false;
  const bool objects_ok = ReadTableIfPresent(TCODE_OBJECT_TABLE, TCODE_OBJECT_RECORD,
                                             [this] { return ReadObjectRecord(); });
  // Whatever was read stays in the model, also when the table broke off.
  ON_ClassArray<ONX_Model_Object>& table = m_model.m_object_table;
  table.Reserve(table.Count() + static_cast<int>(m_objects.size()));
  // Each gathered entry goes as soon as it is copied, so the two copies never all coexist.
  while (!m_objects.empty()) {
    auto& entry = m_objects.front();
    ONX_Model_Object& mo = table.AppendNew();
    mo.m_object = entry.first;
    mo.m_bDeleteObject = true;
    mo.m_attributes = entry.second;
    m_objects.pop_front();
  }
  return objects_ok;
}

ON_Object* ONX_ModelReader::ReadClassRecord() {
  ON_Object* object = nullptr;
  const int rc = m_archive.ReadObject(&object);
  if (rc != 1) {
    delete object;
    return nullptr;
  }
  return object;
}

bool ONX_ModelReader::ReadBitmapRecord() {
  ON_Object* object = ReadClassRecord();
  ON_Bitmap* bitmap = ON_Bitmap::Cast(object);
  if (!bitmap) {
    delete object;
    return true;
  }
  bitmap->m_bitmap_index = m_model.m_bitmap_table.Count();
  m_model.m_bitmap_table.Append(bitmap);
  return true;
}

bool ONX_ModelReader::ReadMaterialRecord() {
  ON_Object* object = ReadClassRecord();
  ON_Material* material = ON_Material::Cast(object);
  // A material that cannot be read keeps its place, so that the material indices of the
  // objects still name the right entries.
  const int index = m_model.m_material_table.Count();
  if (material)
    m_model.m_material_table.Append(*material);
  else
    m_model.m_material_table.AppendNew().SetMaterialIndex(index);
  delete object;
  return true;
}

bool ONX_ModelReader::ReadLayerRecord() {
  ON_Object* object = ReadClassRecord();
  if (const ON_Layer* layer = ON_Layer::Cast(object)) m_model.m_layer_table.Append(*layer);
  delete object;
  return true;
}

bool ONX_ModelReader::ReadGroupRecord() {
  ON_Object* object = ReadClassRecord();
  if (const ON_Group* group = ON_Group::Cast(object)) m_model.m_group_table.Append(*group);
  delete object;
  return true;
}

bool ONX_ModelReader::ReadFontRecord() {
  ON_Object* object = ReadClassRecord();
  if (ON_Font* font = ON_Font::Cast(object)) {
    m_model.m_font_table.Append(font);
    return true;
  }
  delete object;
  return true;
}

bool ONX_ModelReader::ReadDimStyleRecord() {
  ON_Object* object = ReadClassRecord();
  if (ON_DimStyle* dimstyle = ON_DimStyle::Cast(object)) {
    m_model.m_dimstyle_table.Append(dimstyle);
    return true;
  }
  delete object;
  return true;
}

bool ONX_ModelReader::ReadIDefRecord() {
  ON_Object* object = ReadClassRecord();
  if (const ON_InstanceDefinition* idef = ON_InstanceDefinition::Cast(object))
    m_model.m_idef_table.Append(*idef);
  delete object;
  return true;
}

bool ONX_ModelReader::ReadAttributesUntil(unsigned int end_tcode,
                                          ON_3dmObjectAttributes& attributes,
                                          unsigned int attributes_tcode) {
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!m_archive.BeginRead3dmChunk(&tcode, &value)) return false;
    if (tcode == attributes_tcode && !attributes.Read(m_archive))
      attributes.Default(); // damaged attributes: the object keeps default ones
    if (!m_archive.EndRead3dmChunk()) return false;
    if (tcode == end_tcode) return true;
  }
}

bool ONX_ModelReader::ReadLightRecord() {
  ON_Object* object = ReadClassRecord();
  ON_Light* light = ON_Light::Cast(object);
  if (!light) {
    delete object;
    return true; // the rest of the record is skipped by its length
  }
  ONX_Model_RenderLight entry;
  entry.m_light = *light;
  delete object;
  if (!ReadAttributesUntil(TCODE_LIGHT_RECORD_END, entry.m_attributes,
                           TCODE_LIGHT_RECORD_ATTRIBUTES))
    return false;
  m_model.m_light_table.Append(entry);
  return true;
}

bool ONX_ModelReader::ReadObjectRecord() {
  unsigned int tcode = 0;
  int value = 0;
  if (!m_archive.BeginRead3dmChunk(&tcode, &value)) return false;
  if (!m_archive.EndRead3dmChunk()) return false;
  if (tcode != TCODE_OBJECT_RECORD_TYPE) return true; // not an object record as written: skipped
  // Unknown classes (newer or not yet supported) and objects that fail to read are skipped
  // with the rest of their record.
  ON_Object* object = ReadClassRecord();
  if (!object) return true;
  ON_3dmObjectAttributes attributes;
  if (!ReadAttributesUntil(TCODE_OBJECT_RECORD_END, attributes, TCODE_OBJECT_RECORD_ATTRIBUTES)) {
    delete object;
    return false;
  }
  m_objects.emplace_back(object, attributes);
  return true;
}

bool ONX_ModelReader::ReadGoo(size_t count, std::vector<unsigned char>& goo) {
  goo.clear();
  if (!m_archive.CountFitsInChunk(count, 1)) return false;
  goo.resize(count);
  return m_archive.ReadByte(count, goo.data());
}

bool ONX_ModelReader::ReadUserTable() {
  if (!m_archive.BeginRead3dmTable(TCODE_USER_TABLE)) return false;
  ONX_Model_UserData entry;
  bool have_uuid = false, have_record = false;
  bool ok = true;
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!m_archive.BeginRead3dmChunk(&tcode, &value)) {
      ok = false;
      break;
    }
    if (tcode == TCODE_USER_TABLE_UUID)
      have_uuid = m_archive.ReadUuid(entry.m_uuid);
    else if (tcode == TCODE_USER_RECORD && value > 0)
      have_record = ReadGoo(static_cast<size_t>(value), entry.m_goo);
    if (!m_archive.EndRead3dmChunk()) {
      ok = false;
      break;
    }
    if (tcode == TCODE_ENDOFTABLE) break;
  }
  if (!m_archive.EndRead3dmTable(TCODE_USER_TABLE)) ok = false;
  if (ok && have_uuid && (have_record || entry.m_goo.empty()))
    m_model.m_userdata_table.Append(entry);
  return ok;
}

bool ONX_ModelReader::ReadTail() {
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    // Archives of versions 2 and 3 always end with the end mark: without it the file was cut.
    if (!m_archive.PeekAt3dmChunkType(&tcode, &value))
      return m_archive.Fail("the file ends before its end mark");
    if (tcode == TCODE_ENDOFFILE) {
      size_t file_length = 0;
      if (!m_archive.Read3dmEndMark(&file_length))
        return m_archive.FailAt("end mark damaged", TCODE_ENDOFFILE, m_archive.CurrentPosition());
      m_model.m_file_length = static_cast<unsigned int>(file_length);
      return true;
    }
    const bool ok = tcode == TCODE_USER_TABLE ? ReadUserTable() : SkipChunk();
    if (!ok) return false;
  }
}

// A failed read writes one line to the error log: the archive's first failure, what failed and
// where.
bool ONX_Model::Read(ON_BinaryArchive& archive, ON_TextLog* error_log) {
  Destroy();
  ONX_ModelReader reader(*this, archive);
  const bool ok = reader.Run();
  m_crc_error_count = archive.BadCRCCount();
  if (!ok && error_log) {
    ON_String text = archive.FailureText();
    if (text.IsEmpty()) text.Format("read stopped at offset %zu", archive.CurrentPosition());
    error_log->Print("%s\n", text.Array());
  }
  return ok;
}

// A file that does not open leaves the model as it was.
bool ONX_Model::Read(const char* filename, ON_TextLog* error_log) {
  FILE* fp = ON::OpenFile(filename, "rb");
  if (!fp) {
    if (error_log) error_log->Print("cannot open %s\n", filename ? filename : "(null)");
    return false;
  }
  bool ok = false;
  {
    ON_BinaryFile archive(ON::read3dm, fp);
    ok = Read(archive, error_log);
  }
  ON::CloseFile(fp);
  return ok;
}

bool ONX_Model::Read(const wchar_t* filename, ON_TextLog* error_log) {
  FILE* fp = ON::OpenFile(filename, L"rb");
  if (!fp) {
    if (error_log) error_log->Print("cannot open %ls\n", filename ? filename : L"(null)");
    return false;
  }
  bool ok = false;
  {
    ON_BinaryFile archive(ON::read3dm, fp);
    ok = Read(archive, error_log);
  }
  ON::CloseFile(fp);
  return ok;
}
