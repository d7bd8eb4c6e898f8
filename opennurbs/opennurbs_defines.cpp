// The ON utility class: toolkit version, enum conversions from stored integers, file opening.
#include "opennurbs_defines.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "opennurbs_array.h"
#include "opennurbs_string.h"

// Converts stored integers to the ON enumerations, sending any value outside an enum's listed set
// to a fixed default, and wraps C file opening and closing. ON_IsValid rejects NaN, infinities and
// the ON_UNSET_VALUE marker.
bool ON_IsValid(double x) {
  return x != ON_UNSET_VALUE && std::isfinite(x);
}

int ON::Version() {
  return 200405180;
}

namespace {
// A linear scan of the listed values: a match is cast back, and anything else gives fallback. The
// lists may skip numbers, so {0,1,3} sends 2 to fallback.
template <class E> E Pick(int i, std::initializer_list<int> valid, E fallback) {
  for (int v : valid)
    if (v == i) return (E)i;
  return fallback;
}
} // namespace

FILE* ON::OpenFile(const wchar_t* filename, const wchar_t* filemode) {
  // The check comes before conversion, so a null pointer is never converted and an empty path
  // gives null instead of an fopen failure.
  if (!filename || !filename[0] || !filemode || !filemode[0]) return nullptr;
  // Linux file names are UTF-8 bytes.
  return std::fopen(ON_WideStringToUTF8(filename).c_str(), ON_WideStringToUTF8(filemode).c_str());
}

FILE* ON::OpenFile(const char* filename, const char* filemode) {
  if (!filename || !filename[0] || !filemode || !filemode[0]) return nullptr;
  return std::fopen(filename, filemode);
}

// A null file gives -1; otherwise the result is fclose's, which is 0 on success.
int ON::CloseFile(FILE* fp) {
  return fp ? std::fclose(fp) : -1;
}

ON::archive_mode ON::ArchiveMode(int i) {
  return Pick(i, {0, 1, 2, 3, 4, 5}, unknown_archive_mode);
}

ON::object_mode ON::ObjectMode(int i) {
  // object_mode_count (4) is not a stored mode, so 4 maps to normal_object.
  return Pick(i, {0, 1, 2, 3}, normal_object);
}

ON::object_color_source ON::ObjectColorSource(int i) {
  return Pick(i, {0, 1, 2, 3}, color_from_layer);
}

ON::plot_color_source ON::PlotColorSource(int i) {
  return Pick(i, {0, 1, 2, 3}, plot_color_from_layer);
}

ON::plot_weight_source ON::PlotWeightSource(int i) {
  return Pick(i, {0, 1, 3}, plot_weight_from_layer);
}

ON::object_linetype_source ON::ObjectLinetypeSource(int i) {
  return Pick(i, {0, 1, 3}, linetype_from_layer);
}

ON::object_material_source ON::ObjectMaterialSource(int i) {
  return Pick(i, {0, 1, 3}, material_from_layer);
}

ON::layer_mode ON::LayerMode(int i) {
  return Pick(i, {0, 1, 2}, normal_layer);
}

// This is a range test over 0 through 11, which includes custom_unit_system; 12 or -1 give
// no_unit_system.
ON::unit_system ON::UnitSystem(int i) {
  return (i >= 0 && i <= 11) ? (unit_system)i : no_unit_system;
}

ON::object_type ON::ObjectType(int i) {
  // Stored values are single bits (or 0); anything else is unknown.
  const unsigned int u = (unsigned int)i;
  // u & (u-1) clears the lowest set bit, so the result is zero only for a single bit. For example,
  // 0x30 and any_object give unknown while 0x10 passes; negative values become large unsigned
  // numbers and fail the upper bound.
  if (u == 0 || (u & (u - 1)) != 0 || u > 0x40000000u) return unknown_object_type;
  return (object_type)i;
}

ON::eTextDisplayMode ON::TextDisplayMode(int i) {
  return (i >= 0 && i <= 3) ? (eTextDisplayMode)i : dtNormal;
}

ON::eAnnotationType ON::AnnotationType(int i) {
  return (i >= 0 && i <= 8) ? (eAnnotationType)i : dtNothing;
}

ON::light_style ON::LightStyle(int i) {
  // Styles 1 to 3 and light_style_count are not listed, so they give unknown_light_style.
  return Pick(i, {0, 4, 5, 6, 7, 8, 9, 10, 11, 12}, unknown_light_style);
}

ON::view_projection ON::ViewProjection(int i) {
  return Pick(i, {0, 1, 2}, unknown_view);
}

ON::display_mode ON::DisplayMode(int i) {
  return Pick(i, {0, 1, 2, 3}, default_display);
}

ON::point_style ON::PointStyle(int i) {
  return (i >= 0 && i <= 4) ? (point_style)i : unknown_point_style;
}

ON::knot_style ON::KnotStyle(int i) {
  return (i >= 0 && i <= 5) ? (knot_style)i : unknown_knot_style;
}

ON::continuity ON::Continuity(int i) {
  return (i >= 0 && i <= 12) ? (continuity)i : unknown_continuity;
}

ON::coordinate_system ON::CoordinateSystem(int i) {
  return (i >= 0 && i <= 3) ? (coordinate_system)i : world_cs;
}
