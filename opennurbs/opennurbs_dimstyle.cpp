// ON_DimStyle: defaults, conversion from annotation settings and the dimension-style record
// (class data 1.1 written; any major >= 1 read, groups taken by minor version).
#include "opennurbs_dimstyle.h"

#include "opennurbs_3dm_annotation_settings.h"
#include "opennurbs_annotation_internal.h"
#include "opennurbs_archive.h"

// Holds a named dimension style's lengths, text settings and formats. The constructor and Read
// both start from SetDefaults, and assignment from ON_3dmAnnotationSettings copies those
// document-wide settings over the defaults. Write emits chunk version 1.1 and then the fields in a
// fixed order, and Read must take them in the same order. The text height, which belongs to minor
// version 1, comes last.
ON_OBJECT_IMPLEMENT(ON_DimStyle, ON_Object, "81BD83D5-7120-41c4-9A57-C449336FF12C");

ON_DimStyle::ON_DimStyle() {
  SetDefaults();
}

void ON_DimStyle::SetDefaults() {
  m_dimstyle_name = L"Default";
  // Index -1 marks a style with no table slot, so IsValid fails until the index is set to 0 or
  // more.
  m_dimstyle_index = -1;
  m_extextension = 0.5;
  m_extoffset = 0.5;
  m_arrowsize = 1.0;
  m_centermark = 0.5;
  m_textgap = 0.25;
  m_textheight = 1.0;
  m_textalign = ON::dtAboveLine;
  m_arrowtype = 0;
  m_angularunits = 0;
  m_lengthformat = 0;
  m_angleformat = 0;
  m_lengthresolution = 2;
  m_angleresolution = 2;
  m_fontindex = -1;
}

ON_DimStyle& ON_DimStyle::operator=(const ON_3dmAnnotationSettings& settings) {
  SetDefaults();
  m_extextension = settings.m_dimexe;
  m_extoffset = settings.m_dimexo;
  m_arrowsize = settings.m_arrowlength;
  m_centermark = settings.m_centermark;
  // The settings have no text gap, so it is half the extension offset: dimexo 0.5 gives 0.25, the
  // same as the default.
  m_textgap = settings.m_dimexo / 2.0;
  m_textheight = settings.m_textheight;
  m_textalign = settings.m_textalign;
  m_arrowtype = settings.m_arrowtype;
  m_angularunits = settings.m_angularunits;
  m_lengthformat = settings.m_lengthformat;
  m_angleformat = settings.m_angleformat;
  // One resolution serves both lengths and angles.
  m_lengthresolution = settings.m_resolution;
  m_angleresolution = settings.m_resolution;
  return *this;
}

bool ON_DimStyle::IsValid(ON_TextLog*) const {
  return !m_dimstyle_name.IsEmpty() && m_dimstyle_index >= 0;
}

// The name is stored as on_annot::Trimmed returns it, and an empty result makes IsValid fail.
void ON_DimStyle::SetName(const wchar_t* name) {
  m_dimstyle_name = on_annot::Trimmed(name);
}

bool ON_DimStyle::Write(ON_BinaryArchive& archive) const {
  return archive.Write3dmChunkVersion(1, 1) && archive.WriteInt(m_dimstyle_index) &&
         archive.WriteString(m_dimstyle_name) && archive.WriteDouble(m_extextension) &&
         archive.WriteDouble(m_extoffset) && archive.WriteDouble(m_arrowsize) &&
         archive.WriteDouble(m_centermark) && archive.WriteDouble(m_textgap) &&
         archive.WriteInt(m_textalign) && archive.WriteInt(m_arrowtype) &&
         archive.WriteInt(m_angularunits) && archive.WriteInt(m_lengthformat) &&
         archive.WriteInt(m_angleformat) && archive.WriteInt(m_lengthresolution) &&
         archive.WriteInt(m_angleresolution) && archive.WriteInt(m_fontindex) &&
         archive.WriteDouble(m_textheight); // 1.1
}

bool ON_DimStyle::Read(ON_BinaryArchive& archive) {
  // Defaults come first, so a 1.0 record, which has no text height, keeps 1.0; on failure the
  // fields read so far keep their new values.
  SetDefaults();
  int major = 0, minor = 0;
  // A major version of 0 is refused, and any higher major is read with the 1.x layout.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major < 1) return false;
  const bool ok = archive.ReadInt(&m_dimstyle_index) && archive.ReadString(m_dimstyle_name) &&
                  archive.ReadDouble(&m_extextension) && archive.ReadDouble(&m_extoffset) &&
                  archive.ReadDouble(&m_arrowsize) && archive.ReadDouble(&m_centermark) &&
                  archive.ReadDouble(&m_textgap) && archive.ReadInt(&m_textalign) &&
                  archive.ReadInt(&m_arrowtype) && archive.ReadInt(&m_angularunits) &&
                  archive.ReadInt(&m_lengthformat) && archive.ReadInt(&m_angleformat) &&
                  archive.ReadInt(&m_lengthresolution) && archive.ReadInt(&m_angleresolution) &&
                  archive.ReadInt(&m_fontindex);
  if (!ok) return false;
  // Minor 0 records end before the text height.
  if (minor >= 1 && !archive.ReadDouble(&m_textheight)) return false;
  // Minor 2 and later append prefixes, alternate units, an id and leader settings that this
  // toolkit does not keep; the chunk end skips them.
  return true;
}
