// ON_TextDot: defaults and class data (1.0, the only format it ever had).
#include "opennurbs_textdot.h"

#include "opennurbs_annotation_internal.h"
#include "opennurbs_archive.h"

// Stores a screen-sized text label at one world point, together with its class data. The point is
// its only geometry, so validity, the bounding box and Transform depend on it alone, and Write and
// Read move the fields in one fixed order.
ON_OBJECT_IMPLEMENT(ON_TextDot, ON_Geometry, "74198302-CDF4-4f95-9609-6D684F22AB37");

// A new dot shows the text 1 at the origin, 14 screen points high.
ON_TextDot::ON_TextDot()
    : m_point(0.0, 0.0, 0.0), m_height(14), m_text(L"1"), m_fontface(L"Arial bold"), m_display(0) {}

ON::object_type ON_TextDot::ObjectType() const {
  return ON::text_dot;
}

bool ON_TextDot::IsValid(ON_TextLog*) const {
  return m_point.IsValid();
}

bool ON_TextDot::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return on_annot::GetPointsBBox(&m_point, 1, boxmin, boxmax, bGrowBox);
}

bool ON_TextDot::Transform(const ON_Xform& xform) {
  // Only the point is moved; the height is in screen points, so scaling leaves it unchanged.
  m_point = xform * m_point;
  return true;
}

bool ON_TextDot::Write(ON_BinaryArchive& archive) const {
  // Read takes the same fields in this order: point, height, text, font face, display flags.
  return archive.Write3dmChunkVersion(1, 0) && archive.WritePoint(m_point) &&
         archive.WriteInt(m_height) && archive.WriteString(m_text) &&
         archive.WriteString(m_fontface) && archive.WriteInt(m_display);
}

bool ON_TextDot::Read(ON_BinaryArchive& archive) {
  // The strings are emptied before the version check so that a failed read does not leave the
  // previous text in place.
  m_text.Empty();
  m_fontface.Empty();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  return archive.ReadPoint(m_point) && archive.ReadInt(&m_height) && archive.ReadString(m_text) &&
         archive.ReadString(m_fontface) && archive.ReadInt(&m_display);
}
