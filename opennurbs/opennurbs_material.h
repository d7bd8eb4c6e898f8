// ON_Material: one record of a model's material table (colours, shine, transparency, texture
// file names, name and index).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_color.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

class ON_Material : public ON_Object {
  ON_OBJECT_DECLARE(ON_Material);

public:
  // How a texture, bump or environment map combines with the material.
  enum TEXTURE_MODE { no_texture = 0, modulate_texture = 1, decal_texture = 2 };
  static const double MaxShine; // 255

  ON_Material();
  ~ON_Material() override = default;
  ON_Material(const ON_Material&) = default;
  ON_Material& operator=(const ON_Material&) = default;

  // Read relies on this reset before it reads a record.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  // Plain accessors with no range check; the index is stored and written exactly as given.
  int MaterialIndex() const { return m_material_index; }
  void SetMaterialIndex(int index) { m_material_index = index; }
  const ON_wString& MaterialName() const { return m_material_name; }
  // A null pointer stores an empty name.
  void SetMaterialName(const wchar_t* name) { m_material_name = name ? name : L""; }

  ON_Color Ambient() const { return m_ambient; }
  ON_Color Diffuse() const { return m_diffuse; }
  ON_Color Emission() const { return m_emission; }
  ON_Color Specular() const { return m_specular; }
  double Shine() const { return m_shine; }
  double Transparency() const { return m_transparency; }

  ON_Color m_ambient;
  ON_Color m_diffuse;
  ON_Color m_emission;
  ON_Color m_specular;
  // Stored only in 1.1 records; a 1.0 read leaves Default's white.
  ON_Color m_reflection;
  ON_Color m_transparent;
  double m_shine = 0.0;        // 0 .. MaxShine
  double m_transparency = 0.0; // 0 opaque .. 1 clear
  // Also a 1.1 field; a 1.0 read leaves it at 1.0.
  double m_index_of_refraction = 1.0;

  ON_wString m_texture_bitmap_filename;
  // Stored as an int and read straight from the archive, so it may hold values outside
  // TEXTURE_MODE.
  int m_texture_mode = no_texture;
  ON_wString m_bump_bitmap_filename;
  int m_bump_mode = no_texture;
  double m_bump_scale = 1.0;
  ON_wString m_emap_bitmap_filename;
  int m_emap_mode = no_texture;

  // Written and read as a plain int; nothing here keeps it unique or in range.
  int m_material_index = 0;
  ON_UUID m_plugin_id = ON_nil_uuid;
  ON_wString m_flamingo_library;
  ON_wString m_material_name;
  // Stays nil unless it is set directly or read from a 1.1 record.
  ON_UUID m_material_id = ON_nil_uuid;
};
