// ON_ClassId registry (by name, class uuid and alias uuid), ON_Object and ON_UserData.
#include "opennurbs_object.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "opennurbs_userdata.h"

namespace {
// Every class record of a file names its class by uuid: those are looked up by hash.
struct UuidHash {
  size_t operator()(const ON_UUID& u) const {
    // Folds Data1 to Data3 into one 64-bit value, then mixes in each Data4 byte by multiplying and
    // xoring. Uuids that differ only in their last bytes still spread across buckets.
    uint64_t h = u.Data1 ^ ((uint64_t)u.Data2 << 32) ^ ((uint64_t)u.Data3 << 48);
    for (unsigned char b : u.Data4)
      h = h * 1099511628211u ^ b;
    return (size_t)h;
  }
};

// classes keeps registration order for ClassCount. aliases map a uuid to a class name, resolved at
// each look-up, so an alias may precede its target's registration.
struct Registry {
  std::vector<const ON_ClassId*> classes;
  std::map<std::string, const ON_ClassId*> by_name;
  std::unordered_map<ON_UUID, const ON_ClassId*, UuidHash> by_uuid;
  std::map<ON_UUID, std::string, ON_UuidLess> aliases;
};

// Old class ids that files still carry, mapped to the classes that read their data.
struct BuiltInAlias {
  const char* uuid;
  const char* target;
};
// Seeded into the alias map once, when the registry is first built; AddAlias can override an
// entry.
const BuiltInAlias kBuiltInAliases[] = {
    {"5EAF1119-0B51-11d4-BFFE-0010830122F0", "ON_NurbsCurve"},   // TL_NurbsCurve
    {"76A709D5-1550-11d4-8000-0010830122F0", "ON_NurbsCurve"},   // old NURBS curve
    {"4760C817-0BE3-11d4-BFFE-0010830122F0", "ON_NurbsSurface"}, // TL_NurbsSurface
    {"FA4FD4B5-1613-11d4-8000-0010830122F0", "ON_NurbsSurface"}, // old NURBS surface
    {"EF638317-154B-11d4-8000-0010830122F0", "ON_PolyCurve"},    // old poly curve
    {"0705FDEF-3E2A-11d4-800E-0010830122F0", "ON_Brep"},         // old trimmed surface
    {"2D4CFEDB-3E2A-11d4-800E-0010830122F0", "ON_Brep"},         // old b-rep
    {"F06FC243-A32A-4608-9DD8-A7D2C4CE2A36", "ON_Brep"},         // TL_Brep
    {"0A8401B6-4D34-4b99-8615-1B4E723DC4E5", "ON_RevSurface"},   // TL_RevSurface
    {"665F6331-2A66-4cce-81D0-B5EEBD9B5417", "ON_SumSurface"},   // TL_SumSurface
};

// Changes with every registration, removal and alias, so that a class's cached base class is
// looked up again after any of them. Constant-initialised: valid before any static initialiser.
std::atomic<unsigned int> g_registry_generation{1};

void RegistryChanged() {
  unsigned int next = g_registry_generation.load(std::memory_order_relaxed) + 1;
  if (next == 0) next = 1; // 0 marks a cache never filled
  g_registry_generation.store(next, std::memory_order_relaxed);
}

// Function-local so that registration from any static initialiser finds it constructed.
Registry& TheRegistry() {
  // The lambda runs once, on first use, and seeds the built-in aliases.
  static Registry r = [] {
    Registry fresh;
    for (const BuiltInAlias& b : kBuiltInAliases)
      fresh.aliases[ON_UuidFromString(b.uuid)] = b.target;
    return fresh;
  }();
  return r;
}

const ON_ClassId* LookUpName(const Registry& r, const char* name) {
  // A null name finds nothing.
  if (!name) return nullptr;
  auto it = r.by_name.find(name);
  return it == r.by_name.end() ? nullptr : it->second;
}
} // namespace

// ---------------------------------------------------------------- ON_ClassId

ON_ClassId::ON_ClassId(const char* sClassName, const char* sBaseClassName, ON_Object* (*create)(),
                       const char* sUUID)
    : m_sClassName(sClassName ? sClassName : ""),
      m_sBaseClassName(sBaseClassName ? sBaseClassName : ""), m_create(create),
      m_uuid(ON_UuidFromString(sUUID)) {
  Registry& r = TheRegistry();
  // The generation advances even when the check below refuses this registration.
  RegistryChanged();
  // The first registration of a name or uuid wins; a duplicate stays unreachable by look-up.
  if (r.by_name.count(m_sClassName) || r.by_uuid.count(m_uuid)) return;
  r.classes.push_back(this);
  r.by_name[m_sClassName] = this;
  // A class with a nil uuid is reachable by name only.
  if (!ON_UuidIsNil(m_uuid)) r.by_uuid[m_uuid] = this;
}

ON_ClassId::~ON_ClassId() {
  Registry& r = TheRegistry();
  RegistryChanged();
  // Only entries that point at this object are removed, so destroying a refused duplicate leaves
  // the first registration in place.
  auto n = r.by_name.find(m_sClassName);
  if (n != r.by_name.end() && n->second == this) r.by_name.erase(n);
  auto u = r.by_uuid.find(m_uuid);
  if (u != r.by_uuid.end() && u->second == this) r.by_uuid.erase(u);
  for (size_t i = 0; i < r.classes.size(); i++)
    if (r.classes[i] == this) {
      r.classes.erase(r.classes.begin() + (long)i);
      break;
    }
}

const ON_ClassId* ON_ClassId::ClassId(const char* sClassName) {
  return LookUpName(TheRegistry(), sClassName);
}

const ON_ClassId* ON_ClassId::ClassId(ON_UUID class_uuid) {
  Registry& r = TheRegistry();
  // Registered uuids win over aliases. An alias is followed to its class name and finds nothing if
  // that name is not registered.
  auto it = r.by_uuid.find(class_uuid);
  if (it != r.by_uuid.end()) return it->second;
  auto a = r.aliases.find(class_uuid);
  return a == r.aliases.end() ? nullptr : LookUpName(r, a->second.c_str());
}

void ON_ClassId::AddAlias(ON_UUID alias_uuid, const char* sTargetClassName) {
  // A later alias for the same uuid replaces the earlier one, built-ins included.
  if (ON_UuidIsNil(alias_uuid) || !sTargetClassName || !sTargetClassName[0]) return;
  TheRegistry().aliases[alias_uuid] = sTargetClassName;
  RegistryChanged();
}

int ON_ClassId::ClassCount() {
  // Refused duplicates are not counted.
  return (int)TheRegistry().classes.size();
}

const ON_ClassId* ON_ClassId::BaseClass() const {
  // Found by name once; class tests walk this chain for every object they look at.
  const unsigned int generation = g_registry_generation.load(std::memory_order_relaxed);
  // The cache hits only when no registration, removal or alias has happened since it was filled.
  if (m_base_generation.load(std::memory_order_relaxed) == generation)
    return m_base.load(std::memory_order_relaxed);
  const ON_ClassId* base = nullptr;
  // An empty base name, or one naming the class itself, marks a root and yields null.
  if (m_sBaseClassName[0] && 0 != std::strcmp(m_sBaseClassName, m_sClassName))
    base = LookUpName(TheRegistry(), m_sBaseClassName);
  m_base.store(base, std::memory_order_relaxed);
  m_base_generation.store(generation, std::memory_order_relaxed);
  return base;
}

bool ON_ClassId::IsDerivedFrom(const ON_ClassId* potential_parent) const {
  if (!potential_parent) return false;
  const ON_UUID target = potential_parent->Uuid();
  // Bounded walk: a malformed base chain must not loop forever.
  const ON_ClassId* c = this;
  for (int depth = 0; c && depth < 64; depth++) {
    // Matching by uuid as well as by pointer lets a separate class id carrying the parent's uuid
    // count as that parent.
    if (c == potential_parent || c->m_uuid == target) return true;
    c = c->BaseClass();
  }
  return false;
}

ON_ClassIdAlias::ON_ClassIdAlias(const char* sAliasUUID, const char* sTargetClassName) {
  ON_ClassId::AddAlias(ON_UuidFromString(sAliasUUID), sTargetClassName);
}

// ---------------------------------------------------------------- ON_Object

const ON_ClassId ON_Object::m_ON_Object_class_id("ON_Object", "", nullptr,
                                                 "60B5DBBD-E660-11d3-BFE4-0010830122F0");

const ON_ClassId* ON_Object::ClassId() const {
  return &m_ON_Object_class_id;
}

ON_Object* ON_Object::DuplicateObject() const {
  return nullptr;
}

ON_Object::ON_Object() = default;

ON_Object::ON_Object(const ON_Object& src) : m_userdata_list(nullptr) {
  // Starts with no user data, then takes copies of the source's copyable pieces.
  CopyUserData(src);
}

ON_Object& ON_Object::operator=(const ON_Object& src) {
  if (this != &src) {
    // This object's own user data is deleted before the source's is copied in.
    PurgeUserData();
    CopyUserData(src);
  }
  return *this;
}

ON_Object::~ON_Object() {
  PurgeUserData();
}

bool ON_Object::IsKindOf(const ON_ClassId* pClassId) const {
  const ON_ClassId* mine = ClassId();
  return mine && mine->IsDerivedFrom(pClassId);
}

bool ON_Object::IsValid(ON_TextLog*) const {
  return true;
}

void ON_Object::Dump(ON_TextLog&) const {}

unsigned int ON_Object::SizeOf() const {
  return (unsigned int)sizeof(*this);
}

ON::object_type ON_Object::ObjectType() const {
  return ON::unknown_object_type;
}

bool ON_Object::Write(ON_BinaryArchive&) const {
  return true;
}

bool ON_Object::Read(ON_BinaryArchive&) {
  return true;
}

ON_Object* ON_Object::ArchiveSubstitute(int) const {
  return nullptr;
}

bool ON_Object::AttachUserData(ON_UserData* ud) {
  // Refused when null, already owned by some object, or lacking a uuid.
  if (!ud || ud->m_userdata_owner || ON_UuidIsNil(ud->m_userdata_uuid)) return false;
  if (GetUserData(ud->m_userdata_uuid)) return false; // one piece per uuid
  ud->m_userdata_owner = this;
  // New pieces go to the head, so the list runs newest first.
  ud->m_userdata_next = m_userdata_list;
  m_userdata_list = ud;
  return true;
}

bool ON_Object::DetachUserData(ON_UserData* ud) {
  if (!ud || ud->m_userdata_owner != this) return false;
  // Walking a pointer to the link lets head and inner pieces be unlinked the same way.
  ON_UserData** link = &m_userdata_list;
  while (*link && *link != ud)
    link = &(*link)->m_userdata_next;
  if (!*link) return false;
  *link = ud->m_userdata_next;
  ud->m_userdata_owner = nullptr;
  ud->m_userdata_next = nullptr;
  return true;
}

ON_UserData* ON_Object::GetUserData(const ON_UUID& userdata_uuid) const {
  for (ON_UserData* p = m_userdata_list; p; p = p->m_userdata_next)
    if (p->m_userdata_uuid == userdata_uuid) return p;
  return nullptr;
}

void ON_Object::PurgeUserData() {
  ON_UserData* p = m_userdata_list;
  // The list is cut off first and each owner cleared before deleting, so a piece's destructor does
  // not try to detach itself from this object.
  m_userdata_list = nullptr;
  while (p) {
    ON_UserData* next = p->m_userdata_next;
    p->m_userdata_owner = nullptr;
    p->m_userdata_next = nullptr;
    delete p;
    p = next;
  }
}

void ON_Object::CopyUserData(const ON_Object& source) {
  if (&source == this) return;
  for (const ON_UserData* p = source.m_userdata_list; p; p = p->m_userdata_next) {
    // A copy count of 0 or less marks a piece that is not copied. Pieces whose uuid is already
    // present here are kept as they are.
    if (p->m_userdata_copycount <= 0 || GetUserData(p->m_userdata_uuid)) continue;
    ON_Object* dup = p->DuplicateObject();
    ON_UserData* ud = ON_UserData::Cast(dup);
    if (!ud) {
      delete dup;
      continue;
    }
    ud->m_userdata_owner = nullptr;
    ud->m_userdata_next = nullptr;
    // Each copy counts one generation more; for example, a piece with count 1 is copied with count
    // 2.
    ud->m_userdata_copycount = p->m_userdata_copycount + 1;
    if (!AttachUserData(ud)) delete ud;
  }
}

void ON_Object::MoveUserData(ON_Object& source) {
  if (&source == this) return;
  // Pieces are detached from the head until the source is empty. Any piece whose uuid this object
  // already holds is deleted, and the moved ones end up in reverse order.
  while (ON_UserData* ud = source.m_userdata_list) {
    source.DetachUserData(ud);
    if (!AttachUserData(ud)) delete ud;
  }
}

// ---------------------------------------------------------------- ON_UserData

ON_VIRTUAL_OBJECT_IMPLEMENT(ON_UserData, ON_Object, "850324A7-050E-11d4-BFFA-0010830122F0");

ON_UserData::ON_UserData()
    : m_userdata_uuid(ON_nil_uuid), m_application_uuid(ON_nil_uuid), m_userdata_copycount(0),
      m_userdata_xform(1), m_userdata_owner(nullptr), m_userdata_next(nullptr) {}

// A copy belongs to no object until it is attached.
ON_UserData::ON_UserData(const ON_UserData& src)
    : ON_Object(src), m_userdata_uuid(src.m_userdata_uuid),
      m_application_uuid(src.m_application_uuid), m_userdata_copycount(src.m_userdata_copycount),
      m_userdata_xform(src.m_userdata_xform), m_userdata_owner(nullptr), m_userdata_next(nullptr) {}

ON_UserData& ON_UserData::operator=(const ON_UserData& src) {
  // Owner and list link are not assigned, so the target stays attached wherever it was.
  if (this != &src) {
    ON_Object::operator=(src);
    m_userdata_uuid = src.m_userdata_uuid;
    m_application_uuid = src.m_application_uuid;
    m_userdata_copycount = src.m_userdata_copycount;
    m_userdata_xform = src.m_userdata_xform;
  }
  return *this;
}

ON_UserData::~ON_UserData() {
  // A piece deleted while still attached unlinks itself, so the owner's list drops it.
  if (m_userdata_owner) m_userdata_owner->DetachUserData(this);
}

bool ON_UserData::IsValid(ON_TextLog*) const {
  // Matches AttachUserData, which refuses a nil uuid.
  return !ON_UuidIsNil(m_userdata_uuid);
}

bool ON_UserData::Archive() const {
  return false;
}

bool ON_UserData::GetDescription(ON_wString& description) {
  description.Empty();
  return false;
}

bool ON_UserData::Transform(const ON_Xform& xform) {
  // Transforms accumulate: the new one is applied after those already recorded.
  m_userdata_xform = xform * m_userdata_xform;
  return true;
}
