// ONX_Model::Write: the model as an archive of version 2 or 3, every table written even when
// empty, in the order that readers of these versions expect.
#include "opennurbs_extensions.h"

#include "opennurbs_archive.h"
#include "opennurbs_pointcloud.h"
#include "opennurbs_pointgeometry.h"

// Holds references to the model and the archive for one Run. The version is fixed at construction
// and decides which tables and which object forms are written.
class ONX_ModelWriter {
public:
  ONX_ModelWriter(ONX_Model& model, ON_BinaryArchive& archive, int version)
      : m_model(model), m_archive(archive), m_version(version) {}

  bool Run(const char* comment);

private:
  template <class Body> bool Chunk(unsigned int tcode, Body body);
  bool ShortChunk(unsigned int tcode, int value);
  template <class Body> bool Table(unsigned int tcode, Body body);
  bool ClassRecord(unsigned int record_tcode, const ON_Object& object);

  bool WriteLights();
  bool WriteObjects();
  bool WriteObjectRecord(const ON_Object& object, const ON_3dmObjectAttributes& attributes);
  bool WriteUserTables();

  ONX_Model& m_model;
  ON_BinaryArchive& m_archive;
  int m_version;
};

template <class Body> bool ONX_ModelWriter::Chunk(unsigned int tcode, Body body) {
  if (!m_archive.BeginWrite3dmChunk(tcode, 0)) return false;
  const bool ok = body();
  // EndWrite3dmChunk is called before ok is tested, so a failed body still closes its chunk and
  // the nesting stays balanced. The result is true only when both the body and the close succeed.
  return m_archive.EndWrite3dmChunk() && ok;
}

// A chunk with no body: value is stored in the chunk header, as for the object type and the zero
// end marks below.
bool ONX_ModelWriter::ShortChunk(unsigned int tcode, int value) {
  return m_archive.BeginWrite3dmChunk(tcode, value) && m_archive.EndWrite3dmChunk();
}

template <class Body> bool ONX_ModelWriter::Table(unsigned int tcode, Body body) {
  if (!m_archive.BeginWrite3dmTable(tcode)) return false;
  const bool ok = body();
  // Follows the same pattern as Chunk, but at table level: the table is ended even after a failed
  // body, and EndWrite3dmTable is given the same tcode that began it.
  return m_archive.EndWrite3dmTable(tcode) && ok;
}

bool ONX_ModelWriter::ClassRecord(unsigned int record_tcode, const ON_Object& object) {
  // Each class record is a chunk of record_tcode around the object as WriteObject writes it.
  return Chunk(record_tcode, [&] { return m_archive.WriteObject(object); });
}

bool ONX_ModelWriter::Run(const char* comment) {
  if (!m_archive.Write3dmStartSection(m_version, comment)) return false;
  const ONX_Model& model = m_model;
  // The && chain stops at the first failing table, so no later table is begun. Properties,
  // settings, bitmaps, materials, layers and groups come in this fixed order for both versions.
  bool ok = Table(TCODE_PROPERTIES_TABLE,
                  [&] { return model.m_properties.Write(m_archive, ON::Version()); }) &&
            Table(TCODE_SETTINGS_TABLE, [&] { return model.m_settings.Write(m_archive); }) &&
            Table(TCODE_BITMAP_TABLE,
                  [&] {
                    for (int i = 0; i < model.m_bitmap_table.Count(); i++) {
                      const ON_Bitmap* bitmap = model.m_bitmap_table[i];
                      // Null entries of the pointer table leave no record, so the file can hold
                      // fewer bitmap records than Count().
                      if (bitmap && !ClassRecord(TCODE_BITMAP_RECORD, *bitmap)) return false;
                    }
                    return true;
                  }) &&
            Table(TCODE_MATERIAL_TABLE,
                  [&] {
                    for (int i = 0; i < model.m_material_table.Count(); i++) {
                      // Materials, layers and groups are held by value, so every entry gets a
                      // record.
                      if (!ClassRecord(TCODE_MATERIAL_RECORD, model.m_material_table[i]))
                        return false;
                    }
                    return true;
                  }) &&
            Table(TCODE_LAYER_TABLE,
                  [&] {
                    for (int i = 0; i < model.m_layer_table.Count(); i++) {
                      if (!ClassRecord(TCODE_LAYER_RECORD, model.m_layer_table[i])) return false;
                    }
                    return true;
                  }) &&
            Table(TCODE_GROUP_TABLE, [&] {
              for (int i = 0; i < model.m_group_table.Count(); i++) {
                if (!ClassRecord(TCODE_GROUP_RECORD, model.m_group_table[i])) return false;
              }
              return true;
            });
  if (!ok) return false;
  // Fonts, dimension styles and instance definitions have no table in version 2.
  if (m_version >= 3) {
    ok = Table(TCODE_FONT_TABLE,
               [&] {
                 for (int i = 0; i < model.m_font_table.Count(); i++) {
                   const ON_Font* font = model.m_font_table[i];
                   if (font && !ClassRecord(TCODE_FONT_RECORD, *font)) return false;
                 }
                 return true;
               }) &&
         Table(TCODE_DIMSTYLE_TABLE, [&] {
           for (int i = 0; i < model.m_dimstyle_table.Count(); i++) {
             const ON_DimStyle* dimstyle = model.m_dimstyle_table[i];
             if (dimstyle && !ClassRecord(TCODE_DIMSTYLE_RECORD, *dimstyle)) return false;
           }
           return true;
         });
    if (!ok) return false;
  }
  // Lights sit between dimension styles and instance definitions in version 3. In version 2 they
  // follow the group table directly.
  if (!WriteLights()) return false;
  if (m_version >= 3) {
    ok = Table(TCODE_INSTANCE_DEFINITION_TABLE, [&] {
      for (int i = 0; i < model.m_idef_table.Count(); i++) {
        if (!ClassRecord(TCODE_INSTANCE_DEFINITION_RECORD, model.m_idef_table[i])) return false;
      }
      return true;
    });
    if (!ok) return false;
  }
  // Objects come next, then the user tables, then the end mark. The end mark is written only when
  // everything before it succeeded.
  return WriteObjects() && WriteUserTables() && m_archive.Write3dmEndMark();
}

bool ONX_ModelWriter::WriteLights() {
  return Table(TCODE_LIGHT_TABLE, [&] {
    for (int i = 0; i < m_model.m_light_table.Count(); i++) {
      const ONX_Model_RenderLight& entry = m_model.m_light_table[i];
      // Each light record nests the light, an attributes chunk and a zero end chunk. This is the
      // shape of an object record without its type chunk.
      const bool ok = Chunk(TCODE_LIGHT_RECORD, [&] {
        return m_archive.WriteObject(entry.m_light) &&
               Chunk(TCODE_LIGHT_RECORD_ATTRIBUTES,
                     [&] { return entry.m_attributes.Write(m_archive); }) &&
               ShortChunk(TCODE_LIGHT_RECORD_END, 0);
      });
      if (!ok) return false;
    }
    return true;
  });
}

bool ONX_ModelWriter::WriteObjectRecord(const ON_Object& object,
                                        const ON_3dmObjectAttributes& attributes) {
  return Chunk(TCODE_OBJECT_RECORD, [&] {
    // Record layout: a short type chunk with ObjectType() as its value, the object, an attributes
    // chunk, then a short end chunk with value 0.
    return ShortChunk(TCODE_OBJECT_RECORD_TYPE, static_cast<int>(object.ObjectType())) &&
           m_archive.WriteObject(object) &&
           Chunk(TCODE_OBJECT_RECORD_ATTRIBUTES, [&] { return attributes.Write(m_archive); }) &&
           ShortChunk(TCODE_OBJECT_RECORD_END, 0);
  });
}

bool ONX_ModelWriter::WriteObjects() {
  return Table(TCODE_OBJECT_TABLE, [&] {
    for (int i = 0; i < m_model.m_object_table.Count(); i++) {
      const ONX_Model_Object& mo = m_model.m_object_table[i];
      // Entries without an object are skipped and leave no record.
      if (!mo.m_object) continue;
      // Version 2 has no point clouds: each point becomes a point object with the cloud's
      // attributes (an empty cloud leaves no record).
      const ON_PointCloud* cloud = ON_PointCloud::Cast(mo.m_object);
      if (cloud && m_version < 3) {
        for (int k = 0; k < cloud->m_P.Count(); k++) {
          // For a cloud of 5 points in version 2, this writes 5 point records, each with
          // mo.m_attributes. In version 3 the cloud takes the single record below.
          if (!WriteObjectRecord(ON_Point(cloud->m_P[k]), mo.m_attributes)) return false;
        }
        continue;
      }
      if (!WriteObjectRecord(*mo.m_object, mo.m_attributes)) return false;
    }
    return true;
  });
}

bool ONX_ModelWriter::WriteUserTables() {
  for (int i = 0; i < m_model.m_userdata_table.Count(); i++) {
    const ONX_Model_UserData& entry = m_model.m_userdata_table[i];
    if (ON_UuidIsNil(entry.m_uuid)) continue; // readers cannot tell whose table it is
    // Each user entry becomes its own user table: a UUID chunk, then one record chunk holding the
    // bytes of m_goo.
    const bool ok = Table(TCODE_USER_TABLE, [&] {
      return Chunk(TCODE_USER_TABLE_UUID, [&] { return m_archive.WriteUuid(entry.m_uuid); }) &&
             Chunk(TCODE_USER_RECORD, [&] {
               // Empty goo still writes the record chunk, with no bytes in it.
               return entry.m_goo.empty() ||
                      m_archive.WriteByte(entry.m_goo.size(), entry.m_goo.data());
             });
    });
    if (!ok) return false;
  }
  return true;
}

bool ONX_Model::Write(ON_BinaryArchive& archive, int version, const char* sStartSectionComment,
                      ON_TextLog* error_log) {
  // A negative Audit result stops the write before anything reaches the archive.
  if (Audit(false, nullptr, error_log, nullptr) < 0) return false;
  // Any version other than 2 is written as 3. For example, 0 and 4 both give a version 3 archive.
  ONX_ModelWriter writer(*this, archive, version == 2 ? 2 : 3);
  return writer.Run(sStartSectionComment);
}

bool ONX_Model::Write(const char* filename, int version, const char* sStartSectionComment,
                      ON_TextLog* error_log) {
  FILE* fp = ON::OpenFile(filename, "wb");
  // A file that cannot be opened returns false without calling Write, so no Audit runs.
  if (!fp) return false;
  bool ok = false;
  {
    ON_BinaryFile archive(ON::write3dm, fp);
    ok = Write(archive, version, sStartSectionComment, error_log);
  }
  ON::CloseFile(fp);
  return ok;
}

bool ONX_Model::Write(const wchar_t* filename, int version, const char* sStartSectionComment,
                      ON_TextLog* error_log) {
  FILE* fp = ON::OpenFile(filename, L"wb");
  if (!fp) return false;
  bool ok = false;
  {
    ON_BinaryFile archive(ON::write3dm, fp);
    ok = Write(archive, version, sStartSectionComment, error_log);
  }
  ON::CloseFile(fp);
  return ok;
}
