// ON_Light: defaults and the light record of archives 2 and 3 (chunk version 1.2).
#include "opennurbs_light.h"

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_Light, ON_Geometry, "85A08513-F383-11d3-BFE7-0010830122F0");

// Default sets every field, replacing the member initializers, so defaults have one source.
ON_Light::ON_Light() {
  Default();
}

// Read calls this first, so fields that an older record lacks keep these values.
void ON_Light::Default() {
  m_bOn = true;
  m_style = ON::camera_directional_light;
  m_intensity = 1.0;
  m_watts = 0.0;
  m_ambient = ON_Color(0, 0, 0, 0);
  m_diffuse = ON_Color(255, 255, 255, 0);
  m_specular = ON_Color(255, 255, 255, 0);
  m_direction = ON_3dVector(0.0, 0.0, -1.0);
  m_location = ON_3dPoint(0.0, 0.0, 0.0);
  m_length = ON_3dVector(0.0, 0.0, 0.0);
  m_width = ON_3dVector(0.0, 0.0, 0.0);
  m_spot_angle = 180.0;
  m_spot_exponent = 0.0;
  m_hotspot = 1.0;
  m_attenuation = ON_3dVector(1.0, 0.0, 0.0);
  m_shadow_intensity = 1.0;
  m_light_index = 0;
  m_light_id = ON_nil_uuid;
  m_light_name.Empty();
}

bool ON_Light::IsValid(ON_TextLog*) const {
  // Only styles strictly between unknown_light_style and light_style_count count as valid.
  return m_style > ON::unknown_light_style && m_style < ON::light_style_count;
}

ON::object_type ON_Light::ObjectType() const {
  return ON::light_object;
}

// Only m_location is boxed. The incoming box takes part only when bGrowBox is set and that box is
// valid.
bool ON_Light::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax) return false;
  ON_BoundingBox box;
  if (bGrowBox) {
    box.m_min = ON_3dPoint(boxmin);
    box.m_max = ON_3dPoint(boxmax);
  }
  box.Set(m_location, bGrowBox && box.IsValid());
  for (int i = 0; i < 3; i++) {
    boxmin[i] = box.m_min[i];
    boxmax[i] = box.m_max[i];
  }
  return true;
}

// m_location is transformed as a point and the direction, length and width as vectors. The call
// always reports success.
bool ON_Light::Transform(const ON_Xform& xform) {
  m_location = xform * m_location;
  m_direction = xform * m_direction;
  m_length = xform * m_length;
  m_width = xform * m_width;
  return true;
}

bool ON_Light::Write(ON_BinaryArchive& archive) const {
  // The field order must match Read. m_length, m_width and m_hotspot come last because version 1.1
  // added the first two and version 1.2 added the hotspot.
  return archive.Write3dmChunkVersion(1, 2) && archive.WriteInt(m_bOn ? 1 : 0) &&
         archive.WriteInt(m_style) && archive.WriteDouble(m_intensity) &&
         archive.WriteDouble(m_watts) && archive.WriteColor(m_ambient) &&
         archive.WriteColor(m_diffuse) && archive.WriteColor(m_specular) &&
         archive.WriteVector(m_direction) && archive.WritePoint(m_location) &&
         archive.WriteDouble(m_spot_angle) && archive.WriteDouble(m_spot_exponent) &&
         archive.WriteVector(m_attenuation) && archive.WriteDouble(m_shadow_intensity) &&
         archive.WriteInt(m_light_index) && archive.WriteUuid(m_light_id) &&
         archive.WriteString(m_light_name) && archive.WriteVector(m_length) &&
         archive.WriteVector(m_width) && archive.WriteDouble(m_hotspot);
}

bool ON_Light::Read(ON_BinaryArchive& archive) {
  Default();
  int major = 0, minor = 0;
  // Any major version other than 1 is rejected. Minor versions only add trailing fields.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int on = 0, style = 0;
  if (!archive.ReadInt(&on) || !archive.ReadInt(&style) || !archive.ReadDouble(&m_intensity) ||
      !archive.ReadDouble(&m_watts) || !archive.ReadColor(m_ambient) ||
      !archive.ReadColor(m_diffuse) || !archive.ReadColor(m_specular) ||
      !archive.ReadVector(m_direction) || !archive.ReadPoint(m_location) ||
      !archive.ReadDouble(&m_spot_angle) || !archive.ReadDouble(&m_spot_exponent) ||
      !archive.ReadVector(m_attenuation) || !archive.ReadDouble(&m_shadow_intensity) ||
      !archive.ReadInt(&m_light_index) || !archive.ReadUuid(m_light_id) ||
      !archive.ReadString(m_light_name))
    return false;
  m_bOn = on != 0;
  m_style = ON::LightStyle(style);
  // A 1.0 record stops at the name, so length and width keep their defaults.
  if (minor >= 1 && (!archive.ReadVector(m_length) || !archive.ReadVector(m_width))) return false;
  if (minor >= 2) return archive.ReadDouble(&m_hotspot);
  // Records without a hotspot describe the spot's falloff by the exponent alone.
  double hotspot = 1.0 - m_spot_exponent / 128.0;
  m_hotspot = hotspot < 0.0 ? 0.0 : (hotspot > 1.0 ? 1.0 : hotspot);
  m_spot_exponent = 0.0;
  return true;
}
