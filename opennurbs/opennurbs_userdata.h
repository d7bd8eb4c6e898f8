// ON_UserData: data that applications attach to objects; archived after the class data when
// its class is registered and Archive() says so.
#pragma once

#include "opennurbs_object.h"
#include "opennurbs_string.h"
#include "opennurbs_xform.h"

class ON_UserData : public ON_Object {
  ON_OBJECT_DECLARE(ON_UserData);

public:
  ON_UserData();
  ON_UserData(const ON_UserData& src);
  ON_UserData& operator=(const ON_UserData& src);
  ~ON_UserData() override;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  ON::object_type ObjectType() const override { return ON::userdata_object; }

  // True when this user data is to be saved in archives.
  virtual bool Archive() const;
  virtual bool GetDescription(ON_wString& description);
  virtual bool Transform(const ON_Xform& xform);

  ON_Object* Owner() const { return m_userdata_owner; }
  ON_UserData* Next() const { return m_userdata_next; }

  ON_UUID m_userdata_uuid;    // identifies this piece of user data on its owner
  ON_UUID m_application_uuid; // the application that made it
  int m_userdata_copycount;   // 0: not copied with its owner
  ON_Xform m_userdata_xform;

private:
  friend class ON_Object;
  ON_Object* m_userdata_owner;
  ON_UserData* m_userdata_next;
};
