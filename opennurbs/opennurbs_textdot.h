// ON_TextDot: a label at a 3-D point, drawn facing the view at a fixed screen size.
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_point.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;

class ON_TextDot : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_TextDot);

public:
  ON_TextDot();
  ~ON_TextDot() override = default;
  ON_TextDot(const ON_TextDot&) = default;
  ON_TextDot& operator=(const ON_TextDot&) = default;

  // Dots with empty text are valid; only the point matters.
  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  bool Transform(const ON_Xform& xform) override;

  const ON_3dPoint& Point() const { return m_point; }
  void SetPoint(const ON_3dPoint& point) { m_point = point; }
  int Height() const { return m_height; }
  void SetHeight(int height) { m_height = height; }
  const wchar_t* TextString() const { return m_text; }
  void SetTextString(const wchar_t* text) { m_text = text ? text : L""; }
  const wchar_t* FontFace() const { return m_fontface; }
  void SetFontFace(const wchar_t* face) { m_fontface = face ? face : L""; }

  ON_3dPoint m_point; // world coordinates
  int m_height;       // text height in screen points
  ON_wString m_text;
  ON_wString m_fontface; // may be empty in files from later writers: use a default face then
  int m_display;         // reserved display flags
};
