// ON_Layer: one record of a model's layer table (name, index, colour, visibility and lock).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_color.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

class ON_Layer : public ON_Object {
  ON_OBJECT_DECLARE(ON_Layer);

public:
  ON_Layer();
  ~ON_Layer() override = default;
  ON_Layer(const ON_Layer&) = default;
  ON_Layer& operator=(const ON_Layer&) = default;

  // Back to a default-constructed layer.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  bool SetLayerName(const wchar_t* name);
  const ON_wString& LayerName() const { return m_name; }

  void SetColor(ON_Color color) { m_color = color; }
  ON_Color Color() const { return m_color; }

  void SetLayerIndex(int index) { m_layer_index = index; }
  int LayerIndex() const { return m_layer_index; }

  // A 2004 layer is normal, hidden or locked. The visible and locked flags of later records are
  // kept as well, so that a layer that is both hidden and locked keeps both states.
  ON::layer_mode Mode() const;
  void SetMode(ON::layer_mode mode);
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool bVisible) { m_bVisible = bVisible; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool bLocked) { m_bLocked = bLocked; }

  void SetMaterialIndex(int index) { m_material_index = index; }
  int RenderMaterialIndex() const { return m_material_index; }
  void SetIgesLevel(int level) { m_iges_level = level; }
  int IgesLevel() const { return m_iges_level; }
  void SetLinetypeIndex(int index) { m_linetype_index = index; }
  int LinetypeIndex() const { return m_linetype_index; }

  ON_wString m_name;
  int m_layer_index = 0;
  int m_iges_level = -1;
  int m_material_index = -1;
  int m_linetype_index = -1;
  ON_Color m_color;
  ON_Color m_plot_color;
  double m_plot_weight_mm = 0.0;
  ON_UUID m_layer_id = ON_nil_uuid;
  bool m_bVisible = true;
  bool m_bLocked = false;
};
