// ON_InstanceDefinition (a named set of member objects, i.e. a block) and ON_InstanceRef (a
// placement of a definition by a transform).
#pragma once

#include "opennurbs_geometry.h"
#include "opennurbs_array.h"
#include "opennurbs_bounding_box.h"
#include "opennurbs_string.h"
#include "opennurbs_uuid.h"
#include "opennurbs_xform.h"

class ON_BinaryArchive;

class ON_InstanceDefinition : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_InstanceDefinition);

public:
  // How the definition relates to the archive it came from (stored as an unsigned int).
  enum IDEF_UPDATE_TYPE {
    static_def = 0,
    embedded_def = 1,
    linked_and_embedded_def = 2,
    linked_def = 3
  };

  ON_InstanceDefinition();
  ~ON_InstanceDefinition() override = default;
  ON_InstanceDefinition(const ON_InstanceDefinition&) = default;
  ON_InstanceDefinition& operator=(const ON_InstanceDefinition&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // A definition lives in its own coordinates; placing it is the job of an ON_InstanceRef.
  bool Transform(const ON_Xform&) override { return false; }

  // The name, description, URL and URL tag setters drop leading and trailing white space.
  void SetName(const wchar_t* name);
  const wchar_t* Name() const { return m_name; }
  void SetDescription(const wchar_t* description);
  const wchar_t* Description() const { return m_description; }
  void SetURL(const wchar_t* url);
  const wchar_t* URL() const { return m_url; }
  void SetURL_Tag(const wchar_t* url_tag);
  const wchar_t* URL_Tag() const { return m_url_tag; }

  void SetUuid(ON_UUID uuid) { m_uuid = uuid; }
  ON_UUID Uuid() const { return m_uuid; }

  void SetBoundingBox(ON_BoundingBox bbox) { m_bbox = bbox; }

  ON_UUID m_uuid;
  ON_SimpleArray<ON_UUID> m_object_uuid; // member objects, in order
  ON_wString m_name;
  ON_wString m_description;
  ON_wString m_url;
  ON_wString m_url_tag;
  ON_BoundingBox m_bbox; // of the members; an empty (invalid) box until set
  IDEF_UPDATE_TYPE m_idef_update_type;
  ON_wString m_source_archive;
};

class ON_InstanceRef : public ON_Geometry {
  ON_OBJECT_DECLARE(ON_InstanceRef);

public:
  ON_InstanceRef();
  ~ON_InstanceRef() override = default;
  ON_InstanceRef(const ON_InstanceRef&) = default;
  ON_InstanceRef& operator=(const ON_InstanceRef&) = default;

  bool IsValid(ON_TextLog* text_log = nullptr) const override;
  bool Write(ON_BinaryArchive& archive) const override;
  bool Read(ON_BinaryArchive& archive) override;
  ON::object_type ObjectType() const override;

  int Dimension() const override { return 3; }
  bool GetBBox(double* boxmin, double* boxmax, bool bGrowBox = false) const override;
  // The new placement applies xform after the current one: m_xform = xform * m_xform.
  bool Transform(const ON_Xform& xform) override;

  ON_UUID m_instance_definition_uuid;
  ON_Xform m_xform;      // definition coordinates to world; translation in the last column
  ON_BoundingBox m_bbox; // world box of the placed instance; files may hold an empty box
};
