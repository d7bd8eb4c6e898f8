// ON_Material: defaults and the material record of archives 2 and 3 (chunk version 1.x;
// written as 1.1 so that the material id survives).
#include "opennurbs_material.h"

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_Material, ON_Object, "60B5DBBC-E660-11d3-BFE4-0010830122F0");

// The upper bound for m_shine that IsValid checks.
const double ON_Material::MaxShine = 255.0;

namespace {
// A texture slot: file name, mode and an unused bitmap index.
bool ReadTextureSlot(ON_BinaryArchive& archive, ON_wString& filename, int& mode) {
  // The third int of a slot is read into this local and dropped, only so that the next field lines
  // up.
  int unused_bitmap_index = 0;
  return archive.ReadString(filename) && archive.ReadInt(&mode) &&
         archive.ReadInt(&unused_bitmap_index);
}

bool WriteTextureSlot(ON_BinaryArchive& archive, const ON_wString& filename, int mode) {
  // The bitmap index is always written as 0, which ReadTextureSlot discards.
  return archive.WriteString(filename) && archive.WriteInt(mode) && archive.WriteInt(0);
}

// Shadow flags, wire settings and a line style that old readers expect; ignored on read.
bool ReadObsoleteFields(ON_BinaryArchive& archive) {
  // Every value read here is discarded. The locals exist so that each field is consumed in the
  // order WriteObsoleteFields writes them.
  unsigned char flags[4] = {0, 0, 0, 0};
  ON_Color wire;
  short s0 = 0, s1 = 0;
  double d0 = 0.0, d1 = 0.0;
  // Four single bytes, one for each of the four flags the writer emits.
  for (unsigned char& flag : flags) {
    if (!archive.ReadChar(&flag)) return false;
  }
  return archive.ReadColor(wire) && archive.ReadShort(&s0) && archive.ReadShort(&s1) &&
         archive.ReadDouble(&d0) && archive.ReadDouble(&d1);
}

bool WriteObsoleteFields(ON_BinaryArchive& archive) {
  const unsigned char flags[4] = {1, 1, 0, 2}; // casts shadows, shows shadows, wire mode, density
  for (unsigned char flag : flags) {
    if (!archive.WriteChar(flag)) return false;
  }
  // The order must match ReadObsoleteFields: colour, two shorts, two doubles. The reader ignores
  // all of these values, including the 1.0 written last.
  return archive.WriteColor(ON_Color(0)) && archive.WriteShort(static_cast<short>(0)) &&
         archive.WriteShort(static_cast<short>(0)) && archive.WriteDouble(0.0) &&
         archive.WriteDouble(1.0);
}
} // namespace

ON_Material::ON_Material() {
  // Every field takes its value from Default(), so a new object and the start of Read share one
  // state.
  Default();
}

// Read calls this first, so fields that a 1.0 record lacks (id, reflection, transparent colour,
// index of refraction) keep the values set here.
void ON_Material::Default() {
  m_ambient = ON_Color(0, 0, 0, 0);
  m_diffuse = ON_Color(128, 128, 128, 0);
  m_emission = ON_Color(0, 0, 0, 0);
  m_specular = ON_Color(255, 255, 255, 0);
  m_reflection = ON_Color(255, 255, 255, 0);
  m_transparent = ON_Color(255, 255, 255, 0);
  m_shine = 0.0;
  m_transparency = 0.0;
  m_index_of_refraction = 1.0;
  m_texture_bitmap_filename.Empty();
  m_texture_mode = no_texture;
  m_bump_bitmap_filename.Empty();
  m_bump_mode = no_texture;
  m_bump_scale = 1.0;
  m_emap_bitmap_filename.Empty();
  m_emap_mode = no_texture;
  m_material_index = 0;
  m_plugin_id = ON_nil_uuid;
  m_flamingo_library.Empty();
  m_material_name.Empty();
  m_material_id = ON_nil_uuid;
}

bool ON_Material::IsValid(ON_TextLog*) const {
  // Only shine and transparency are checked: m_shine 255 passes and 300 fails; a transparency of
  // 1.0 passes and 1.5 fails. Colours, modes and names are not checked, and the text log is not
  // used.
  return m_shine >= 0.0 && m_shine <= MaxShine && m_transparency >= 0.0 && m_transparency <= 1.0;
}

ON::object_type ON_Material::ObjectType() const {
  return ON::material_object;
}

bool ON_Material::Write(ON_BinaryArchive& archive) const {
  // The field order here is the record layout, and Read must follow it exactly. The last four
  // fields are the 1.1 additions that Read takes only when minor >= 1. The && chain stops at the
  // first failed write, which leaves a partial record.
  return archive.Write3dmChunkVersion(1, 1) && archive.WriteColor(m_ambient) &&
         archive.WriteColor(m_diffuse) && archive.WriteColor(m_emission) &&
         archive.WriteColor(m_specular) && archive.WriteDouble(m_shine) &&
         archive.WriteDouble(m_transparency) && WriteObsoleteFields(archive) &&
         WriteTextureSlot(archive, m_texture_bitmap_filename, m_texture_mode) &&
         WriteTextureSlot(archive, m_bump_bitmap_filename, m_bump_mode) &&
         archive.WriteDouble(m_bump_scale) &&
         WriteTextureSlot(archive, m_emap_bitmap_filename, m_emap_mode) &&
         archive.WriteInt(m_material_index) && archive.WriteUuid(m_plugin_id) &&
         archive.WriteString(m_flamingo_library) && archive.WriteString(m_material_name) &&
         archive.WriteUuid(m_material_id) && archive.WriteColor(m_reflection) &&
         archive.WriteColor(m_transparent) && archive.WriteDouble(m_index_of_refraction);
}

bool ON_Material::Read(ON_BinaryArchive& archive) {
  // Resetting first means a 1.0 record, or one that stops early, leaves defaults rather than the
  // previous contents.
  Default();
  int major = 0, minor = 0;
  // Any major version other than 1 is refused; the minor version is not limited here.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  // If a read fails partway, the fields read so far keep their new values and the rest keep their
  // defaults.
  if (!archive.ReadColor(m_ambient) || !archive.ReadColor(m_diffuse) ||
      !archive.ReadColor(m_emission) || !archive.ReadColor(m_specular) ||
      !archive.ReadDouble(&m_shine) || !archive.ReadDouble(&m_transparency) ||
      !ReadObsoleteFields(archive) ||
      !ReadTextureSlot(archive, m_texture_bitmap_filename, m_texture_mode) ||
      !ReadTextureSlot(archive, m_bump_bitmap_filename, m_bump_mode) ||
      !archive.ReadDouble(&m_bump_scale) ||
      !ReadTextureSlot(archive, m_emap_bitmap_filename, m_emap_mode) ||
      !archive.ReadInt(&m_material_index) || !archive.ReadUuid(m_plugin_id) ||
      !archive.ReadString(m_flamingo_library) || !archive.ReadString(m_material_name))
    return false;
  // A 1.0 record ends after the name. With minor 0 the method returns here, with m_material_id
  // nil, reflection white and refraction 1.0.
  if (minor < 1) return true;
  return archive.ReadUuid(m_material_id) && archive.ReadColor(m_reflection) &&
         archive.ReadColor(m_transparent) && archive.ReadDouble(&m_index_of_refraction);
}
