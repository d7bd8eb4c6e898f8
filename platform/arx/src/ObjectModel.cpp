// The object model of the host API stand-in: run-time classes, the host heap, the registry
// of live objects and ids, opening and closing with their contract checks, and the entity and
// curve bases.
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <cassert>
#include <cstdint>
#include <memory>

#include "Lifecycle.h"
#include "arx/arxsim_host.h"

// ---- Run-time classes ---------------------------------------------------------------------

AcRxClass::AcRxClass(const ACHAR* name, AcRxClass* parent, const char* dxfName)
    : m_name(name), m_parent(parent), m_dxfName(dxfName) {}

// Walks the parent chain starting at this class, so a class counts as derived from itself. A null
// other never matches, because the loop stops before reaching a null class.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c; c = c->m_parent) {
    if (c == other) return true;
  }
  return false;
}

AcRxObject::~AcRxObject() = default;

AcRxClass* AcRxObject::desc() {
  // Built on first use with no parent, so every isDerivedFrom walk ends at this root.
  static AcRxClass theClass(L"AcRxObject", nullptr);
  return &theClass;
}

AcRxClass* AcRxObject::isA() const {
  return desc();
}

// ---- Heap ---------------------------------------------------------------------------------

namespace {
long g_liveHeap = 0;
long g_liveIterators = 0;
} // namespace

// A zero-size request still gets one byte, so each allocation has its own address. Each success
// raises the count that liveHeapObjects reports.
void* AcHeapOperators::operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  ++g_liveHeap;
  return p;
}

// A null pointer returns before touching the count, so the count drops only for memory that was
// really allocated.
void AcHeapOperators::operator delete(void* p) {
  if (!p) return;
  --g_liveHeap;
  std::free(p);
}

// Array forms share the single-object path, so an array counts as one live allocation.
void* AcHeapOperators::operator new[](size_t size) {
  return operator new(size);
}
void AcHeapOperators::operator delete[](void* p) {
  operator delete(p);
}

// These host allocations do not touch the live heap count.
void* acad_malloc(size_t size) {
  return std::malloc(size);
}
void acad_free(void* p) {
  std::free(p);
}

// ---- Registry, breaches, faults -----------------------------------------------------------

namespace arxsim {

namespace {

// Objects by id. Ids are handed out in rising order from 1 and never reused, so the table is
// a list of pages of 4096 slots, indexed by the id itself: adding or finding an id takes two
// indexings and no allocation but one page per 4096 ids, and a page whose objects are all gone
// is given back.
class IdTable {
public:
  // Ids at or below zero never map. For id 5000 the page is 5000 >> 12 = 1 and the slot is 5000 &
  // 4095 = 904.
  AcDbObject* find(Adesk::Int64 id) const {
    if (id <= 0) return nullptr;
    const uint64_t page = static_cast<uint64_t>(id) >> kPageBits;
    if (page >= m_pages.size() || !m_pages[page]) return nullptr;
    return m_pages[page]->slots[static_cast<uint64_t>(id) & kPageMask];
  }
  // Grows the page list up to the id's page and creates that page on first use. The page's live
  // count rises only when the slot was empty, so inserting the same id again just replaces the
  // pointer.
  void insert(Adesk::Int64 id, AcDbObject* o) {
    if (id <= 0 || !o) return;
    const uint64_t page = static_cast<uint64_t>(id) >> kPageBits;
    if (page >= m_pages.size()) m_pages.resize(page + 1);
    if (!m_pages[page]) m_pages[page].reset(new Page());
    AcDbObject*& slot = m_pages[page]->slots[static_cast<uint64_t>(id) & kPageMask];
    if (!slot) ++m_pages[page]->live;
    slot = o;
  }
  // Clearing an empty slot changes nothing. Clearing the last occupied slot of a page frees the
  // whole page.
  void erase(Adesk::Int64 id) {
    if (id <= 0) return;
    const uint64_t page = static_cast<uint64_t>(id) >> kPageBits;
    if (page >= m_pages.size() || !m_pages[page]) return;
    AcDbObject*& slot = m_pages[page]->slots[static_cast<uint64_t>(id) & kPageMask];
    if (!slot) return;
    slot = nullptr;
    if (--m_pages[page]->live == 0) m_pages[page].reset();
  }

private:
  static const int kPageBits = 12;
  static const uint64_t kPageMask = (uint64_t(1) << kPageBits) - 1;
  struct Page {
    AcDbObject* slots[size_t(1) << kPageBits] = {};
    size_t live = 0;
  };
  std::vector<std::unique_ptr<Page>> m_pages;
};

// Process-wide state behind the registry functions below, reached only through registry().
struct Registry {
  // The live objects, linked through their states in creation order: reports come in that
  // order, and joining or leaving the list costs no allocation.
  AcDbObject* oldestLive = nullptr;
  AcDbObject* newestLive = nullptr;
  // What the checks after an action look for, counted as objects change (see Tally): resident
  // objects still open, and new objects that nothing owns and no report has named yet.
  long openResident = 0;
  long unowned = 0;
  IdTable ids;
  // Ids start at 1, so an id of zero means none has been given yet; assignId and unregisterLive
  // test for exactly that.
  Adesk::Int64 nextId = 1;
  std::vector<std::string> breaches;
  std::vector<Fault> faults;
  // Depth of nested InspectionScope objects. While it is above zero, reads of unopened objects
  // record no breach.
  int inspecting = 0;
  // Returned by defaultLeaderArrowSize until setDefaultLeaderArrowSize replaces it.
  double leaderArrowSize = 0.18;
};

Registry& registry() {
  static Registry* r = new Registry; // never destroyed: objects may die during exit
  return *r;
}

// Only resident objects count as open, so a new object may be open without affecting the count.
bool isOpenResident(const ObjectState& s) {
  return s.resident && (s.writer || s.readers > 0);
}

// Once a leak has been reported the object stops counting as unowned, so each leak is counted and
// reported once.
bool isUnowned(const ObjectState& s) {
  return !s.resident && !s.container && !s.leakReported;
}

// Counts the change of one object's state made while it is in scope, so that an action that
// leaves nothing open and nothing unowned costs the checks after it no walk over the drawing.
class Tally {
public:
  // Takes both classifications on entry; the destructor adds the difference to the registry
  // counts. Closing a resident object held by one reader, for example, turns open from true to
  // false and lowers openResident by one.
  explicit Tally(const ObjectState& s)
      : m_s(s), m_open(isOpenResident(s)), m_unowned(isUnowned(s)) {}
  Tally(const Tally&) = delete;
  Tally& operator=(const Tally&) = delete;
  ~Tally() {
    Registry& r = registry();
    r.openResident += static_cast<long>(isOpenResident(m_s)) - static_cast<long>(m_open);
    r.unowned += static_cast<long>(isUnowned(m_s)) - static_cast<long>(m_unowned);
  }

private:
  const ObjectState& m_s;
  bool m_open;
  bool m_unowned;
};

} // namespace

// Breaches accumulate until clearBreaches is called. tagBreaches can later prefix the ones
// recorded after a given index.
void recordBreach(const std::string& what) {
  registry().breaches.push_back(what);
}
const std::vector<std::string>& breaches() {
  return registry().breaches;
}
void clearBreaches() {
  registry().breaches.clear();
}
long liveHeapObjects() {
  return g_liveHeap;
}
long liveIterators() {
  return g_liveIterators;
}
// The iterator constructor passes +1 and its destructor passes -1.
void countIterator(int delta) {
  g_liveIterators += delta;
}

void addFault(const Fault& fault) {
  registry().faults.push_back(fault);
}
void clearFaults() {
  registry().faults.clear();
}

namespace {
// One fault point: its operation, how many ':'-separated details follow it, and its form.
struct FaultPoint {
  const char* operation;
  int minDetails;
  int maxDetails;
  const char* form;
};
// An operation is matched against the text before the first colon. The form strings are what
// faultPoints lists.
const FaultPoint kFaultPoints[] = {
    {"open", 1, 1, "open:CLASS"},
    {"getAt", 1, 2, "getAt:TABLE[:NAME]"},
    {"add", 1, 1, "add:TABLE"},
    {"append", 0, 0, "append"},
    {"appendVertex", 0, 0, "appendVertex"},
    {"getVar", 1, 1, "getVar:NAME"},
    {"explode", 1, 1, "explode:CLASS"},
};

// Whether `point` names a call that can fail: a known operation with as many details as it
// takes, none of them empty.
bool knownFaultPoint(const std::string& point) {
  // Splits on every colon, and any empty part, as in "open:" or "getAt::X", rejects the point.
  // "getAt:LAYER:0" gives three parts, which is two details, within getAt's range.
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t colon = point.find(':', start);
    parts.push_back(point.substr(start, colon - start));
    if (parts.back().empty()) return false;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  const int details = static_cast<int>(parts.size()) - 1;
  for (const FaultPoint& p : kFaultPoints) {
    // The first entry with the same operation decides. An unknown operation falls through to
    // false.
    if (parts[0] == p.operation) return details >= p.minDetails && details <= p.maxDetails;
  }
  return false;
}
} // namespace

const std::vector<std::string>& faultPoints() {
  // Built once on first call, in table order.
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> out;
    for (const FaultPoint& p : kFaultPoints)
      out.push_back(p.form);
    return out;
  }();
  return forms;
}

// Numbers are peeled from the right: '#' sets times, then '@' sets skip, then '=' sets status. The
// text therefore reads POINT=status@skip#times, with any suffix optional. "getAt:LAYER:0=3@1#2"
// gives times 2, skip 1, status 3 and point "getAt:LAYER:0". A marker with no digits after it, or
// with non-digits after it, is malformed.
bool addFault(const std::string& text, std::string* why) {
  Fault f;
  std::string rest = text;
  auto takeNumber = [&rest](char marker, int& out) {
    size_t at = rest.rfind(marker);
    if (at == std::string::npos) return true;
    std::string digits = rest.substr(at + 1);
    rest.erase(at);
    if (digits.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(digits.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
  };
  auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!takeNumber('#', f.times) || !takeNumber('@', f.skip) || !takeNumber('=', f.status))
    return refuse("malformed");
  if (rest.empty()) return refuse("malformed");
  if (!knownFaultPoint(rest)) return refuse("no such fault point");
  f.point = rest;
  addFault(f);
  return true;
}

bool anyFaults() {
  return !registry().faults.empty();
}

// Faults are tried in the order they were added, skipping any with zero times left. A matching
// fault with skips left uses one and lets the search go on. The first matching fault with no skip
// left fires and lowers a positive times, so a negative times never runs out.
Acad::ErrorStatus faultAt(const std::string& point) {
  for (Fault& f : registry().faults) {
    if (f.point != point || f.times == 0) continue;
    if (f.skip > 0) {
      --f.skip;
      continue;
    }
    if (f.times > 0) --f.times;
    return static_cast<Acad::ErrorStatus>(f.status);
  }
  return Acad::eOk;
}

void setDefaultLeaderArrowSize(double size) {
  registry().leaderArrowSize = size;
}
double defaultLeaderArrowSize() {
  return registry().leaderArrowSize;
}

InspectionScope::InspectionScope() {
  ++registry().inspecting;
}
InspectionScope::~InspectionScope() {
  --registry().inspecting;
}
// Nesting is counted, so an inner scope ending does not end an outer one.
bool inspecting() {
  return registry().inspecting > 0;
}

// Looks the object up without opening it or checking anything.
AcDbObject* peek(AcDbObjectId id) {
  return Lifecycle::byId(id.asOldId());
}

// Appends at the newest end of the list. The object joins the counts at once if it already
// qualifies as open or unowned.
void Lifecycle::registerLive(AcDbObject* o) {
  Registry& r = registry();
  ObjectState& s = state(o);
  s.olderLive = r.newestLive;
  s.newerLive = nullptr;
  if (r.newestLive)
    state(r.newestLive).newerLive = o;
  else
    r.oldestLive = o;
  r.newestLive = o;
  r.openResident += isOpenResident(s) ? 1 : 0;
  r.unowned += isUnowned(s) ? 1 : 0;
}

// Unlinks in constant time by patching the neighbours or the list ends. It then removes the object
// from both counts according to its current state, so the counts stay exact even when the object
// dies open or unowned. After this its id no longer maps.
void Lifecycle::unregisterLive(AcDbObject* o) {
  Registry& r = registry();
  ObjectState& s = state(o);
  (s.olderLive ? state(s.olderLive).newerLive : r.oldestLive) = s.newerLive;
  (s.newerLive ? state(s.newerLive).olderLive : r.newestLive) = s.olderLive;
  s.olderLive = s.newerLive = nullptr;
  r.openResident -= isOpenResident(s) ? 1 : 0;
  r.unowned -= isUnowned(s) ? 1 : 0;
  if (s.id) r.ids.erase(s.id);
}

AcDbObject* Lifecycle::byId(Adesk::Int64 id) {
  return registry().ids.find(id);
}

AcDbObjectId Lifecycle::idOf(const AcDbObject* o) {
  AcDbObjectId id;
  id.setFromOldId(state(o).id);
  return id;
}

// The class is recorded on every call, even when the id already exists, so describe can later name
// the most derived class. Ids come only from the rising counter and are never handed out twice.
void Lifecycle::assignId(AcDbObject* o) {
  ObjectState& s = state(o);
  s.cls = o->isA();
  if (s.id) return;
  s.id = registry().nextId++;
  registry().ids.insert(s.id, o);
}

// Recurses through all children, giving each an id and the database. An entity with no layer yet
// is placed on the database's layer zero. The Tally scope drops the object from the unowned count
// as it becomes resident.
void Lifecycle::makeResident(AcDbObject* o, AcDbDatabase* db) {
  assignId(o);
  ObjectState& s = state(o);
  s.database = db;
  {
    const Tally tally(s);
    s.resident = true;
  }
  if (AcDbEntity* e = AcDbEntity::cast(o)) {
    if (e->m_layer.isNull()) e->m_layer = db->layerZero();
  }
  for (AcDbObject* child : s.children)
    makeResident(child, db);
}

// The container link is set under a Tally, so a new child leaves the unowned count. Children of a
// new container only get ids here; they become resident when makeResident later reaches them
// through the container.
void Lifecycle::adopt(AcDbObject* container, AcDbObject* child) {
  {
    const Tally tally(state(child));
    state(child).container = container;
  }
  state(container).children.push_back(child);
  if (state(container).resident) {
    makeResident(child, state(container).database);
  } else {
    assignId(child);
  }
}

// The dying mark tells the destructor that this delete is part of a teardown. It then records no
// breach and leaves alone the parent's child list, which the parent is iterating.
void Lifecycle::destroyTree(AcDbObject* o) {
  state(o).dying = true;
  delete o;
}

// The cached class is preferred because isA called from a base destructor yields the base class.
// The text is the class name, then a quoted name for table records, then "#" and the id when there
// is one.
std::string Lifecycle::describe(const AcDbObject* o) {
  const AcRxClass* cls = state(o).cls ? state(o).cls : o->isA();
  std::string text = utf8(cls->name());
  if (const AcDbSymbolTableRecord* r = AcDbSymbolTableRecord::cast(o)) {
    text += " '" + utf8(r->arxsimName()) + "'";
  }
  if (state(o).id) text += " #" + std::to_string(state(o).id);
  return text;
}

// The walks below are skipped when the counts say they would find nothing; debug builds walk
// anyway and hold the counts against what the walk finds.
int checkOpenObjects() {
  // Reports each resident object still open, oldest first, saying whether it is open for write or
  // for read. Nothing is closed here.
  Registry& r = registry();
#ifdef NDEBUG
  if (r.openResident == 0) return 0;
#endif
  int count = 0;
  for (AcDbObject* o = r.oldestLive; o; o = Lifecycle::state(o).newerLive) {
    const ObjectState& s = Lifecycle::state(o);
    if (!isOpenResident(s)) continue;
    recordBreach("object left open: " + Lifecycle::describe(o) +
                 (s.writer ? " (for write)" : " (for read)"));
    ++count;
  }
  assert(count == r.openResident);
  return count;
}

// Each unowned object is reported once and marked, so a second call finds nothing and the count
// ends at zero.
int checkLeaks() {
  Registry& r = registry();
#ifdef NDEBUG
  if (r.unowned == 0) return 0;
#endif
  // Saved before the walk because marking each object lowers r.unowned as the walk goes.
  const long expected = r.unowned;
  int count = 0;
  for (AcDbObject* o = r.oldestLive; o; o = Lifecycle::state(o).newerLive) {
    ObjectState& s = Lifecycle::state(o);
    if (!isUnowned(s)) continue;
    {
      const Tally tally(s);
      s.leakReported = true;
    }
    recordBreach("object leaked: " + Lifecycle::describe(o) +
                 " was never added to the drawing, closed or deleted");
    ++count;
  }
  assert(count == expected && r.unowned == 0);
  (void)expected;
  return count;
}

// Clears every reader and writer on resident objects. New objects keep their open state.
void forceCloseAll() {
  Registry& r = registry();
#ifdef NDEBUG
  if (r.openResident == 0) return;
#endif
  for (AcDbObject* o = r.oldestLive; o; o = Lifecycle::state(o).newerLive) {
    ObjectState& s = Lifecycle::state(o);
    if (!s.resident) continue;
    const Tally tally(s);
    s.writer = false;
    s.readers = 0;
  }
  assert(r.openResident == 0);
}

// Prefixes the breaches from index first onward, leaving earlier ones unchanged.
void tagBreaches(size_t first, const std::string& prefix) {
  std::vector<std::string>& all = registry().breaches;
  for (size_t i = first; i < all.size(); ++i)
    all[i] = prefix + all[i];
}

// An object open for write refuses every further open. A write open needs zero readers, and a read
// open adds one reader up to 256. Every refusal leaves the state unchanged.
Acad::ErrorStatus openState(AcDbObject* o, AcDb::OpenMode mode) {
  ObjectState& s = Lifecycle::state(o);
  if (s.writer) return Acad::eWasOpenForWrite;
  const Tally tally(s);
  if (mode == AcDb::kForWrite) {
    if (s.readers > 0) return Acad::eWasOpenForRead;
    s.writer = true;
    return Acad::eOk;
  }
  if (s.readers >= 256) return Acad::eAtMaxReaders;
  ++s.readers;
  return Acad::eOk;
}

// Checks run in this order: null id, unknown id, an armed fault keyed "open:" plus the class name,
// erased, wrong class, then open state. obj is non-null only on success.
Acad::ErrorStatus openObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                             bool openErased, const AcRxClass* cls) {
  obj = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  AcDbObject* o = Lifecycle::byId(id.asOldId());
  if (!o) return Acad::eUnknownHandle;
  // The key is composed only when a fault is armed: every open passes here.
  if (anyFaults()) {
    // Because this comes before the erased check, an armed fault can also fail an open of an
    // erased object.
    const Acad::ErrorStatus injected = faultAt("open:" + utf8(o->isA()->name()));
    if (injected != Acad::eOk) return injected;
  }
  if (o->isErased() && !openErased) return Acad::eWasErased;
  if (cls && !o->isKindOf(cls)) return Acad::eNotThatKindOfClass;
  Acad::ErrorStatus es = openState(o, mode);
  if (es == Acad::eOk) obj = o;
  return es;
}

// Compares case-insensitively, one character at a time through towlower, so "Layer1" matches
// "LAYER1". Names of different lengths never match.
bool namesEqual(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

// Returns a malloc'd copy that includes the terminator. The caller owns it.
ACHAR* newString(const std::wstring& text) {
  ACHAR* copy = static_cast<ACHAR*>(std::malloc((text.size() + 1) * sizeof(ACHAR)));
  std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

} // namespace arxsim

using arxsim::Lifecycle;

// ---- Ids ----------------------------------------------------------------------------------

const AcDbObjectId AcDbObjectId::kNull;

// An id is valid while it maps to a live object, erased or not. Once the object is deleted, its id
// no longer maps.
bool AcDbObjectId::isValid() const {
  return Lifecycle::byId(m_value) != nullptr;
}

bool AcDbObjectId::isErased() const {
  AcDbObject* o = Lifecycle::byId(m_value);
  return o && o->isErased();
}

AcDbDatabase* AcDbObjectId::database() const {
  AcDbObject* o = Lifecycle::byId(m_value);
  return o ? o->database() : nullptr;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
  return arxsim::openObject(obj, id, mode, openErased, nullptr);
}

// A wrong class is reported as eNotAnEntity instead of the general class error.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased) {
  AcDbObject* raw = nullptr;
  ent = nullptr;
  Acad::ErrorStatus es = arxsim::openObject(raw, id, mode, openErased, AcDbEntity::desc());
  if (es == Acad::eNotThatKindOfClass) return Acad::eNotAnEntity;
  if (es == Acad::eOk) ent = static_cast<AcDbEntity*>(raw);
  return es;
}

// ---- Objects ------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbObject, AcRxObject, "")

AcDbObject::AcDbObject() {
  // Each object joins the live list as it is built, so the leak and open checks see it before it
  // has an id.
  Lifecycle::registerLive(this);
}

// Outside a teardown, deleting a resident or contained object records a breach. A contained object
// is still unlinked from its container so no dangling child is left. Children are always torn down
// with it.
AcDbObject::~AcDbObject() {
  if (!m_state.dying) {
    if (m_state.resident) {
      arxsim::recordBreach("delete of a database-resident object: " + Lifecycle::describe(this));
    } else if (m_state.container) {
      arxsim::recordBreach("delete of an object owned by a container: " +
                           Lifecycle::describe(this));
    }
    if (m_state.container) {
      auto& siblings = Lifecycle::state(m_state.container).children;
      for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (*it == this) {
          siblings.erase(it);
          break;
        }
      }
    }
  }
  // destroyTree marks each child dying first, so the child's destructor skips both the breach and
  // the sibling removal while this loop walks the list.
  for (AcDbObject* child : m_state.children)
    Lifecycle::destroyTree(child);
  m_state.children.clear();
  Lifecycle::unregisterLive(this);
}

AcDbObjectId AcDbObject::objectId() const {
  return Lifecycle::idOf(this);
}

AcDbObjectId AcDbObject::ownerId() const {
  return m_state.container ? m_state.container->objectId() : AcDbObjectId::kNull;
}

// Closing an object that is not open records a breach. If a writer holds the object, that writer
// is released; otherwise one reader is.
Acad::ErrorStatus AcDbObject::close() {
  if (!m_state.writer && m_state.readers == 0) {
    arxsim::recordBreach("close of an object that is not open: " + Lifecycle::describe(this));
    return Acad::eNotOpenForRead;
  }
  {
    const arxsim::Tally tally(m_state);
    if (m_state.writer) {
      m_state.writer = false;
    } else {
      --m_state.readers;
    }
  }
  // A new object that nothing took is the caller's to end; closing it deletes it.
  if (!m_state.resident && m_state.container == nullptr) delete this;
  return Acad::eOk;
}

// Only resident objects can be erased. Erasing an erased object gives eWasErased, and unerasing
// one that is not erased gives eNotApplicable; neither changes the flag.
Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!m_state.resident) return Acad::eNotInDatabase;
  if (m_state.erased == erasing) return erasing ? Acad::eWasErased : Acad::eNotApplicable;
  m_state.erased = erasing;
  return Acad::eOk;
}

// Only a lone reader can become the writer. With several readers this fails with
// eHadMultipleReaders and changes nothing.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (m_state.writer) return Acad::eWasOpenForWrite;
  if (m_state.readers != 1)
    return m_state.readers == 0 ? Acad::eNotOpenForRead : Acad::eHadMultipleReaders;
  const arxsim::Tally tally(m_state);
  m_state.readers = 0;
  m_state.writer = true;
  return Acad::eOk;
}

// The writer always becomes exactly one reader, so a later close releases it.
Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!m_state.writer) return Acad::eNotOpenForWrite;
  const arxsim::Tally tally(m_state);
  m_state.writer = false;
  m_state.readers = 1;
  return Acad::eOk;
}

// Inside an InspectionScope, reads pass silently. The write check below has no such exemption.
Acad::ErrorStatus AcDbObject::assertReadEnabled() const {
  if (isReadEnabled() || arxsim::inspecting()) return Acad::eOk;
  arxsim::recordBreach("read of an object that is not open: " + Lifecycle::describe(this));
  return Acad::eNotOpenForRead;
}

Acad::ErrorStatus AcDbObject::assertWriteEnabled() const {
  if (isWriteEnabled()) return Acad::eOk;
  arxsim::recordBreach("change of an object that is not open for write: " +
                       Lifecycle::describe(this));
  return Acad::eNotOpenForWrite;
}

void AcDbObject::arxsimDump(arxsim::DumpWriter&) const {}

void AcDbObject::adoptChild(AcDbObject* child) {
  Lifecycle::adopt(this, child);
}

// Ids in child order, taken at the time of the call.
std::vector<AcDbObjectId> AcDbObject::childIds() const {
  std::vector<AcDbObjectId> ids;
  for (AcDbObject* c : m_state.children)
    ids.push_back(c->objectId());
  return ids;
}

// ---- Entities -----------------------------------------------------------------------------

const AcDbFullSubentPath kNullSubent;

ARXSIM_DEFINE_MEMBERS(AcDbEntity, AcDbObject, "")

AcCmColor AcDbEntity::byLayer() {
  AcCmColor c;
  c.setColorMethod(AcCmEntityColor::kByLayer);
  return c;
}

AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  return m_layer;
}

// A layer id that does not resolve to a symbol table record gives an empty string. The string
// comes from newString, so the caller owns it.
ACHAR* AcDbEntity::layer() const {
  assertReadEnabled();
  AcDbObject* o = Lifecycle::byId(m_layer.asOldId());
  AcDbSymbolTableRecord* r = AcDbSymbolTableRecord::cast(o);
  return arxsim::newString(r ? r->arxsimName() : std::wstring());
}

// Checked in order: write access, null id, unknown id, not a layer record, erased, then database
// mismatch. The database check applies only once the entity has a database.
Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layer, bool doSubents) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (layer.isNull()) return Acad::eNullObjectId;
  AcDbObject* o = Lifecycle::byId(layer.asOldId());
  if (!o) return Acad::eUnknownHandle;
  if (!AcDbLayerTableRecord::cast(o)) return Acad::eWrongObjectType;
  if (o->isErased()) return Acad::eWasErased;
  if (database() && o->database() != database()) return Acad::eWrongDatabase;
  m_layer = layer;
  if (doSubents) applyToSubents(&layer, nullptr);
  return Acad::eOk;
}

// Uses the entity's database, else the working database. A missing database and a null name both
// return eNoDatabase. The name lookup runs in an inspection scope because the layer table is never
// opened; the id overload then makes every other check.
Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* layerName, bool doSubents) {
  AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
  if (!db || !layerName) return Acad::eNoDatabase;
  AcDbObjectId id;
  {
    arxsim::InspectionScope quiet;
    AcDbObject* table = Lifecycle::byId(db->layerTableId().asOldId());
    Acad::ErrorStatus es = static_cast<AcDbSymbolTable*>(table)->getAt(layerName, id);
    if (es != Acad::eOk) return es;
  }
  return setLayer(id, doSubents);
}

AcCmColor AcDbEntity::color() const {
  assertReadEnabled();
  return m_color;
}

Adesk::UInt16 AcDbEntity::colorIndex() const {
  return color().colorIndex();
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool doSubents) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  m_color = color;
  if (doSubents) applyToSubents(nullptr, &color);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(Adesk::UInt16 index, bool doSubents) {
  AcCmColor c;
  // An index that the color refuses gives eInvalidInput and leaves the entity's color unchanged.
  if (c.setColorIndex(index) != Acad::eOk) return Acad::eInvalidInput;
  return setColor(c, doSubents);
}

// Needs only read access. The subentity path is ignored and the flag is set for the whole entity,
// which the dump then shows.
Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath&, bool) const {
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  m_highlighted = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath&, bool) const {
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  m_highlighted = false;
  return Acad::eOk;
}

// Entities that do not override this report eNotApplicable and stay where they are.
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const {
  return Acad::eNotApplicable;
}

// Writes the child entities' fields directly without opening them, and skips children that are not
// entities.
void AcDbEntity::applyToSubents(const AcDbObjectId* layer, const AcCmColor* color) {
  for (AcDbObject* child : children()) {
    AcDbEntity* e = AcDbEntity::cast(child);
    if (!e) continue;
    if (layer) e->m_layer = *layer;
    if (color) e->m_color = *color;
  }
}

// The highlighted field is written only while the flag is set.
void AcDbEntity::arxsimDump(arxsim::DumpWriter& out) const {
  out.field("layer", arxsim::recordName(m_layer));
  out.field("color", m_color);
  if (m_highlighted) out.field("highlighted", true);
}

ARXSIM_DEFINE_MEMBERS(AcDbCurve, AcDbEntity, "")

Acad::ErrorStatus AcDbCurve::getStartParam(double&) const {
  return Acad::eNotYetImplemented;
}
Acad::ErrorStatus AcDbCurve::getEndParam(double&) const {
  return Acad::eNotYetImplemented;
}
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d&) const {
  return Acad::eNotYetImplemented;
}
Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d&) const {
  return Acad::eNotYetImplemented;
}
Acad::ErrorStatus AcDbCurve::getPointAtParam(double, AcGePoint3d&) const {
  return Acad::eNotYetImplemented;
}
Acad::ErrorStatus AcDbCurve::getDistAtParam(double, double&) const {
  return Acad::eNotYetImplemented;
}

// ---- Iterators ----------------------------------------------------------------------------

AcDbObjectIterator::AcDbObjectIterator(std::vector<AcDbObjectId> ids) : m_ids(std::move(ids)) {
  arxsim::countIterator(+1);
}

AcDbObjectIterator::~AcDbObjectIterator() {
  arxsim::countIterator(-1);
}

// Stepping backwards from index 0 wraps to the end position; stepping forwards stops at the end
// instead of moving past it. With skipDeleted it keeps stepping until done() or an id that is not
// erased.
void AcDbObjectIterator::step(bool backwards, bool skipDeleted) {
  do {
    if (backwards) {
      m_index = (m_index == 0) ? m_ids.size() : m_index - 1;
    } else if (m_index < m_ids.size()) {
      ++m_index;
    }
  } while (skipDeleted && !done() && m_ids[m_index].isErased());
}
