// Run-time class machinery: ON_ClassId (registration by class uuid, aliases, creation),
// ON_Object (class tests by uuid, duplication, archive I/O hooks, user data list) and the
// ON_OBJECT_DECLARE / ON_OBJECT_IMPLEMENT macros.
#pragma once

#include <atomic>
#include <new>

#include "opennurbs_defines.h"
#include "opennurbs_memory.h"
#include "opennurbs_uuid.h"

class ON_Object;
class ON_UserData;
class ON_BinaryArchive;

// One per class. The registry is a function-local static, so classes may register from
// any translation unit's static initialisation. Class tests compare uuids, never
// addresses: every module linking the toolkit holds its own ON_ClassId objects.
class ON_ClassId {
public:
  // sUUID is the "8-4-4-4-12" text of the class uuid; create is null for abstract classes.
  ON_ClassId(const char* sClassName, const char* sBaseClassName, ON_Object* (*create)(),
             const char* sUUID);
  ~ON_ClassId();
  ON_ClassId(const ON_ClassId&) = delete;
  ON_ClassId& operator=(const ON_ClassId&) = delete;

  // Registered class by exact name, or null.
  static const ON_ClassId* ClassId(const char* sClassName);
  // Registered class by class uuid, then by alias uuid; null when unknown.
  static const ON_ClassId* ClassId(ON_UUID class_uuid);
  // Maps an extra uuid (an old or application-internal class id) to a registered class
  // name. The target need not be registered yet; look-ups resolve it lazily.
  static void AddAlias(ON_UUID alias_uuid, const char* sTargetClassName);
  // Number of registered classes.
  static int ClassCount();

  const char* ClassName() const { return m_sClassName; }
  const char* BaseClassName() const { return m_sBaseClassName; }
  const ON_ClassId* BaseClass() const; // null for ON_Object or when the base is not registered
  ON_UUID Uuid() const { return m_uuid; }
  // New instance, or null for an abstract class.
  ON_Object* Create() const { return m_create ? m_create() : nullptr; }
  // True when this class is potential_parent or derives from it (compared by uuid).
  bool IsDerivedFrom(const ON_ClassId* potential_parent) const;

private:
  const char* m_sClassName;
  const char* m_sBaseClassName;
  ON_Object* (*m_create)();
  ON_UUID m_uuid;
  // BaseClass() as last found, valid while the registry has not changed since (its
  // generation is m_base_generation; 0 before the first look-up).
  mutable std::atomic<const ON_ClassId*> m_base{nullptr};
  mutable std::atomic<unsigned int> m_base_generation{0};
};

// A static object of this type registers an alias uuid for a class name.
class ON_ClassIdAlias {
public:
  ON_ClassIdAlias(const char* sAliasUUID, const char* sTargetClassName);
};

#define ON_OBJECT_DECLARE(cls)                                                                     \
public:                                                                                            \
  static const ON_ClassId m_##cls##_class_id;                                                      \
  virtual const ON_ClassId* ClassId() const;                                                       \
  static cls* Cast(ON_Object* p);                                                                  \
  static const cls* Cast(const ON_Object* p);                                                      \
  virtual ON_Object* DuplicateObject() const;                                                      \
  cls* Duplicate() const;                                                                          \
  static ON_Object* CreateNewObject_##cls();

#define ON__OBJECT_IMPLEMENT_COMMON(cls, basecls, uuid, createfn)                                  \
  const ON_ClassId cls::m_##cls##_class_id(#cls, #basecls, createfn, uuid);                        \
  const ON_ClassId* cls::ClassId() const {                                                         \
    return &cls::m_##cls##_class_id;                                                               \
  }                                                                                                \
  cls* cls::Cast(ON_Object* p) {                                                                   \
    return (p && p->IsKindOf(&cls::m_##cls##_class_id)) ? static_cast<cls*>(p) : nullptr;          \
  }                                                                                                \
  const cls* cls::Cast(const ON_Object* p) {                                                       \
    return (p && p->IsKindOf(&cls::m_##cls##_class_id)) ? static_cast<const cls*>(p) : nullptr;    \
  }                                                                                                \
  cls* cls::Duplicate() const {                                                                    \
    return cls::Cast(DuplicateObject());                                                           \
  }

// Concrete class: default constructor and copy constructor required.
#define ON_OBJECT_IMPLEMENT(cls, basecls, uuid)                                                    \
  ON_Object* cls::CreateNewObject_##cls() {                                                        \
    return new cls();                                                                              \
  }                                                                                                \
  ON_Object* cls::DuplicateObject() const {                                                        \
    return new cls(*this);                                                                         \
  }                                                                                                \
  ON__OBJECT_IMPLEMENT_COMMON(cls, basecls, uuid, cls::CreateNewObject_##cls)

// Abstract class: cannot be created or duplicated as itself.
#define ON_VIRTUAL_OBJECT_IMPLEMENT(cls, basecls, uuid)                                            \
  ON_Object* cls::CreateNewObject_##cls() {                                                        \
    return nullptr;                                                                                \
  }                                                                                                \
  ON_Object* cls::DuplicateObject() const {                                                        \
    return nullptr;                                                                                \
  }                                                                                                \
  ON__OBJECT_IMPLEMENT_COMMON(cls, basecls, uuid, nullptr)

class ON_Object {
public:
  static const ON_ClassId m_ON_Object_class_id;
  virtual const ON_ClassId* ClassId() const;
  static ON_Object* Cast(ON_Object* p) { return p; }
  static const ON_Object* Cast(const ON_Object* p) { return p; }
  // New object of the same class, a copy of this one (user data with a copy count is copied).
  virtual ON_Object* DuplicateObject() const;
  ON_Object* Duplicate() const { return DuplicateObject(); }

  ON_Object();
  ON_Object(const ON_Object& src);
  ON_Object& operator=(const ON_Object& src);
  virtual ~ON_Object();

  // Objects live in the toolkit's small-block storage (ON_Malloc), so that a model's many
  // small parts share few pages. Placement and over-aligned forms are declared too, since a
  // class-level operator new hides the global ones.
  static void* operator new(size_t bytes) {
    if (void* p = ON_Malloc(bytes)) return p;
    throw std::bad_alloc();
  }
  static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return ON_Malloc(bytes);
  }
  static void* operator new(size_t, void* where) noexcept { return where; }
  static void* operator new(size_t bytes, std::align_val_t al) { return ::operator new(bytes, al); }
  static void operator delete(void* p) noexcept { ON_Free(p); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept { ON_Free(p); }
  static void operator delete(void*, void*) noexcept {}
  static void operator delete(void* p, std::align_val_t al) noexcept { ::operator delete(p, al); }

  // True when this object's class is pClassId's class or derives from it. Compares class
  // uuids up the base chain, so objects made by another module's copy are recognised.
  bool IsKindOf(const ON_ClassId* pClassId) const;

  virtual bool IsValid(ON_TextLog* text_log = nullptr) const;
  virtual void Dump(ON_TextLog& text_log) const;
  virtual unsigned int SizeOf() const;
  virtual ON::object_type ObjectType() const;

  // Class data I/O (the body of the class-data chunk). The defaults write nothing and
  // read nothing successfully.
  virtual bool Write(ON_BinaryArchive& binary_archive) const;
  virtual bool Read(ON_BinaryArchive& binary_archive);

  // When an archive of archive_version cannot store this class, an object to write in its
  // place (owned by the caller, who deletes it); null writes this object itself.
  virtual ON_Object* ArchiveSubstitute(int archive_version) const;

  // User data: a singly linked list owned by this object.
  bool AttachUserData(ON_UserData* pUserData);
  bool DetachUserData(ON_UserData* pUserData);
  ON_UserData* GetUserData(const ON_UUID& userdata_uuid) const;
  ON_UserData* FirstUserData() const { return m_userdata_list; }
  void PurgeUserData();
  // Copies the source's user data whose copy count is positive (incrementing the count).
  void CopyUserData(const ON_Object& source_object);
  void MoveUserData(ON_Object& source_object);

private:
  ON_UserData* m_userdata_list = nullptr;
};
