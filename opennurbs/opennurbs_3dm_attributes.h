// ON_3dmObjectAttributes: what a model stores beside each object (id, name, layer, colour,
// mode, groups, display and plot settings).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_array.h"
#include "opennurbs_color.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

// Plain public fields plus six enum-valued settings. The enum settings are stored as single bytes
// behind accessors, so archives read and write them as chars.
class ON_3dmObjectAttributes : public ON_Object {
  ON_OBJECT_DECLARE(ON_3dmObjectAttributes);

public:
  // The in-class initializers below are the defaults; Default() reuses this constructor.
  ON_3dmObjectAttributes() = default;
  ~ON_3dmObjectAttributes() override = default;
  ON_3dmObjectAttributes(const ON_3dmObjectAttributes&) = default;
  ON_3dmObjectAttributes& operator=(const ON_3dmObjectAttributes&) = default;

  // Back to default-constructed attributes.
  void Default();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // The bare attribute record (chunk version 1.2), as object and light records hold it.
  bool Write(ON_BinaryArchive& archive) const override;
  // Accepts major 1 with any minor. Fields past minor 5 are left for the chunk end to skip.
  bool Read(ON_BinaryArchive& archive) override;

  // Casts the stored byte back without a check, so a byte read from a file may lie outside the
  // enum.
  ON::object_mode Mode() const { return static_cast<ON::object_mode>(m_mode); }
  void SetMode(ON::object_mode mode);
  ON::object_color_source ColorSource() const {
    return static_cast<ON::object_color_source>(m_color_source);
  }
  void SetColorSource(ON::object_color_source source);
  ON::object_linetype_source LinetypeSource() const {
    return static_cast<ON::object_linetype_source>(m_linetype_source);
  }
  // Like the other setters, this stores the value without a range check.
  void SetLinetypeSource(ON::object_linetype_source source) {
    m_linetype_source = static_cast<unsigned char>(source);
  }
  ON::object_material_source MaterialSource() const {
    return static_cast<ON::object_material_source>(m_material_source);
  }
  void SetMaterialSource(ON::object_material_source source) {
    m_material_source = static_cast<unsigned char>(source);
  }
  ON::plot_color_source PlotColorSource() const {
    return static_cast<ON::plot_color_source>(m_plot_color_source);
  }
  void SetPlotColorSource(ON::plot_color_source source) {
    m_plot_color_source = static_cast<unsigned char>(source);
  }
  ON::plot_weight_source PlotWeightSource() const {
    return static_cast<ON::plot_weight_source>(m_plot_weight_source);
  }
  void SetPlotWeightSource(ON::plot_weight_source source) {
    m_plot_weight_source = static_cast<unsigned char>(source);
  }

  bool IsInGroup(int group_index) const;
  void AddToGroup(int group_index);
  void RemoveFromGroup(int group_index);
  // Counts entries as stored, including duplicates that Read may have loaded.
  int GroupCount() const { return m_group.Count(); }

  // Nil until set or read.
  ON_UUID m_uuid = ON_nil_uuid;
  ON_wString m_name;
  ON_wString m_url;
  int m_layer_index = 0;
  // -1 is the default, and IsValid accepts -1 and up.
  int m_material_index = -1;
  // Read sets this only from minor-5 records; Write never stores it.
  int m_linetype_index = -1;
  ON_Color m_color;
  // Plot colour and weight are filled only by minor-4 and later records and are not written back.
  ON_Color m_plot_color;
  double m_plot_weight_mm = 0.0;
  // Arrowheads on curves: 0x08 at the start, 0x10 at the end.
  int m_object_decoration = 0;
  // Written and read as a plain int; Read applies no range check.
  int m_wire_density = 1;
  ON_SimpleArray<int> m_group;
  // Derived from the mode when a record predates minor 2.
  bool m_bVisible = true;

private:
  // Kept private so values pass through the typed accessors. Read fills them directly with
  // ReadChar.
  unsigned char m_mode = 0;
  unsigned char m_color_source = 0;
  unsigned char m_linetype_source = 0;
  unsigned char m_material_source = 0;
  unsigned char m_plot_color_source = 0;
  unsigned char m_plot_weight_source = 0;
};
