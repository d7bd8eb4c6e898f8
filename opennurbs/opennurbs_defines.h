// Toolkit-wide constants, the ON utility class with the enumerations stored in 3DM archives,
// and the file helpers that open archives by wide path.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The toolkit is a static library linked into every module, so nothing is exported.
#define ON_DECL
#define ON_CLASS
#define ON_EXTERN_DECL

// ON_2PI and the degree and radian factors below are parenthesised expressions built on this
// value.
#define ON_PI 3.141592653589793238462643
#define ON_2PI (2.0 * ON_PI)
#define ON_DEGREES_TO_RADIANS (ON_PI / 180.0)
#define ON_RADIANS_TO_DEGREES (180.0 / ON_PI)
#define ON_SQRT2 1.414213562373095048801689
// The machine epsilon for double, the gap between 1.0 and the next double; ON_SQRT_EPSILON is its
// square root.
#define ON_EPSILON 2.2204460492503131e-16
#define ON_SQRT_EPSILON 1.490116119385000000e-8
// ON_Curve's shape tests default to this tolerance and treat any tolerance <= 0 as this value.
#define ON_ZERO_TOLERANCE 1.0e-12
// A marker for a double that was never set; ON_IsValid rejects exactly this value besides NaN and
// infinities. It lies inside the double range, so ON_IS_FINITE accepts it.
#define ON_UNSET_VALUE -1.23432101234321e+308
#define ON_UNSET_POSITIVE_VALUE 1.23432101234321e+308
#define ON_UNSET_FLOAT -1.234321e+38f
// The smallest positive normalized double and the largest finite double, taken from <cfloat>.
#define ON_DBL_MIN DBL_MIN
#define ON_DBL_MAX DBL_MAX
#define ON_DEFAULT_ANGLE_TOLERANCE (ON_PI / 180.0)

// Fixed-width integer names mapped onto <cstdint>, so each has the same size on every platform.
typedef int8_t ON__INT8;
typedef uint8_t ON__UINT8;
typedef int16_t ON__INT16;
typedef uint16_t ON__UINT16;
typedef int32_t ON__INT32;
typedef uint32_t ON__UINT32;
typedef int64_t ON__INT64;
typedef uint64_t ON__UINT64;

// Declared in opennurbs_textlog.h.
class ON_TextLog;

// True when x is a finite number that is not the "unset" marker.
bool ON_IsValid(double x);
#define ON_IS_VALID(x) ON_IsValid(x)
// x == x is false only for NaN, and the bounds reject the infinities. The argument is evaluated up
// to three times, so it must have no side effects, and unlike ON_IS_VALID this accepts
// ON_UNSET_VALUE.
#define ON_IS_FINITE(x) (((x) == (x)) && (x) <= ON_DBL_MAX && (x) >= -ON_DBL_MAX)

// The enums have a fixed underlying type so that any stored integer is a defined value;
// readers still map unknown values with the conversion functions below.
class ON {
public:
  // Toolkit version number written into every archive (start section comment, properties).
  static int Version();

  // Opens a file by wide path (converted to UTF-8). A null or empty path or mode gives null.
  static FILE* OpenFile(const wchar_t* filename, const wchar_t* filemode);
  // The narrow form passes both strings to fopen unchanged, after the same null and empty checks.
  static FILE* OpenFile(const char* filename, const char* filemode);
  static int CloseFile(FILE* fp);

  // ArchiveMode accepts 0 through 5 and sends anything else to unknown_archive_mode.
  enum archive_mode : int {
    unknown_archive_mode = 0,
    read = 1,
    write = 2,
    readwrite = 3,
    read3dm = 4,
    write3dm = 5
  };
  static archive_mode ArchiveMode(int);

  enum object_mode : int {
    normal_object = 0,
    hidden_object = 1,
    locked_object = 2,
    idef_object = 3,
    // This is a count, not a mode, and ObjectMode maps it to normal_object.
    object_mode_count = 4
  };
  static object_mode ObjectMode(int);

  enum object_color_source : int {
    color_from_layer = 0,
    color_from_object = 1,
    color_from_material = 2,
    color_from_parent = 3
  };
  static object_color_source ObjectColorSource(int);

  enum plot_color_source : int {
    plot_color_from_layer = 0,
    plot_color_from_object = 1,
    plot_color_from_display = 2,
    plot_color_from_parent = 3
  };
  static plot_color_source PlotColorSource(int);

  // Value 2 is unused here and PlotWeightSource maps it to plot_weight_from_layer; the linetype
  // and material sources follow the same 0, 1, 3 pattern.
  enum plot_weight_source : int {
    plot_weight_from_layer = 0,
    plot_weight_from_object = 1,
    plot_weight_from_parent = 3
  };
  static plot_weight_source PlotWeightSource(int);

  enum object_linetype_source : int {
    linetype_from_layer = 0,
    linetype_from_object = 1,
    linetype_from_parent = 3
  };
  static object_linetype_source ObjectLinetypeSource(int);

  enum object_material_source : int {
    material_from_layer = 0,
    material_from_object = 1,
    material_from_parent = 3
  };
  static object_material_source ObjectMaterialSource(int);

  enum layer_mode : int {
    normal_layer = 0,
    hidden_layer = 1,
    locked_layer = 2,
    // This is a count, and LayerMode maps 3 to normal_layer.
    layer_mode_count = 3
  };
  static layer_mode LayerMode(int);

  enum unit_system : int {
    no_unit_system = 0,
    microns = 1,
    millimeters = 2,
    centimeters = 3,
    meters = 4,
    kilometers = 5,
    microinches = 6,
    mils = 7,
    inches = 8,
    feet = 9,
    miles = 10,
    custom_unit_system = 11
  };
  static unit_system UnitSystem(int);

  // Each type is one bit, so types can be ORed into a filter, and any_object sets all 31 low bits.
  // ObjectType accepts only single bits, so a combined filter read back becomes
  // unknown_object_type.
  enum object_type : int {
    unknown_object_type = 0,
    point_object = 1,
    pointset_object = 2,
    curve_object = 4,
    surface_object = 8,
    brep_object = 0x10,
    mesh_object = 0x20,
    layer_object = 0x40,
    material_object = 0x80,
    light_object = 0x100,
    annotation_object = 0x200,
    userdata_object = 0x400,
    instance_definition = 0x800,
    instance_reference = 0x1000,
    text_dot = 0x2000,
    grip_object = 0x4000,
    detail_object = 0x8000,
    hatch_object = 0x10000,
    morph_control_object = 0x20000,
    loop_object = 0x80000,
    polysrf_filter = 0x200000,
    edge_filter = 0x400000,
    polyedge_filter = 0x800000,
    meshvertex_object = 0x01000000,
    meshedge_object = 0x02000000,
    meshface_object = 0x04000000,
    cage_object = 0x08000000,
    phantom_object = 0x10000000,
    clipplane_object = 0x20000000,
    extrusion_object = 0x40000000,
    any_object = 0x7FFFFFFF
  };
  static object_type ObjectType(int);

  // TextDisplayMode maps values outside 0 to 3 to dtNormal.
  enum eTextDisplayMode : int { dtNormal = 0, dtHorizontal = 1, dtAboveLine = 2, dtInLine = 3 };
  static eTextDisplayMode TextDisplayMode(int);

  // AnnotationType accepts 0 through 8 and gives dtNothing for the rest.
  enum eAnnotationType : int {
    dtNothing = 0,
    dtDimLinear = 1,
    dtDimAligned = 2,
    dtDimAngular = 3,
    dtDimDiameter = 4,
    dtDimRadius = 5,
    dtLeader = 6,
    dtTextBlock = 7,
    dtDimOrdinate = 8
  };
  static eAnnotationType AnnotationType(int);

  // Values 1 to 3 are unused, and LightStyle maps them and light_style_count to
  // unknown_light_style.
  enum light_style : int {
    unknown_light_style = 0,
    camera_directional_light = 4,
    camera_point_light = 5,
    camera_spot_light = 6,
    world_directional_light = 7,
    world_point_light = 8,
    world_spot_light = 9,
    ambient_light = 10,
    world_linear_light = 11,
    world_rectangular_light = 12,
    light_style_count = 13
  };
  static light_style LightStyle(int);

  enum view_projection : int { unknown_view = 0, parallel_view = 1, perspective_view = 2 };
  static view_projection ViewProjection(int);

  enum display_mode : int {
    default_display = 0,
    wireframe_display = 1,
    shaded_display = 2,
    renderpreview_display = 3
  };
  static display_mode DisplayMode(int);

  enum point_style : int {
    unknown_point_style = 0,
    not_rational = 1,
    homogeneous_rational = 2,
    euclidean_rational = 3,
    intrinsic_point_style = 4,
    // PointStyle accepts 0 through 4, so the count 5 becomes unknown_point_style.
    point_style_count = 5
  };
  static point_style PointStyle(int);

  enum knot_style : int {
    unknown_knot_style = 0,
    uniform_knots = 1,
    quasi_uniform_knots = 2,
    piecewise_bezier_knots = 3,
    clamped_end_knots = 4,
    non_uniform_knots = 5,
    // KnotStyle accepts 0 through 5, so 6, the count, becomes unknown_knot_style.
    knot_style_count = 6
  };
  static knot_style KnotStyle(int);

  // Continuity accepts every value from 0 through 12, and anything else gives unknown_continuity.
  enum continuity : int {
    unknown_continuity = 0,
    C0_continuous = 1,
    C1_continuous = 2,
    C2_continuous = 3,
    G1_continuous = 4,
    G2_continuous = 5,
    C0_locus_continuous = 6,
    C1_locus_continuous = 7,
    C2_locus_continuous = 8,
    G1_locus_continuous = 9,
    G2_locus_continuous = 10,
    Cinfinity_continuous = 11,
    Gsmooth_continuous = 12
  };
  static continuity Continuity(int);

  // CoordinateSystem maps anything outside 0 to 3 to world_cs rather than to an unknown value.
  enum coordinate_system : int { world_cs = 0, camera_cs = 1, clip_cs = 2, screen_cs = 3 };
  static coordinate_system CoordinateSystem(int);
};
