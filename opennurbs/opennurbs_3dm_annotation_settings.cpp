// ON_3dmAnnotationSettings: defaults and the annotation-settings chunk body (version 1.0).
#include "opennurbs_3dm_annotation_settings.h"

#include "opennurbs_archive.h"

namespace {

// Version 2 readers know only the first-generation alignment code (0 above, 1 in line,
// 2 horizontal); in memory the value is a text display mode.
int FirstGenerationTextAlign(int display_mode) {
  // For example dtHorizontal gives 2 and dtInLine gives 1; every other mode, including above,
  // gives 0.
  switch (display_mode) {
  case ON::dtHorizontal:
    return 2;
  case ON::dtInLine:
    return 1;
  default:
    return 0;
  }
}

} // namespace

// Read calls this first, so a member the archive does not supply keeps these values.
void ON_3dmAnnotationSettings::Default() {
  m_dimscale = 1.0;
  m_textheight = 1.0;
  m_dimexe = 1.0;
  m_dimexo = 1.0;
  m_arrowlength = 1.0;
  m_arrowwidth = 1.0;
  m_centermark = 1.0;
  m_dimunits = ON::no_unit_system;
  m_arrowtype = 0;
  m_angularunits = 0;
  m_lengthformat = 0;
  m_angleformat = 0;
  m_textalign = 0;
  m_resolution = 0;
  m_facename.Empty();
}

bool ON_3dmAnnotationSettings::Write(ON_BinaryArchive& archive) const {
  // Archives of version 2 or below get the first-generation alignment code; later archives store
  // the display mode unchanged.
  const int textalign =
      archive.Archive3dmVersion() <= 2 ? FirstGenerationTextAlign(m_textalign) : m_textalign;
  // The order of the fields is the chunk's layout and must match Read field for field; the &&
  // chain stops at the first failed write and answers false.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteDouble(m_dimscale) &&
         archive.WriteDouble(m_textheight) && archive.WriteDouble(m_dimexe) &&
         archive.WriteDouble(m_dimexo) && archive.WriteDouble(m_arrowlength) &&
         archive.WriteDouble(m_arrowwidth) && archive.WriteDouble(m_centermark) &&
         archive.WriteInt(static_cast<int>(m_dimunits)) && archive.WriteInt(m_arrowtype) &&
         archive.WriteInt(m_angularunits) && archive.WriteInt(m_lengthformat) &&
         archive.WriteInt(m_angleformat) && archive.WriteInt(textalign) &&
         archive.WriteInt(m_resolution) && archive.WriteString(m_facename);
}

bool ON_3dmAnnotationSettings::Read(ON_BinaryArchive& archive) {
  Default();
  int major = 0, minor = 0;
  // Any minor version of major 1 is accepted; any other major is refused before a field is read.
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  // The units go into an int first and are converted to ON::UnitSystem only when the whole body
  // has been read; after a failed read, the members read so far keep their new values.
  int units = 0;
  const bool ok = archive.ReadDouble(&m_dimscale) && archive.ReadDouble(&m_textheight) &&
                  archive.ReadDouble(&m_dimexe) && archive.ReadDouble(&m_dimexo) &&
                  archive.ReadDouble(&m_arrowlength) && archive.ReadDouble(&m_arrowwidth) &&
                  archive.ReadDouble(&m_centermark) && archive.ReadInt(&units) &&
                  archive.ReadInt(&m_arrowtype) && archive.ReadInt(&m_angularunits) &&
                  archive.ReadInt(&m_lengthformat) && archive.ReadInt(&m_angleformat) &&
                  archive.ReadInt(&m_textalign) && archive.ReadInt(&m_resolution) &&
                  archive.ReadString(m_facename);
  if (!ok) return false;
  m_dimunits = ON::UnitSystem(units);
  // Later minor versions append view and hatch scales that a 2004 model does not hold.
  return true;
}
