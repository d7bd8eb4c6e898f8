// ON_Group: one record of a model's group table (index and name).
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"

class ON_Group : public ON_Object {
  ON_OBJECT_DECLARE(ON_Group);

public:
  ON_Group() = default;
  ~ON_Group() override = default;
  ON_Group(const ON_Group&) = default;
  ON_Group& operator=(const ON_Group&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;

  bool SetGroupName(const wchar_t* name);
  const ON_wString& GroupName() const { return m_group_name; }
  void SetGroupIndex(int index) { m_group_index = index; }
  int GroupIndex() const { return m_group_index; }

  ON_wString m_group_name;
  int m_group_index = -1;
  // Stored by later writers (record version 1.1); kept when read, not written.
  ON_UUID m_group_id = ON_nil_uuid;
};
