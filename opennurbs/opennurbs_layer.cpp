// ON_Layer: defaults, the layer record of archives 2 and 3 (written as chunk version 1.1).
#include "opennurbs_layer.h"

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_Layer, ON_Object, "95809813-E985-11d3-BFE5-0010830122F0");

namespace {
// Writers put an obsolete line style here; it is read and ignored.
bool ReadObsoleteLineStyle(ON_BinaryArchive& archive) {
  short s0 = 0, s1 = 0;
  double d0 = 0.0, d1 = 0.0;
  return archive.ReadShort(&s0) && archive.ReadShort(&s1) && archive.ReadDouble(&d0) &&
         archive.ReadDouble(&d1);
}

bool WriteObsoleteLineStyle(ON_BinaryArchive& archive) {
  return archive.WriteShort(static_cast<short>(0)) && archive.WriteShort(static_cast<short>(0)) &&
         archive.WriteDouble(0.0) && archive.WriteDouble(1.0);
}
} // namespace

ON_Layer::ON_Layer() = default;

void ON_Layer::Default() {
  *this = ON_Layer();
}

bool ON_Layer::IsValid(ON_TextLog*) const {
  return !m_name.IsEmpty();
}

ON::object_type ON_Layer::ObjectType() const {
  return ON::layer_object;
}

bool ON_Layer::SetLayerName(const wchar_t* name) {
  m_name = name ? name : L"";
  return !m_name.IsEmpty();
}

ON::layer_mode ON_Layer::Mode() const {
  if (m_bLocked) return ON::locked_layer;
  if (!m_bVisible) return ON::hidden_layer;
  return ON::normal_layer;
}

void ON_Layer::SetMode(ON::layer_mode mode) {
  m_bVisible = mode != ON::hidden_layer;
  m_bLocked = mode == ON::locked_layer;
}

bool ON_Layer::Write(ON_BinaryArchive& archive) const {
  // Mode 2 with the visible flag keeps a hidden and locked layer whole for every reader: the
  // flag of version 1.1 adds "hidden" to the lock that the mode carries.
  int mode = ON::normal_layer;
  if (m_bLocked)
    mode = ON::locked_layer;
  else if (!m_bVisible)
    mode = ON::hidden_layer;
  return archive.Write3dmChunkVersion(1, 1) && archive.WriteInt(mode) &&
         archive.WriteInt(m_layer_index) && archive.WriteInt(m_iges_level) &&
         archive.WriteInt(m_material_index) && archive.WriteInt(0) && archive.WriteColor(m_color) &&
         WriteObsoleteLineStyle(archive) && archive.WriteString(m_name) &&
         archive.WriteBool(m_bVisible);
}

bool ON_Layer::Read(ON_BinaryArchive& archive) {
  Default();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int mode = 0, obsolete = 0;
  if (!archive.ReadInt(&mode) || !archive.ReadInt(&m_layer_index) ||
      !archive.ReadInt(&m_iges_level) || !archive.ReadInt(&m_material_index) ||
      !archive.ReadInt(&obsolete) || !archive.ReadColor(m_color) ||
      !ReadObsoleteLineStyle(archive) || !archive.ReadString(m_name))
    return false;
  m_bVisible = mode != ON::hidden_layer;
  m_bLocked = mode == ON::locked_layer;
  if (minor < 1) return true;
  if (!archive.ReadBool(&m_bVisible)) return false;
  if (minor < 2) return true;
  if (!archive.ReadInt(&m_linetype_index)) return false;
  if (minor < 3) return true;
  if (!archive.ReadColor(m_plot_color) || !archive.ReadDouble(&m_plot_weight_mm)) return false;
  if (minor < 4) return true;
  if (!archive.ReadBool(&m_bLocked)) return false;
  if (minor < 5) return true;
  if (!archive.ReadUuid(m_layer_id)) return false;
  // Later fields (parent layer, rendering attributes) are not kept; the chunk end skips them.
  return true;
}
