// ON_Light: a light of a model's light table (style, colours, position, direction, spot and
// area settings, name, index and id).
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_color.h"
#include "opennurbs_point.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

class ON_Light : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Light);

public:
  ON_Light();
  ~ON_Light() override = default;
  ON_Light(const ON_Light&) = default;
  ON_Light& operator=(const ON_Light&) = default;

  // Called by the constructor and at the start of Read. It overwrites every field with the values
  // listed in its body.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  // Always returns true.
  bool Enable(bool bOn = true) {
    m_bOn = bOn;
    return true;
  }
  bool IsEnabled() const { return m_bOn; }
  ON::light_style Style() const { return m_style; }
  void SetStyle(ON::light_style style) { m_style = style; }
  const ON_wString& LightName() const { return m_light_name; }
  // A null name stores an empty string.
  void SetLightName(const wchar_t* name) { m_light_name = name ? name : L""; }
  int LightIndex() const { return m_light_index; }
  void SetLightIndex(int index) { m_light_index = index; }

  // These initializers are replaced by Default when the constructor runs.
  bool m_bOn = true;
  ON::light_style m_style = ON::camera_directional_light;
  double m_intensity = 1.0;
  double m_watts = 0.0;
  ON_Color m_ambient;
  ON_Color m_diffuse;
  ON_Color m_specular;
  ON_3dVector m_direction;
  ON_3dPoint m_location;
  ON_3dVector m_length;
  ON_3dVector m_width;
  double m_spot_angle = 180.0; // degrees
  double m_spot_exponent = 0.0;
  // When read from a record without a hotspot, it is derived from the exponent and kept in [0, 1].
  double m_hotspot = 1.0;
  ON_3dVector m_attenuation;
  double m_shadow_intensity = 1.0;
  int m_light_index = 0;
  // Stays the nil id unless set or read.
  ON_UUID m_light_id = ON_nil_uuid;
  ON_wString m_light_name;
};
