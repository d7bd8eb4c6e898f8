// ON_Group: the group record of archives 2 and 3 (written as chunk version 1.0).
#include "opennurbs_group.h"

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_Group, ON_Object, "721D9F97-3645-44c4-8BE6-B2CF697D25CE");

bool ON_Group::IsValid(ON_TextLog*) const {
  return !m_group_name.IsEmpty() && m_group_index >= 0;
}

bool ON_Group::SetGroupName(const wchar_t* name) {
  // Null is treated as an empty name. An empty name makes the call return false, though the name
  // is still cleared.
  m_group_name = name ? name : L"";
  return !m_group_name.IsEmpty();
}

bool ON_Group::Write(ON_BinaryArchive& archive) const {
  return archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(m_group_index) &&
         archive.WriteString(m_group_name);
}

bool ON_Group::Read(ON_BinaryArchive& archive) {
  *this = ON_Group();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  if (!archive.ReadInt(&m_group_index) || !archive.ReadString(m_group_name)) return false;
  if (minor >= 1 && !archive.ReadUuid(m_group_id)) return false;
  return true;
}
