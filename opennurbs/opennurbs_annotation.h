// First-generation annotation: ON_Annotation and its dimensions, text and leader, plus the text
// dot (ON_AnnotationTextDot, a kind of ON_Point) and the arrow. These take their sizes from the
// current annotation settings, not from a dimension style.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_pointgeometry.h"
#include "opennurbs_array.h"
#include "opennurbs_plane.h"
#include "opennurbs_point.h"
#include "opennurbs_string.h"
#include "opennurbs_3dm_annotation_settings.h"

class ON_BinaryArchive;

class ON_Annotation : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Annotation);

public:
  ON_Annotation();
  ~ON_Annotation() override = default;
  ON_Annotation(const ON_Annotation&) = default;
  ON_Annotation& operator=(const ON_Annotation&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // Moves the plane only: the points are plane coordinates.
  bool Transform(const ON_Xform& xform) override;

  void SetType(ON::eAnnotationType type) { m_type = type; }
  ON::eAnnotationType Type() const { return m_type; }
  void SetTextDisplayMode(ON::eTextDisplayMode mode) { m_textdisplaymode = mode; }
  ON::eTextDisplayMode TextDisplayMode() const { return m_textdisplaymode; }

  void SetPlane(const ON_Plane& plane) { m_plane = plane; }
  ON_Plane Plane() const { return m_plane; }

  int PointCount() const { return m_points.Count(); }
  void SetPoints(const ON_SimpleArray<ON_2dPoint>& points) { m_points = points; }
  const ON_SimpleArray<ON_2dPoint>& Points() const { return m_points; }
  // Changes an existing point only; z is dropped.
  void SetPoint(int index, ON_3dPoint point);
  // (0,0) for an index outside the stored points: a text usually stores none.
  ON_2dPoint Point(int index) const;

  void SetUserText(const wchar_t* text);
  const ON_wString& UserText() const { return m_usertext; }
  void SetDefaultText(const wchar_t* text);
  const ON_wString& DefaultText() const { return m_defaulttext; }
  void SetUserPositionedText(int positioned) { m_userpositionedtext = positioned != 0; }
  bool UserPositionedText() const { return m_userpositionedtext; }

  bool IsText() const { return m_type == ON::dtTextBlock; }
  bool IsLeader() const { return m_type == ON::dtLeader; }
  bool IsDimension() const { return !IsText() && !IsLeader(); }

  virtual double NumericValue() const { return 0.0; }
  virtual void SetTextToDefault() { m_defaulttext.Empty(); }

  // Plane coordinates to world and back.
  bool GetECStoWCSXform(ON_Xform& xform) const;
  bool GetWCStoECSXform(ON_Xform& xform) const;
  bool GeWCStoECSXform(ON_Xform& xform) const { return GetWCStoECSXform(xform); }

  // The settings the first generation is drawn with: the registered object, or defaults when
  // nothing is registered. The pointer is kept, not copied; the caller keeps it alive.
  static const ON_3dmAnnotationSettings& AnnotationSettings();
  static void SetAnnotationSettings(const ON_3dmAnnotationSettings* settings);

  ON::eAnnotationType m_type;
  ON::eTextDisplayMode m_textdisplaymode; // not stored in files
  ON_Plane m_plane;
  ON_SimpleArray<ON_2dPoint> m_points;
  ON_wString m_usertext;
  ON_wString m_defaulttext; // the text as displayed when saved
  bool m_userpositionedtext;

protected:
  // The shared 1.0 data; subclasses append their fields right after it.
  bool WriteAnnotation(ON_BinaryArchive& archive) const;
  bool ReadAnnotation(ON_BinaryArchive& archive);
};

class ON_LinearDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_LinearDimension);

public:
  ON_LinearDimension();
  // Distance between the two arrow tips (points 1 and 3).
  double NumericValue() const override;
  void SetTextToDefault() override;
};

class ON_RadialDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_RadialDimension);

public:
  ON_RadialDimension();
  // Centre to arrow tip, doubled for a diameter.
  double NumericValue() const override;
  void SetTextToDefault() override;
};

class ON_AngularDimension : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_AngularDimension);

public:
  ON_AngularDimension();

  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // Degrees.
  double NumericValue() const override;
  void SetTextToDefault() override;

  void SetAngle(double angle) { m_angle = angle; }
  double Angle() const { return m_angle; }
  void SetRadius(double radius) { m_radius = radius; }
  double Radius() const { return m_radius; }

private:
  double m_angle;  // radians, counter-clockwise from the first ray to the second
  double m_radius; // of the dimension arc
};

class ON_TextEntity : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_TextEntity);

public:
  ON_TextEntity();

  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  void SetFaceName(const wchar_t* face) { m_facename = face ? face : L""; }
  ON_wString FaceName() const { return m_facename; }
  void SetFontWeight(int weight) { m_fontweight = weight; }
  int FontWeight() const { return m_fontweight; }
  void SetHeight(double height) { m_height = height; }
  double Height() const { return m_height; } // before the model's dimension scale

private:
  ON_wString m_facename;
  int m_fontweight;
  double m_height;
};

class ON_Leader : public ON_Annotation {
  ON_OBJECT_DECLARE(ON_Leader);

public:
  ON_Leader();
};

// A dot with a label at a 3-D point. Being an ON_Point, it answers point_object.
class ON_AnnotationTextDot : public ON_Point {
  ON_OBJECT_DECLARE(ON_AnnotationTextDot);

public:
  ON_AnnotationTextDot() = default;
  ~ON_AnnotationTextDot() override = default;
  ON_AnnotationTextDot(const ON_AnnotationTextDot&) = default;
  ON_AnnotationTextDot& operator=(const ON_AnnotationTextDot&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  ON_wString m_text;
};

// An arrow from tail to head, world coordinates; the arrowhead is drawn at the head.
class ON_AnnotationArrow : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_AnnotationArrow);

public:
  ON_AnnotationArrow();
  ~ON_AnnotationArrow() override = default;
  ON_AnnotationArrow(const ON_AnnotationArrow&) = default;
  ON_AnnotationArrow& operator=(const ON_AnnotationArrow&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  ON_3dVector Vector() const { return m_head - m_tail; }
  ON_3dPoint Head() const { return m_head; }
  ON_3dPoint Tail() const { return m_tail; }

  ON_3dPoint m_tail;
  ON_3dPoint m_head;
};
