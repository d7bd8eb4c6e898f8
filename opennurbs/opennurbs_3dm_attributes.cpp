// ON_3dmObjectAttributes: the attribute record of archives 2 and 3 (chunk version 1.x; written
// as 1.2, the form of the 2002-2004 toolkits).
#include "opennurbs_3dm_attributes.h"

#include "opennurbs_archive.h"

// Registers ON_3dmObjectAttributes as an ON_Object-derived class under this class id.
ON_OBJECT_IMPLEMENT(ON_3dmObjectAttributes, ON_Object, "A828C015-09F5-477c-8665-F0482F5D6996");

namespace {
// Keeps bits 0x08 and 0x10, the start and end arrowhead flags, and drops every other bit. For
// example 0x1F becomes 0x18. These two bits are all that fits in the obsolete line-style short.
const int kDecorationMask = 0x18;

// Display material references (record versions 1.3 and 1.6): pairs of uuids, not kept.
bool SkipDisplayMaterialRefs(ON_BinaryArchive& archive) {
  // Reads the pair count first. A zero or negative count reads no pairs. Each pair consumes two
  // uuids, and the first failed read stops the skip.
  int count = 0;
  if (!archive.ReadInt(&count)) return false;
  for (int i = 0; i < count; i++) {
    ON_UUID viewport_id, material_id;
    if (!archive.ReadUuid(viewport_id) || !archive.ReadUuid(material_id)) return false;
  }
  return true;
}

// Accepts the four colour-source values 0 through 3. Any larger byte read from an archive makes
// IsValid fail.
bool ValidSource(unsigned char source) {
  return source <= 3;
}
} // namespace

// Assigns a default-constructed object, so every field returns to its in-class initializer: layer
// 0, material and linetype -1, wire density 1, visible, and no groups.
void ON_3dmObjectAttributes::Default() {
  *this = ON_3dmObjectAttributes();
}

// The text log is ignored. Material -1 passes, while any layer below 0 fails. Mode and colour
// source are checked because their setters and Read store bytes unchecked.
bool ON_3dmObjectAttributes::IsValid(ON_TextLog*) const {
  return m_layer_index >= 0 && m_material_index >= -1 && m_mode <= ON::idef_object &&
         ValidSource(m_color_source);
}

// Narrows the enum to a byte without a range check; IsValid reports out-of-range modes later.
void ON_3dmObjectAttributes::SetMode(ON::object_mode mode) {
  m_mode = static_cast<unsigned char>(mode);
}

void ON_3dmObjectAttributes::SetColorSource(ON::object_color_source source) {
  m_color_source = static_cast<unsigned char>(source);
}

// Linear scan, which is enough for the short group lists objects carry.
bool ON_3dmObjectAttributes::IsInGroup(int group_index) const {
  for (int i = 0; i < m_group.Count(); i++) {
    if (m_group[i] == group_index) return true;
  }
  return false;
}

void ON_3dmObjectAttributes::AddToGroup(int group_index) {
  // Negative indices and duplicates are ignored. A list built only through this method holds each
  // index at most once, but Read can load any array.
  if (group_index >= 0 && !IsInGroup(group_index)) m_group.Append(group_index);
}

void ON_3dmObjectAttributes::RemoveFromGroup(int group_index) {
  // Walks backwards so that removing element i does not shift an unvisited element into slot i.
  // Every occurrence is removed.
  for (int i = m_group.Count() - 1; i >= 0; i--) {
    if (m_group[i] == group_index) m_group.Remove(i);
  }
}

bool ON_3dmObjectAttributes::Write(ON_BinaryArchive& archive) const {
  // Version 1.2 has no decoration field of its own: old files keep the arrowheads in the
  // first short of the obsolete line style.
  const short decoration = static_cast<short>(m_object_decoration & kDecorationMask);
  // The field order must match Read exactly. The placeholder short, 0.0 and 1.0 fill the obsolete
  // line style. Plot colour, plot weight and linetype index are not written, so a write/read round
  // trip resets them to defaults.
  return archive.Write3dmChunkVersion(1, 2) && archive.WriteUuid(m_uuid) &&
         archive.WriteInt(m_layer_index) && archive.WriteInt(m_material_index) &&
         archive.WriteColor(m_color) && archive.WriteShort(decoration) &&
         archive.WriteShort(static_cast<short>(0)) && archive.WriteDouble(0.0) &&
         archive.WriteDouble(1.0) && archive.WriteInt(m_wire_density) &&
         archive.WriteChar(m_mode) && archive.WriteChar(m_color_source) &&
         archive.WriteChar(m_linetype_source) && archive.WriteChar(m_material_source) &&
         archive.WriteString(m_name) && archive.WriteString(m_url) && archive.WriteArray(m_group) &&
         archive.WriteBool(m_bVisible);
}

bool ON_3dmObjectAttributes::Read(ON_BinaryArchive& archive) {
  // Resets first, so fields that an older minor version lacks keep their defaults.
  Default();
  int major = 0, minor = 0;
  // Only major version 1 is accepted; the minor version selects how many trailing fields follow.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  // Obsolete line-style values, read only to stay in step with the writer.
  short decoration = 0, unused_short = 0;
  double unused_d0 = 0.0, unused_d1 = 0.0;
  if (!archive.ReadUuid(m_uuid) || !archive.ReadInt(&m_layer_index) ||
      !archive.ReadInt(&m_material_index) || !archive.ReadColor(m_color) ||
      !archive.ReadShort(&decoration) || !archive.ReadShort(&unused_short) ||
      !archive.ReadDouble(&unused_d0) || !archive.ReadDouble(&unused_d1) ||
      !archive.ReadInt(&m_wire_density) || !archive.ReadChar(&m_mode) ||
      !archive.ReadChar(&m_color_source) || !archive.ReadChar(&m_linetype_source) ||
      !archive.ReadChar(&m_material_source) || !archive.ReadString(m_name) ||
      !archive.ReadString(m_url))
    return false;
  // Only the arrowhead bits of the legacy short are kept. Minor 4 and later replace this value
  // below.
  m_object_decoration = decoration & kDecorationMask;
  // Minor 0 and 1 records carry no visibility flag, so visibility is derived from the mode. Minor
  // 2 and later overwrite it with the stored bool.
  m_bVisible = m_mode != ON::hidden_object;
  // Each minor version appends fields in order. For example, minor 3 reads groups, visibility and
  // the skipped material refs, then returns.
  if (minor < 1) return true;
  if (!archive.ReadArray(m_group)) return false;
  if (minor < 2) return true;
  if (!archive.ReadBool(&m_bVisible)) return false;
  if (minor < 3) return true;
  if (!SkipDisplayMaterialRefs(archive)) return false;
  if (minor < 4) return true;
  int stored_decoration = 0;
  if (!archive.ReadInt(&stored_decoration) || !archive.ReadChar(&m_plot_color_source) ||
      !archive.ReadColor(m_plot_color) || !archive.ReadChar(&m_plot_weight_source) ||
      !archive.ReadDouble(&m_plot_weight_mm))
    return false;
  // From minor 4 on, the stored int replaces the whole decoration value without masking.
  m_object_decoration = stored_decoration;
  if (minor < 5) return true;
  // Only minor 5 and later carry a linetype index; older records leave it at -1.
  if (!archive.ReadInt(&m_linetype_index)) return false;
  // Later fields (page space, rendering attributes) are skipped by the chunk end.
  return true;
}
