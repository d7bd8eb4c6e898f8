// Second-generation annotation: ON_Annotation2 and its dimensions, text and leader. Dimensions and
// leaders carry the index of a dimension style of the model, texts the index of a font.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_array.h"
#include "opennurbs_plane.h"
#include "opennurbs_point.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;
class ON_Annotation;

class ON_Annotation2 : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_Annotation2);

public:
  ON_Annotation2();
  ~ON_Annotation2() override = default;
  ON_Annotation2(const ON_Annotation2&) = default;
  ON_Annotation2& operator=(const ON_Annotation2&) = default;

  // Back to the state of a new object: world xy plane, no points, no text, index -1, height 1.
  void Create();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;
  // Version 2 archives take the first-generation form (see ConvertBack).
  ON_Object* ArchiveSubstitute(int archive_version) const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // Moves the plane only: the points are plane coordinates.
  bool Transform(const ON_Xform& xform) override;

  void SetType(ON::eAnnotationType type) { m_type = type; }
  ON::eAnnotationType Type() const { return m_type; }
  void SetTextDisplayMode(ON::eTextDisplayMode mode) { m_textdisplaymode = mode; }
  ON::eTextDisplayMode TextDisplayMode() const { return m_textdisplaymode; }

  void SetPlane(const ON_Plane& plane) { m_plane = plane; }
  const ON_Plane& Plane() const { return m_plane; }

  int PointCount() const { return m_points.Count(); }
  // Grows the point list to count points; never shrinks it.
  void SetPointCount(int count);
  void SetPoints(const ON_SimpleArray<ON_2dPoint>& points) { m_points = points; }
  const ON_2dPointArray& Points() const { return m_points; }
  // Sets an existing point, or appends when index equals the count.
  void SetPoint(int index, const ON_2dPoint& point);
  // (0,0) for an index outside the stored points: a text usually stores none.
  ON_2dPoint Point(int index) const;
  // Makes room for, and sets the count to, count points (new ones are (0,0)).
  void ReservePoints(int count);

  void SetUserText(const wchar_t* text);
  const ON_wString& UserText() const { return m_usertext; }
  void SetUserPositionedText(int positioned) { m_userpositionedtext = positioned != 0; }
  bool UserPositionedText() const { return m_userpositionedtext; }

  void SetIndex(int index) { m_index = index; }
  int Index() const { return m_index; }
  // Heights not above ON_SQRT_EPSILON are ignored.
  void SetHeight(double height);
  double Height() const { return m_textheight; }

  bool IsText() const { return m_type == ON::dtTextBlock; }
  bool IsLeader() const { return m_type == ON::dtLeader; }
  bool IsDimension() const { return !IsText() && !IsLeader(); }

  // ON_UNSET_VALUE for classes that measure nothing.
  virtual double NumericValue() const { return ON_UNSET_VALUE; }
  static const wchar_t* DefaultText() { return L""; }

  bool GetECStoWCSXform(ON_Xform& xform) const;
  bool GetWCStoECSXform(ON_Xform& xform) const;

  // Fills the first-generation base part: type, plane, points, user text and flag; the stored
  // display text becomes empty.
  void ConvertBack(ON_Annotation& target) const;

  ON::eAnnotationType m_type;
  ON::eTextDisplayMode m_textdisplaymode;
  ON_Plane m_plane;
  ON_2dPointArray m_points;
  ON_wString m_usertext;
  bool m_userpositionedtext;
  int m_index;         // dimension-style index for dimensions and leaders, font index for text
  double m_textheight; // used by texts; dimensions take theirs from the style

protected:
  // The shared 1.0 data; ON_AngularDimension2 appends its two doubles.
  bool WriteAnnotation2(ON_BinaryArchive& archive) const;
  bool ReadAnnotation2(ON_BinaryArchive& archive);
};

class ON_LinearDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_LinearDimension2);

public:
  enum POINT_INDEX {
    ext0_pt_index = 0,
    arrow0_pt_index = 1,
    ext1_pt_index = 2,
    arrow1_pt_index = 3,
    userpositionedtext_pt_index = 4,
    dim_pt_count = 5
  };

  ON_LinearDimension2();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // Distance along the plane's x axis between the extension-line origins.
  double NumericValue() const override;
  static const wchar_t* DefaultText();
  int StyleIndex() const { return m_index; }
  void SetStyleIndex(int index) { m_index = index; }
};

class ON_RadialDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_RadialDimension2);

public:
  enum POINT_INDEX {
    center_pt_index = 0,
    arrow_pt_index = 1,
    tail_pt_index = 2,
    knee_pt_index = 3,
    dim_pt_count = 4
  };

  ON_RadialDimension2();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  // Centre to arrow tip, doubled for a diameter.
  double NumericValue() const override;
  static const wchar_t* DefaultRadiusText();
  static const wchar_t* DefaultDiameterText();
  int StyleIndex() const { return m_index; }
  void SetStyleIndex(int index) { m_index = index; }
};

class ON_AngularDimension2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_AngularDimension2);

public:
  ON_AngularDimension2();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  // Degrees.
  double NumericValue() const override;
  static const wchar_t* DefaultText();
  int StyleIndex() const { return m_index; }
  void SetStyleIndex(int index) { m_index = index; }

  void SetAngle(double angle) { m_angle = angle; }
  double Angle() const { return m_angle; }
  void SetRadius(double radius) { m_radius = radius; }
  double Radius() const { return m_radius; }

private:
  double m_angle;  // radians, counter-clockwise from the plane's x axis
  double m_radius; // of the dimension arc
};

class ON_TextEntity2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_TextEntity2);

public:
  ON_TextEntity2();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  int FontIndex() const { return m_index; }
  void SetFontIndex(int index) { m_index = index; }
};

class ON_Leader2 : public ON_Annotation2 {
  ON_OBJECT_DECLARE(ON_Leader2);

public:
  enum POINT_INDEX { arrow_pt_index = 0 };

  ON_Leader2();
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
};
