// ON_3dmSettings: the settings section of an archive. Units and tolerances, the model URL and
// the "current" indices are kept; views, mesh parameters, render and annotation settings are
// skipped on read (the current annotation settings of the toolkit are never replaced by a
// file's) and left at their defaults on write.
#pragma once

#include "opennurbs_color.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;

class ON_3dmUnitsAndTolerances {
public:
  ON_3dmUnitsAndTolerances();
  void Default();

  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  ON::unit_system m_unit_system;
  double m_absolute_tolerance;
  double m_angle_tolerance; // radians
  double m_relative_tolerance;
  int m_distance_display_mode;      // 0 decimal, 1 fractional, 2 feet and inches
  int m_distance_display_precision; // 0 .. 20
  double m_custom_unit_scale;
  ON_wString m_custom_unit_name;
};

class ON_3dmSettings {
public:
  ON_3dmSettings();
  void Default();

  // The records inside the settings table (reading consumes its end-of-table chunk, writing
  // leaves it to the table's end).
  bool Read(ON_BinaryArchive& archive);
  bool Write(ON_BinaryArchive& archive) const;

  ON_wString m_model_URL;
  ON_3dmUnitsAndTolerances m_ModelUnitsAndTolerances;
  int m_current_layer_index;
  int m_current_material_index;
  int m_current_material_source;
  ON_Color m_current_color;
  int m_current_color_source;
  int m_current_wire_density;
  int m_current_font_index;
  int m_current_dimstyle_index;
};
