// The drawing database of the host API stand-in: symbol tables, their records, the default
// drawing and the application services.
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "Lifecycle.h"
#include "arx/arxsim_host.h"

using arxsim::Lifecycle;

namespace {

// Accepts a name only when it is non-null, non-empty and holds none of the characters listed in
// the wcspbrk set. Names that pass this test cannot contain '*', '<' or ','.
bool validSymbolName(const ACHAR* name) {
  if (!name || !*name) return false;
  return std::wcspbrk(name, L"<>/\\\":;?*|,=`") == nullptr;
}

// Builds the fault key as "op:table", adding ":name" as UTF-8 only when a name is given. For
// example, "add" with a null name yields just "add:" followed by the table.
std::string faultKey(const char* op, const char* table, const ACHAR* name) {
  std::string key = std::string(op) + ":" + table;
  if (name) key += ":" + arxsim::utf8(name);
  return key;
}

// Table look-ups run once per imported entity: the key is only composed when a test
// registered faults.
Acad::ErrorStatus tableFault(const char* op, const char* table, const ACHAR* name) {
  // While no fault is registered this returns eOk at once, so no string is built for each look-up.
  if (!arxsim::anyFaults()) return Acad::eOk;
  return arxsim::faultAt(faultKey(op, table, name));
}

// The key of a name in a table's index: what arxsim::namesEqual compares, letter by letter.
std::wstring foldedName(const ACHAR* name) {
  // The name is folded one wchar_t at a time with towlower, so "Wall" and "WALL" land in the same
  // index bucket. There is no Unicode case folding beyond single characters.
  std::wstring folded(name);
  for (wchar_t& c : folded)
    c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return folded;
}

// The services object the host sets up before anything loads.
AcDbHostApplicationServices g_services;

} // namespace

// s_pServices starts out pointing at g_services. The database destructor reads it to drop a
// working database that is being destroyed.
AcDbHostApplicationServices* s_pServices = &g_services;

AcDbHostApplicationServices::~AcDbHostApplicationServices() = default;

// ---- Records ------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject, "")
ARXSIM_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, "LAYER")
ARXSIM_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, "DIMSTYLE")
ARXSIM_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, "BLOCK_RECORD")

AcDbSymbolTableRecord::~AcDbSymbolTableRecord() {
  // A record deleted while its table lives (a breach, recorded by the object base) leaves the
  // table's index; one deleted with its table goes with the index.
  const arxsim::ObjectState& s = Lifecycle::state(this);
  // dying marks a record going down with its table. The table's index is dropped as a whole then,
  // so there is nothing to unindex one record at a time.
  if (s.dying) return;
  // Records not held by a symbol table fail the cast and have no index entry to remove.
  if (AcDbSymbolTable* table = AcDbSymbolTable::cast(s.container)) table->unindexRecord(this);
}

// The caller receives a fresh copy from arxsim::newString, and gets null if the record is not open
// for read.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  name = nullptr;
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  name = arxsim::newString(m_name);
  return Acad::eOk;
}

// This hands out the record's own buffer, which stays valid only while m_name is unchanged.
Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
  name = m_name.c_str();
  return assertReadEnabled();
}

// The checks run in this order: open for write, non-null, valid characters, then no clash with
// another record of the same table.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!name) return Acad::eNullObjectPointer;
  if (!validSymbolName(name)) return Acad::eInvalidSymbolTableName;
  // A record that is not yet in a table only stores the name; the clash test and re-indexing
  // happen when addRecord joins it to a table.
  AcDbSymbolTable* table = AcDbSymbolTable::cast(Lifecycle::state(this).container);
  if (table) {
    AcDbObjectId other;
    arxsim::InspectionScope quiet;
    // A match on this same record is allowed, so renaming "wall" to "WALL" succeeds even though
    // both fold to the same key.
    if (table->getAt(name, other) == Acad::eOk && other != objectId())
      return Acad::eDuplicateRecordName;
    // Unindexing must come before the assignment, because unindexRecord finds the bucket from the
    // current name. Done afterwards, it would leave a stale entry under the old name.
    table->unindexRecord(this);
    m_name = name;
    table->indexRecord(this);
    return Acad::eOk;
  }
  m_name = name;
  return Acad::eOk;
}

void AcDbSymbolTableRecord::arxsimDump(arxsim::DumpWriter& out) const {
  out.field("name", m_name);
}

// Returns ACI color index 7.
AcCmColor AcDbLayerTableRecord::defaultColor() {
  AcCmColor c;
  c.setColorIndex(7);
  return c;
}

// The read check result is ignored, so the value is returned even when the record is not open for
// read.
AcCmColor AcDbLayerTableRecord::color() const {
  assertReadEnabled();
  return m_color;
}

void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  if (assertWriteEnabled() == Acad::eOk) m_color = color;
}

bool AcDbLayerTableRecord::isFrozen() const {
  assertReadEnabled();
  return m_frozen;
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es == Acad::eOk) m_frozen = frozen;
  return es;
}

bool AcDbLayerTableRecord::isLocked() const {
  assertReadEnabled();
  return m_locked;
}

void AcDbLayerTableRecord::setIsLocked(bool locked) {
  if (assertWriteEnabled() == Acad::eOk) m_locked = locked;
}

bool AcDbLayerTableRecord::isOff() const {
  assertReadEnabled();
  return m_off;
}

void AcDbLayerTableRecord::setIsOff(bool off) {
  if (assertWriteEnabled() == Acad::eOk) m_off = off;
}

void AcDbLayerTableRecord::arxsimDump(arxsim::DumpWriter& out) const {
  AcDbSymbolTableRecord::arxsimDump(out);
  out.field("color", m_color);
  out.field("frozen", m_frozen);
  out.field("locked", m_locked);
  out.field("off", m_off);
}

// Each generated setter stores the value only when the record is open for write, and returns the
// write check's status either way.
#define ARXSIM_DIMVAR_SETTER(NAME, MEMBER, TYPE)                                                   \
  Acad::ErrorStatus AcDbDimStyleTableRecord::set##NAME(TYPE v) {                                   \
    Acad::ErrorStatus es = assertWriteEnabled();                                                   \
    if (es == Acad::eOk) MEMBER = v;                                                               \
    return es;                                                                                     \
  }

ARXSIM_DIMVAR_SETTER(Dimasz, m_dimasz, double)
ARXSIM_DIMVAR_SETTER(Dimcen, m_dimcen, double)
ARXSIM_DIMVAR_SETTER(Dimexe, m_dimexe, double)
ARXSIM_DIMVAR_SETTER(Dimexo, m_dimexo, double)
ARXSIM_DIMVAR_SETTER(Dimgap, m_dimgap, double)
ARXSIM_DIMVAR_SETTER(Dimscale, m_dimscale, double)
ARXSIM_DIMVAR_SETTER(Dimtxt, m_dimtxt, double)
ARXSIM_DIMVAR_SETTER(Dimdec, m_dimdec, int)
ARXSIM_DIMVAR_SETTER(Dimadec, m_dimadec, int)
ARXSIM_DIMVAR_SETTER(Dimaunit, m_dimaunit, int)
ARXSIM_DIMVAR_SETTER(Dimtad, m_dimtad, int)
ARXSIM_DIMVAR_SETTER(Dimtih, m_dimtih, bool)
ARXSIM_DIMVAR_SETTER(Dimtoh, m_dimtoh, bool)

void AcDbDimStyleTableRecord::arxsimDump(arxsim::DumpWriter& out) const {
  // The base class writes the name first, then each dimension variable follows in a fixed order,
  // so dumps compare line by line.
  AcDbSymbolTableRecord::arxsimDump(out);
  out.field("dimasz", m_dimasz);
  out.field("dimcen", m_dimcen);
  out.field("dimexe", m_dimexe);
  out.field("dimexo", m_dimexo);
  out.field("dimgap", m_dimgap);
  out.field("dimscale", m_dimscale);
  out.field("dimtxt", m_dimtxt);
  out.field("dimdec", m_dimdec);
  out.field("dimadec", m_dimadec);
  out.field("dimaunit", m_dimaunit);
  out.field("dimtad", m_dimtad);
  out.field("dimtih", m_dimtih);
  out.field("dimtoh", m_dimtoh);
}

// The checks run in this order: write access, a null entity, an injected "append" fault, then
// whether the entity already belongs to a database. On success the record adopts the entity and id
// receives its new object id.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!entity) return Acad::eNullEntityPointer;
  es = arxsim::anyFaults() ? arxsim::faultAt("append") : Acad::eOk;
  if (es != Acad::eOk) return es;
  // An entity that was already appended is refused with eAlreadyInDb, so it is never adopted
  // twice.
  if (!entity->isNewObject()) return Acad::eAlreadyInDb;
  adoptChild(entity);
  id = entity->objectId();
  return Acad::eOk;
}

// Forwards to the two-argument form and discards the resulting id.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

// The trailing bool is ignored. The iterator is allocated with new and belongs to the caller, who
// must delete it.
Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator,
                                                    bool atBeginning, bool) const {
  iterator = nullptr;
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  // The iterator takes its own vector of the child ids present now. Entities appended afterwards
  // are not visited by it.
  iterator = new AcDbBlockTableRecordIterator(childIds());
  iterator->start(atBeginning);
  return Acad::eOk;
}

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids)
    : m_ids(std::move(ids)) {
  // arxsim::countIterator goes up by one here and down by one in the destructor, so it tracks how
  // many iterators are live.
  arxsim::countIterator(+1);
}

AcDbBlockTableRecordIterator::~AcDbBlockTableRecordIterator() {
  arxsim::countIterator(-1);
}

// Stepping forward stops at m_ids.size(). Stepping back from index 0 wraps to m_ids.size(), the
// same end position. With skipDeleted set, the loop keeps stepping past erased ids until it
// reaches a live id or done().
void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
  do {
    if (!forward) {
      m_index = (m_index == 0) ? m_ids.size() : m_index - 1;
    } else if (m_index < m_ids.size()) {
      ++m_index;
    }
  } while (skipDeleted && !done() && m_ids[m_index].isErased());
}

// Returns eIteratorDone and leaves id untouched once the iterator is at its end.
Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eIteratorDone;
  id = m_ids[m_index];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
  entity = nullptr;
  if (done()) return Acad::eIteratorDone;
  // Opening is done through acdbOpenAcDbEntity, so the mode and erased-object rules of that call
  // apply.
  return acdbOpenAcDbEntity(entity, m_ids[m_index], mode, openErased);
}

// ---- Tables -------------------------------------------------------------------------------

ARXSIM_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject, "")
ARXSIM_DEFINE_MEMBERS(AcDbLayerTable, AcDbSymbolTable, "TABLE")
ARXSIM_DEFINE_MEMBERS(AcDbDimStyleTable, AcDbSymbolTable, "TABLE")
ARXSIM_DEFINE_MEMBERS(AcDbBlockTable, AcDbSymbolTable, "TABLE")

void AcDbSymbolTable::indexRecord(AcDbSymbolTableRecord* record) {
  // Buckets may hold several records for one folded name, such as an erased "Wall" beside a live
  // "WALL". addRecord only refuses clashes with live records.
  m_byFoldedName[foldedName(record->arxsimName().c_str())].push_back(record);
}

void AcDbSymbolTable::unindexRecord(AcDbSymbolTableRecord* record) {
  // The bucket is found from the record's current name, which is why setName unindexes before
  // renaming.
  const auto bucket = m_byFoldedName.find(foldedName(record->arxsimName().c_str()));
  if (bucket == m_byFoldedName.end()) return;
  std::vector<AcDbSymbolTableRecord*>& records = bucket->second;
  records.erase(std::remove(records.begin(), records.end(), record), records.end());
  // Empty buckets are removed, so a name with no records has no key at all.
  if (records.empty()) m_byFoldedName.erase(bucket);
}

// The first record of the name in the table's order. Records take their ids as they join the
// table, so the table's order is that of their ids.
AcDbSymbolTableRecord* AcDbSymbolTable::find(const ACHAR* name, bool includeErased) const {
  // A null name is simply not found; it is not an error here.
  if (!name) return nullptr;
  const auto bucket = m_byFoldedName.find(foldedName(name));
  if (bucket == m_byFoldedName.end()) return nullptr;
  AcDbSymbolTableRecord* first = nullptr;
  for (AcDbSymbolTableRecord* r : bucket->second) {
    if (r->isErased() && !includeErased) continue;
    // This picks the lowest id in the bucket. For example, with an erased "Wall" #10 and a live
    // "WALL" #15, includeErased=false gives #15 and includeErased=true gives #10.
    if (!first || r->objectId() < first->objectId()) first = r;
  }
  return first;
}

// The checks run in this order: read access, an injected "getAt" fault keyed by table and name,
// then the look-up. eKeyNotFound covers both a null name and an absent name.
Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id,
                                         bool getErased) const {
  Acad::ErrorStatus es = assertReadEnabled();
  if (es != Acad::eOk) return es;
  es = tableFault("getAt", faultName(), name);
  if (es != Acad::eOk) return es;
  AcDbSymbolTableRecord* r = find(name, getErased);
  if (!r) return Acad::eKeyNotFound;
  id = r->objectId();
  return Acad::eOk;
}

// Returns false when the table is not open for read, so that case looks the same as an absent
// name.
bool AcDbSymbolTable::has(const ACHAR* name) const {
  if (assertReadEnabled() != Acad::eOk) return false;
  return find(name, false) != nullptr;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  if (assertReadEnabled() != Acad::eOk) return false;
  const AcDbObject* o = Lifecycle::byId(id.asOldId());
  // The id counts only if it resolves to a live object whose container is this table and which is
  // not erased.
  return o && Lifecycle::state(o).container == this && !o->isErased();
}

// The checks run in this order: write access, null record, injected "add" fault, record class, not
// yet in a database, valid name, no live record with the same folded name. Only after all pass is
// the record adopted and indexed.
Acad::ErrorStatus AcDbSymbolTable::addRecord(AcDbObjectId* id, AcDbSymbolTableRecord* record) {
  Acad::ErrorStatus es = assertWriteEnabled();
  if (es != Acad::eOk) return es;
  if (!record) return Acad::eNullObjectPointer;
  es = tableFault("add", faultName(), nullptr);
  if (es != Acad::eOk) return es;
  // recordClass() is the table's own record type, so for example a layer record cannot join the
  // block table.
  if (!record->isKindOf(recordClass())) return Acad::eWrongObjectType;
  if (!record->isNewObject()) return Acad::eAlreadyInDb;
  if (!validSymbolName(record->arxsimName().c_str())) return Acad::eInvalidSymbolTableName;
  if (find(record->arxsimName().c_str(), false)) return Acad::eDuplicateRecordName;
  // Adoption assigns the object id, so it must happen before indexing and before *id is read.
  adoptChild(record);
  indexRecord(record);
  if (id) *id = record->objectId();
  return Acad::eOk;
}

// The record is opened after getAt, so erased records are found only when openErased is set. The
// opened object must also be of recordClass().
Acad::ErrorStatus AcDbSymbolTable::openRecord(const ACHAR* name, AcDbObject*& record,
                                              AcDb::OpenMode mode, bool openErased) const {
  record = nullptr;
  AcDbObjectId id;
  Acad::ErrorStatus es = getAt(name, id, openErased);
  if (es != Acad::eOk) return es;
  return arxsim::openObject(record, id, mode, openErased, recordClass());
}

// ---- Database -----------------------------------------------------------------------------

void Lifecycle::adoptRecord(AcDbSymbolTable* table, AcDbSymbolTableRecord* record) {
  // Adoption comes before indexing, so find() can compare the record's object id.
  adopt(table, record);
  table->indexRecord(record);
}

namespace {

// Sets the name while the record has no container, so setName only stores it. The record is then
// adopted, indexed and closed. The returned id remains usable after the close.
template <class Record> AcDbObjectId addDefaultRecord(AcDbSymbolTable* table, const ACHAR* name) {
  Record* r = new Record;
  static_cast<AcDbSymbolTableRecord*>(r)->setName(name);
  Lifecycle::adoptRecord(table, r);
  r->close();
  return r->objectId();
}

// The table is allocated, then made resident in db through Lifecycle::makeResident.
template <class Table> Table* newTable(AcDbDatabase* db) {
  Table* t = new Table;
  Lifecycle::makeResident(t, db);
  return t;
}

} // namespace

// The second bool is ignored. Without buildDefaultDrawing the three tables start empty, and
// m_layerZero and m_standardStyle are not set here.
AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool) {
  m_layers = newTable<AcDbLayerTable>(this);
  m_dimStyles = newTable<AcDbDimStyleTable>(this);
  m_blocks = newTable<AcDbBlockTable>(this);
  if (buildDefaultDrawing) {
    m_layerZero = addDefaultRecord<AcDbLayerTableRecord>(m_layers, L"0");
    m_standardStyle = addDefaultRecord<AcDbDimStyleTableRecord>(m_dimStyles, L"Standard");
    // The default block names hold '*', which names given by callers may not.
    AcDbBlockTableRecord* model = new AcDbBlockTableRecord;
    AcDbBlockTableRecord* paper = new AcDbBlockTableRecord;
    // Writing through Lifecycle::recordName skips setName's character check, which would refuse
    // these names.
    Lifecycle::recordName(model) = ACDB_MODEL_SPACE;
    Lifecycle::recordName(paper) = ACDB_PAPER_SPACE;
    for (AcDbBlockTableRecord* r : {model, paper}) {
      Lifecycle::adoptRecord(m_blocks, r);
      r->close();
    }
  }
  // The tables are closed only after the default records have been added to them.
  for (AcDbObject* t : std::initializer_list<AcDbObject*>{m_layers, m_dimStyles, m_blocks})
    t->close();
}

AcDbDatabase::~AcDbDatabase() {
  // Clears the working database when it is this one, so the services object does not keep a
  // pointer to a destroyed database.
  if (s_pServices && s_pServices->workingDatabase() == this)
    s_pServices->setWorkingDatabase(nullptr);
  // Destroying each table's tree takes its records, and the entities they own, with it.
  Lifecycle::destroyTree(m_layers);
  Lifecycle::destroyTree(m_dimStyles);
  Lifecycle::destroyTree(m_blocks);
}

// Each getSymbolTable overload opens its table by id through acdbOpenObject, so the usual open
// rules and statuses apply.
Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
  return acdbOpenObject(table, layerTableId(), mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode) {
  return acdbOpenObject(table, dimStyleTableId(), mode);
}

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
  return acdbOpenObject(table, blockTableId(), mode);
}

// These read the stored table pointers directly and do not open the tables.
AcDbObjectId AcDbDatabase::layerTableId() const {
  return m_layers->objectId();
}
AcDbObjectId AcDbDatabase::dimStyleTableId() const {
  return m_dimStyles->objectId();
}
AcDbObjectId AcDbDatabase::blockTableId() const {
  return m_blocks->objectId();
}
