// ON_InstanceDefinition and ON_InstanceRef: defaults, validity and class data.
#include "opennurbs_instance.h"

#include "opennurbs_annotation_internal.h"
#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_InstanceDefinition, ON_Geometry, "26F8BFF6-2618-417f-A158-153D64A94989");
ON_OBJECT_IMPLEMENT(ON_InstanceRef, ON_Geometry, "F9CFB638-B9D4-4340-87E3-C56E7865D96A");

namespace {

// Shared by both classes. It copies the three coordinates of a stored box into the caller's
// arrays, or, with bGrowBox, widens them to include that box.
bool CopyBox(const ON_BoundingBox& box, double* boxmin, double* boxmax, bool bGrowBox) {
  // An invalid stored box fails a replace. When growing, it counts as success and leaves the
  // incoming box as it was.
  if (!box.IsValid()) return bGrowBox;
  for (int i = 0; i < 3; ++i) {
    if (bGrowBox) {
      if (box.m_min[i] < boxmin[i]) boxmin[i] = box.m_min[i];
      if (box.m_max[i] > boxmax[i]) boxmax[i] = box.m_max[i];
    } else {
      boxmin[i] = box.m_min[i];
      boxmax[i] = box.m_max[i];
    }
  }
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ON_InstanceDefinition

ON_InstanceDefinition::ON_InstanceDefinition()
    : m_uuid(ON_nil_uuid), m_idef_update_type(static_def) {}

ON::object_type ON_InstanceDefinition::ObjectType() const {
  return ON::instance_definition;
}

bool ON_InstanceDefinition::IsValid(ON_TextLog*) const {
  // A definition needs a non-nil id and a valid box. The linked kinds also need a source archive
  // name.
  if (ON_UuidIsNil(m_uuid) || !m_bbox.IsValid()) return false;
  if (m_idef_update_type == linked_def || m_idef_update_type == linked_and_embedded_def)
    return !m_source_archive.IsEmpty();
  return true;
}

bool ON_InstanceDefinition::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return CopyBox(m_bbox, boxmin, boxmax, bGrowBox);
}

void ON_InstanceDefinition::SetName(const wchar_t* name) {
  // Each of these text setters stores on_annot::Trimmed of its argument, not the raw text.
  m_name = on_annot::Trimmed(name);
}

void ON_InstanceDefinition::SetDescription(const wchar_t* description) {
  m_description = on_annot::Trimmed(description);
}

void ON_InstanceDefinition::SetURL(const wchar_t* url) {
  m_url = on_annot::Trimmed(url);
}

void ON_InstanceDefinition::SetURL_Tag(const wchar_t* url_tag) {
  m_url_tag = on_annot::Trimmed(url_tag);
}

bool ON_InstanceDefinition::Write(ON_BinaryArchive& archive) const {
  // The field order must match Read: uuid, object uuids, four strings, box, update type, source
  // archive, then the twelve zero ints of 1.1.
  bool ok = archive.Write3dmChunkVersion(1, 1) && archive.WriteUuid(m_uuid) &&
            archive.WriteArray(m_object_uuid) && archive.WriteString(m_name) &&
            archive.WriteString(m_description) && archive.WriteString(m_url) &&
            archive.WriteString(m_url_tag) && archive.WriteBoundingBox(m_bbox) &&
            archive.WriteInt(static_cast<int>(m_idef_update_type)) &&
            archive.WriteString(m_source_archive);
  // 1.1: the source-archive check sum. What version 3 archives held here predates the later
  // check-sum layout, so zeros are the only content every reader accepts.
  for (int i = 0; ok && i < 12; ++i)
    ok = archive.WriteInt(0);
  return ok;
}

bool ON_InstanceDefinition::Read(ON_BinaryArchive& archive) {
  // Every field is reset before reading. A record that fails part way therefore leaves the fields
  // after the failure at their defaults.
  m_uuid = ON_nil_uuid;
  m_object_uuid.Empty();
  m_name.Empty();
  m_description.Empty();
  m_url.Empty();
  m_url_tag.Empty();
  m_bbox.Destroy();
  m_idef_update_type = static_def;
  m_source_archive.Empty();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  int update_type = 0;
  const bool ok = archive.ReadUuid(m_uuid) && archive.ReadArray(m_object_uuid) &&
                  archive.ReadString(m_name) && archive.ReadString(m_description) &&
                  archive.ReadString(m_url) && archive.ReadString(m_url_tag) &&
                  archive.ReadBoundingBox(m_bbox) && archive.ReadInt(&update_type) &&
                  archive.ReadString(m_source_archive);
  if (!ok) return false;
  // An update type outside static_def..linked_def is read as static_def.
  m_idef_update_type = (update_type >= static_def && update_type <= linked_def)
                           ? static_cast<IDEF_UPDATE_TYPE>(update_type)
                           : static_def;
  // The 48 check-sum bytes of 1.1 and the unit and depth fields of later minors are not kept;
  // the chunk end skips them.
  return true;
}

// ---------------------------------------------------------------------------------------------
// ON_InstanceRef

ON_InstanceRef::ON_InstanceRef() : m_instance_definition_uuid(ON_nil_uuid), m_xform(1) {}

ON::object_type ON_InstanceRef::ObjectType() const {
  return ON::instance_reference;
}

bool ON_InstanceRef::IsValid(ON_TextLog*) const {
  if (ON_UuidIsNil(m_instance_definition_uuid)) return false;
  // The inversion works on a copy, so m_xform is unchanged. A singular transform, such as one
  // scaling by 0, makes the reference invalid.
  ON_Xform inverse = m_xform;
  return inverse.Invert();
}

bool ON_InstanceRef::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  return CopyBox(m_bbox, boxmin, boxmax, bGrowBox);
}

bool ON_InstanceRef::Transform(const ON_Xform& xform) {
  // The new transform is multiplied on the left, so it acts after the existing one.
  m_xform = xform * m_xform;
  // The stored box is not kept in step: its corners alone do not give the moved box.
  m_bbox.Destroy();
  return true;
}

bool ON_InstanceRef::Write(ON_BinaryArchive& archive) const {
  // Version 1.0 layout: definition uuid, transform, box. Read takes them in the same order.
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteUuid(m_instance_definition_uuid) &&
         archive.WriteXform(m_xform) && archive.WriteBoundingBox(m_bbox);
}

bool ON_InstanceRef::Read(ON_BinaryArchive& archive) {
  m_instance_definition_uuid = ON_nil_uuid;
  // The identity transform, nil uuid and destroyed box are what remain when reading fails.
  m_xform = ON_Xform(1);
  m_bbox.Destroy();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  return archive.ReadUuid(m_instance_definition_uuid) && archive.ReadXform(m_xform) &&
         archive.ReadBoundingBox(m_bbox);
}
