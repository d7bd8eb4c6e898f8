// ON_DimStyle: one entry of a model's dimension-style table (sizes, formats, text placement, font).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_string.h"
#include "opennurbs_defines.h"

class ON_BinaryArchive;
class ON_3dmAnnotationSettings;

class ON_DimStyle : public ON_Object {
  ON_OBJECT_DECLARE(ON_DimStyle);

public:
  ON_DimStyle();
  ~ON_DimStyle() override = default;
  ON_DimStyle(const ON_DimStyle&) = default;
  // Copying copies every field, the index included, so a copy appended at another table position
  // keeps the old index until Polish or a repairing Audit resets it.
  ON_DimStyle& operator=(const ON_DimStyle&) = default;

  // A style made from a model's annotation settings: the defaults, then the settings' sizes.
  ON_DimStyle& operator=(const ON_3dmAnnotationSettings& settings);

  void SetDefaults();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  void SetName(const wchar_t* name); // leading and trailing white space is dropped
  // The pointer comes from m_dimstyle_name, so it should not be kept across a change of the name.
  const wchar_t* Name() const { return m_dimstyle_name; }
  void GetName(ON_wString& name) const { name = m_dimstyle_name; }

  // The index is stored unchecked. ONX_Model::Polish sets it to the style's position in
  // m_dimstyle_table, and ONX_Model::Audit treats any other value as fatal unless it is repairing.
  void SetIndex(int index) { m_dimstyle_index = index; }
  int Index() const { return m_dimstyle_index; }

  double ExtExtension() const { return m_extextension; }
  void SetExtExtension(double v) { m_extextension = v; }
  double ExtOffset() const { return m_extoffset; }
  void SetExtOffset(double v) { m_extoffset = v; }
  double ArrowSize() const { return m_arrowsize; }
  void SetArrowSize(double v) { m_arrowsize = v; }
  double CenterMark() const { return m_centermark; }
  void SetCenterMark(double v) { m_centermark = v; }
  double TextGap() const { return m_textgap; }
  void SetTextGap(double v) { m_textgap = v; }
  double TextHeight() const { return m_textheight; }
  void SetTextHeight(double v) { m_textheight = v; }
  int TextAlignment() const { return m_textalign; }
  // The enum is stored as a plain int, and TextAlignment hands back that int, so callers cast it
  // back to ON::eTextDisplayMode themselves.
  void SetTextAlignment(ON::eTextDisplayMode mode) { m_textalign = static_cast<int>(mode); }
  int ArrowType() const { return m_arrowtype; }
  void SetArrowType(int v) { m_arrowtype = v; }
  int AngularUnits() const { return m_angularunits; }
  void SetAngularUnits(int v) { m_angularunits = v; }
  int LengthFormat() const { return m_lengthformat; }
  void SetLengthFormat(int v) { m_lengthformat = v; }
  int AngleFormat() const { return m_angleformat; }
  void SetAngleFormat(int v) { m_angleformat = v; }
  int LengthResolution() const { return m_lengthresolution; }
  void SetLengthResolution(int v) { m_lengthresolution = v; }
  int AngleResolution() const { return m_angleresolution; }
  void SetAngleResolution(int v) { m_angleresolution = v; }
  int FontIndex() const { return m_fontindex; }
  void SetFontIndex(int v) { m_fontindex = v; }

  // Fields are public, and the setters above store values with no range or sign check.
  ON_wString m_dimstyle_name;
  // ONX_Model's audit compares this field with the style's table position and fails the whole
  // audit on a mismatch unless repairs were requested.
  int m_dimstyle_index;
  double m_extextension;
  double m_extoffset;
  double m_arrowsize;
  double m_centermark;
  double m_textgap;
  double m_textheight;
  int m_textalign; // an ON::eTextDisplayMode value
  int m_arrowtype;
  int m_angularunits;
  int m_lengthformat;
  int m_angleformat;
  int m_lengthresolution;
  int m_angleresolution;
  int m_fontindex;
};
