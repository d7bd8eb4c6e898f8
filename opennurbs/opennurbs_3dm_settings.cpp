// ON_3dmSettings: the settings table of archives 2 and 3. Only the records the toolkit keeps are
// decoded; the others are skipped by length on read and omitted on write (readers give them
// their defaults).
#include "opennurbs_3dm_settings.h"

#include "opennurbs_archive.h"

namespace {
// Layout numbers of the units-and-tolerances record: readers take 100..199 and the parts they
// know; 102 added the custom unit scale and name.
const int kUnitsLayoutWritten = 102;
// Layouts 100 through 199 are accepted; newer minor layouts add fields the reader may not know.
const int kUnitsLayoutMin = 100;
const int kUnitsLayoutMax = 199;

template <class Body> bool WriteRecord(ON_BinaryArchive& archive, unsigned int tcode, Body body) {
  if (!archive.BeginWrite3dmChunk(tcode, 0)) return false;
  const bool ok = body();
  return archive.EndWrite3dmChunk() && ok;
}

// Carries the value in the chunk header with no body; Read takes it from BeginRead3dmChunk's
// value.
bool WriteShortRecord(ON_BinaryArchive& archive, unsigned int tcode, int value) {
  return archive.BeginWrite3dmChunk(tcode, value) && archive.EndWrite3dmChunk();
}
} // namespace

ON_3dmUnitsAndTolerances::ON_3dmUnitsAndTolerances() {
  Default();
}

void ON_3dmUnitsAndTolerances::Default() {
  // The angle tolerance pi/60 is 3 degrees in radians.
  m_unit_system = ON::millimeters;
  m_absolute_tolerance = 0.01;
  m_angle_tolerance = ON_PI / 60.0;
  m_relative_tolerance = 0.01;
  m_distance_display_mode = 0;
  m_distance_display_precision = 3;
  m_custom_unit_scale = 1.0;
  m_custom_unit_name = L"Units";
}

bool ON_3dmUnitsAndTolerances::Write(ON_BinaryArchive& archive) const {
  // No chunk version is written; the layout number comes first. Writing layout 102 means every
  // field, through the custom unit name, follows.
  return archive.WriteInt(kUnitsLayoutWritten) && archive.WriteInt(m_unit_system) &&
         archive.WriteDouble(m_absolute_tolerance) && archive.WriteDouble(m_angle_tolerance) &&
         archive.WriteDouble(m_relative_tolerance) && archive.WriteInt(m_distance_display_mode) &&
         archive.WriteInt(m_distance_display_precision) &&
         archive.WriteDouble(m_custom_unit_scale) && archive.WriteString(m_custom_unit_name);
}

bool ON_3dmUnitsAndTolerances::Read(ON_BinaryArchive& archive) {
  Default();
  int layout = 0, units = 0;
  // Layouts outside 100 through 199 fail the read, leaving the defaults from Default().
  if (!archive.ReadInt(&layout) || layout < kUnitsLayoutMin || layout > kUnitsLayoutMax)
    return false;
  if (!archive.ReadInt(&units) || !archive.ReadDouble(&m_absolute_tolerance) ||
      !archive.ReadDouble(&m_angle_tolerance) || !archive.ReadDouble(&m_relative_tolerance))
    return false;
  // The stored int passes through ON::UnitSystem to become an enum value.
  m_unit_system = ON::UnitSystem(units);
  // 100 reads only units and the three tolerances. 101 adds the display mode and precision. 102
  // and above add the custom scale and name. A larger layout such as 150 reads these fields, and
  // ON_3dmSettings::Read skips the rest at chunk end.
  if (layout >= 101) {
    if (!archive.ReadInt(&m_distance_display_mode) ||
        !archive.ReadInt(&m_distance_display_precision))
      return false;
    // A precision outside 0 through 20 falls back to 3; the display mode is not checked.
    if (m_distance_display_precision < 0 || m_distance_display_precision > 20)
      m_distance_display_precision = 3;
  }
  if (layout >= 102) {
    if (!archive.ReadDouble(&m_custom_unit_scale) || !archive.ReadString(m_custom_unit_name))
      return false;
  }
  return true;
}

ON_3dmSettings::ON_3dmSettings() {
  Default();
}

void ON_3dmSettings::Default() {
  m_model_URL.Empty();
  m_ModelUnitsAndTolerances.Default();
  m_current_layer_index = 0;
  m_current_material_index = -1;
  m_current_material_source = 0;
  // All four colour components are zero by default.
  m_current_color = ON_Color(0, 0, 0, 0);
  m_current_color_source = 0;
  m_current_wire_density = 1;
  m_current_font_index = 0;
  m_current_dimstyle_index = 0;
}

// Same loop as the properties table. Layer, wire density, font and dimstyle come from chunk header
// values; the material and colour records carry two-field bodies.
bool ON_3dmSettings::Read(ON_BinaryArchive& archive) {
  Default();
  for (;;) {
    unsigned int tcode = 0;
    int value = 0;
    if (!archive.BeginRead3dmChunk(&tcode, &value)) return false;
    bool ok = true;
    switch (tcode) {
    case TCODE_ENDOFTABLE:
      // Consumes the end-of-table chunk before returning.
      return archive.EndRead3dmChunk();
    case TCODE_SETTINGS_UNITSANDTOLS:
      ok = m_ModelUnitsAndTolerances.Read(archive);
      break;
    case TCODE_SETTINGS_CURRENT_LAYER_INDEX:
      m_current_layer_index = value;
      break;
    case TCODE_SETTINGS_CURRENT_MATERIAL_INDEX:
      ok =
          archive.ReadInt(&m_current_material_index) && archive.ReadInt(&m_current_material_source);
      break;
    case TCODE_SETTINGS_CURRENT_COLOR:
      ok = archive.ReadColor(m_current_color) && archive.ReadInt(&m_current_color_source);
      break;
    case TCODE_SETTINGS_CURRENT_WIRE_DENSITY:
      m_current_wire_density = value;
      break;
    case TCODE_SETTINGS_MODEL_URL:
      ok = archive.ReadString(m_model_URL);
      break;
    case TCODE_SETTINGS_CURRENT_FONT_INDEX:
      m_current_font_index = value;
      break;
    case TCODE_SETTINGS_CURRENT_DIMSTYLE_INDEX:
      m_current_dimstyle_index = value;
      break;
    default:
      break; // views, mesh, render, grid and annotation records are skipped by length
    }
    // Closes the chunk first so the archive stays aligned, then reports a failed body.
    if (!archive.EndRead3dmChunk() || !ok) return false;
  }
}

bool ON_3dmSettings::Write(ON_BinaryArchive& archive) const {
  // The && chain stops at the first failure. Units, layer, material, colour and wire density are
  // always written; the URL only when non-empty; font and dimstyle always. Records not kept here
  // are not written.
  const bool ok =
      WriteRecord(archive, TCODE_SETTINGS_UNITSANDTOLS,
                  [&] { return m_ModelUnitsAndTolerances.Write(archive); }) &&
      WriteShortRecord(archive, TCODE_SETTINGS_CURRENT_LAYER_INDEX, m_current_layer_index) &&
      WriteRecord(archive, TCODE_SETTINGS_CURRENT_MATERIAL_INDEX,
                  [&] {
                    return archive.WriteInt(m_current_material_index) &&
                           archive.WriteInt(m_current_material_source);
                  }) &&
      WriteRecord(archive, TCODE_SETTINGS_CURRENT_COLOR,
                  [&] {
                    return archive.WriteColor(m_current_color) &&
                           archive.WriteInt(m_current_color_source);
                  }) &&
      WriteShortRecord(archive, TCODE_SETTINGS_CURRENT_WIRE_DENSITY, m_current_wire_density);
  if (!ok) return false;
  if (!m_model_URL.IsEmpty() && !WriteRecord(archive, TCODE_SETTINGS_MODEL_URL,
                                             [&] { return archive.WriteString(m_model_URL); }))
    return false;
  return WriteShortRecord(archive, TCODE_SETTINGS_CURRENT_FONT_INDEX, m_current_font_index) &&
         WriteShortRecord(archive, TCODE_SETTINGS_CURRENT_DIMSTYLE_INDEX, m_current_dimstyle_index);
}
