// ON_Font: one entry of a model's font table (face name, weight, italic, line spacing).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;

class ON_Font : public ON_Object {
  ON_OBJECT_DECLARE(ON_Font);

public:
  // Face names are stored in files as exactly 64 UTF-16 units; one more slot keeps a terminator.
  enum { face_name_size = 65, normal_font_height = 256 };
  enum { bold_weight = 700, medium_weight = 500, normal_weight = 400, light_weight = 300 };

  ON_Font();
  ~ON_Font() override = default;
  ON_Font(const ON_Font&) = default;
  ON_Font& operator=(const ON_Font&) = default;

  // Resets every member; the face name stays empty so that a default font is recognisably empty.
  void Defaults();

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  bool SetFontFaceName(const wchar_t* face_name);
  const wchar_t* FontFaceName() const { return m_facename; }
  void GetFontFaceName(ON_wString& face_name) const { face_name = m_facename; }

  void SetFontName(const wchar_t* name);
  const wchar_t* FontName() const { return m_font_name; }
  void GetFontName(ON_wString& name) const { name = m_font_name; }

  void SetFontIndex(int index) { m_font_index = index; }
  int FontIndex() const { return m_font_index; }

  bool SetFontWeight(int weight);
  int FontWeight() const { return m_font_weight; }
  bool IsBold() const { return m_font_weight >= bold_weight; }
  bool SetBold(bool bold) { return SetFontWeight(bold ? bold_weight : normal_weight); }

  bool SetIsItalic(bool italic) {
    m_font_italic = italic;
    return true;
  }
  bool IsItalic() const { return m_font_italic; }

  void SetLinefeedRatio(double ratio) { m_linefeed_ratio = ratio; }
  double LinefeedRatio() const { return m_linefeed_ratio; }

  ON_wString m_font_name;
  int m_font_index = -1;
  wchar_t m_facename[face_name_size];
  int m_font_weight = normal_weight;
  bool m_font_italic = false;
  double m_linefeed_ratio = 1.6;
};
