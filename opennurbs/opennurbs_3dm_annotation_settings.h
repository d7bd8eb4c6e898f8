// ON_3dmAnnotationSettings: a model's annotation sizes and formats (settings-table chunk), which
// the first annotation generation takes its appearance from.
#pragma once

#include "opennurbs_defines.h"
#include "opennurbs_string.h"

class ON_BinaryArchive;

class ON_3dmAnnotationSettings {
public:
  ON_3dmAnnotationSettings() { Default(); }
  ON_3dmAnnotationSettings(const ON_3dmAnnotationSettings&) = default;
  ON_3dmAnnotationSettings& operator=(const ON_3dmAnnotationSettings&) = default;
  ~ON_3dmAnnotationSettings() = default;

  // Every size 1.0, every format and alignment 0, no units, no face name.
  void Default();

  // Body of the annotation-settings chunk (version 1.0). For a version 2 archive the text
  // alignment is written in the first-generation code; Read never translates it back.
  bool Write(ON_BinaryArchive& archive) const;
  bool Read(ON_BinaryArchive& archive);

  double m_dimscale;
  double m_textheight;
  double m_dimexe;
  double m_dimexo;
  double m_arrowlength;
  double m_arrowwidth;
  double m_centermark;
  ON::unit_system m_dimunits;
  int m_arrowtype;
  int m_angularunits;
  int m_lengthformat;
  int m_angleformat;
  // 0 above line, 1 in line, 2 horizontal in version 2 archives; an ON::eTextDisplayMode value
  // in version 3 archives.
  int m_textalign;
  int m_resolution;
  ON_wString m_facename;
};
